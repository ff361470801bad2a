/*
 * Reads the release information whole or not at all and sorts the outcome into four results.
 * ReadReleaseFile opens and reads anew on each pass of its loop until a pass succeeds, meets a
 * result that ends the wait, or uses up the retries. Only the two errors of a held file lead to
 * another pass; SayUnreadable traces the reason for each Unreadable result.
 */
#include "help_shortcut/release_file.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/program_run.h"
#include "InstallSupportProgramInterface/file_reading.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/release_values.h"
#include "InstallSupportProgramInterface/reparse_points.h"
#include "InstallSupport/strings_paths.h"

namespace {

bool IsHeld(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

TraceLine& Failure(TraceLine& line, const char* call, DWORD error) {
    return line.Text(TEXT(" ("))
        .Name(call)
        .Text(TEXT(": "))
        .Code(error, CodeKind::Win32Error)
        .Text(TEXT(")"));
}

// Why a file that is there gives no values. The path comes last, as in the trace's other
// lines: a viewer that cuts long lines keeps the reason.
void SayUnreadable(ProgramRun& run, const WCHAR* file, const char* call, DWORD error, int retries) {
    // A null call means that the check itself failed: there is no code to show, and error is
    // ignored. A held error comes here only with the retries used up, and the time shown counts
    // the sleeps alone: 10 * 100 = 1000 ms.
    TraceLine line = run.Line();
    line.Text(TEXT("the release information"));
    if (!call) {
        line.Text(TEXT(" cannot be judged"));
    } else if (IsHeld(error)) {
        line.Text(TEXT(" is still held after "))
            .Number(static_cast<unsigned long>(retries) * kReleaseRetryInterval)
            .Text(TEXT(" ms"));
        Failure(line, call, error);
    } else {
        line.Text(TEXT(" cannot be read"));
        Failure(line, call, error);
    }
    line.Text(TEXT(", and its values are not used: ")).Value(file).Emit();
}

}  // namespace

OwnedString ComposeReleaseFilePath(const WCHAR* root) {
    return JoinTexts({root, kReleaseFileBelowRoot});
}

ReleaseRead ReadReleaseFile(ProgramRun& run, const WCHAR* root, OwnedBytes& contents) {
    OwnedString file(ComposeReleaseFilePath(root));
    for (int retries = 0;; ++retries) {
        // Empties what the caller or an earlier pass left, so that a Missing or ReparsePoint
        // result hands back no old bytes.
        contents.reset();
        const char* call = "CreateFileW";
        DWORD error = ERROR_SUCCESS;
        OwnedHandle handle;
        switch (OpenFileBelow(run, root, file.get(), handle)) {
            case FileBelow::Missing:
                return ReleaseRead::Missing;
            case FileBelow::ReparsePoint:
                return ReleaseRead::ReparsePoint;
            case FileBelow::CheckFailed:
                SayUnreadable(run, file.get(), nullptr, ERROR_SUCCESS, retries);
                return ReleaseRead::Unreadable;
            case FileBelow::OpenFailed:
                // Taken at once, since a later platform call may overwrite it.
                error = GetLastError();
                break;
            case FileBelow::Opened:
                error = ReadOpenFile(handle.get(), *contents.put(), call);
        }
        if (error == ERROR_SUCCESS) {
            if (retries > 0)
                run.Line()
                    .Text(TEXT("the release information was read after "))
                    .Number(static_cast<unsigned long>(retries) * kReleaseRetryInterval)
                    .Text(TEXT(" ms: "))
                    .Value(file.get())
                    .Emit();
            return ReleaseRead::Read;
        }
        // With retries counting from 0 to 10 there are at most eleven tries and ten waits. Another
        // error, such as access denied, gives up on the pass that meets it.
        if (!IsHeld(error) || retries == kReleaseRetries) {
            SayUnreadable(run, file.get(), call, error, retries);
            contents.reset();
            return ReleaseRead::Unreadable;
        }
        // Said before the first wait only, so a long hold does not fill the trace.
        if (retries == 0) {
            TraceLine line = run.Line();
            line.Text(TEXT("the release information is held by another process"));
            Failure(line, call, error);
            line.Text(TEXT("; it is tried again for up to "))
                .Number(static_cast<unsigned long>(kReleaseRetries) * kReleaseRetryInterval)
                .Text(TEXT(" ms: "))
                .Value(file.get())
                .Emit();
        }
        Sleep(kReleaseRetryInterval);
    }
}
