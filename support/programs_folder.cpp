// Whose Programs folder the shortcut operations work in, asked of the shell.
#include "InstallSupportProgramInterface/programs_folder.h"

#include "InstallSupportPrivate/administrator_test.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/shortcuts.h"

namespace {

// The working buffer SHGetSpecialFolderPathW fills: MAX_PATH characters and one more.
constexpr std::size_t kProgramsFolderCapacity = MAX_PATH + 1;

}  // namespace

namespace {

// The Programs folder of the kind given (CSIDL_COMMON_PROGRAMS or CSIDL_PROGRAMS), from one
// request to the shell.
OwnedString ProgramsFolderOf(OperationRun& run, int csidl) {
    OwnedString folder(AllocateString(kProgramsFolderCapacity));
    // On failure the buffer holds nothing defined. An empty text would have every
    // composition start at the drive's root; the shell does not report success with one, and
    // it counts as no folder all the same.
    folder.get()[kProgramsFolderCapacity - 1] = 0;
    if (!SHGetSpecialFolderPathW(nullptr, folder.get(), csidl, FALSE)) {
        // The call sets no error code of its own.
        run.ReportFailure("SHGetSpecialFolderPathW", 0, CodeKind::None);
        return OwnedString();
    }
    if (folder.get()[0] == 0) return OwnedString();
    return folder;
}

}  // namespace

OwnedString TakeProgramsFolder(OperationRun& run) {
    int kind;
    return TakeProgramsFolder(run, kind);
}

OwnedString TakeProgramsFolder(OperationRun& run, int& kind) {
    // A test that could not be made counts as no administrator, as for IsUserAdmin.
    kind = TestUserAdmin(run) == 1 ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    return ProgramsFolderOf(run, kind);
}

OwnedString TakeProgramsFolderOfKnownRights(OperationRun& run, int& kind) {
    const int administrator = TestUserAdmin(run);
    if (administrator < 0) return OwnedString();
    kind = administrator ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    return ProgramsFolderOf(run, kind);
}

OwnedString QueryProgramsFolder() {
    // A folder longer at the fill than at the query comes from other rights than the query's:
    // it is not asked for again.
    OwnedString folder = TakeText(
        [](WCHAR* buffer, int capacity) {
            return GetProgramsFolder(buffer, static_cast<unsigned>(capacity));
        },
        {0, 1});
    if (folder && folder.get()[0] == 0) return OwnedString();
    return folder;
}

int GetProgramsFolder(WCHAR* buffer, unsigned int capacity) {
    if (capacity > 0) buffer[0] = 0;
    // A folder that cannot be had is the empty text, which the shortcut operations take as
    // "no Programs folder" and do nothing.
    OperationRun silent;
    OwnedString folder(TakeProgramsFolder(silent));
    const WCHAR* text = folder.get() ? folder.get() : TEXT("");
    std::size_t needed = TextLength(text) + 1;
    if (capacity < needed) return static_cast<int>(needed);
    CopyText(buffer, text);
    return 0;
}
