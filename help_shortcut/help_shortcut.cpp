#include "help_shortcut/help_shortcut.h"

#include "help_shortcut/program_run.h"
#include "help_shortcut/release_file.h"
#include "support/internal/holders.h"
#include "support/internal/owned_text.h"
#include "support/internal/text.h"
#include "support/strings_paths.h"

OwnedString ComposeHelpSubfolder(const WCHAR* folder) {
    return JoinTexts({TEXT("\\"), folder, TEXT("\\Help\\")});
}

OwnedString TakeInstallRoot() {
    OwnedString root(TakeText(GetInstallRoot));
    if (root && root.get()[0] == 0) root.reset();
    return root;
}

OwnedString TakeSettledValue(const WCHAR* root, ReleaseAttribute attribute) {
    // The lookups' convention (release_file.h) in the buffer-and-capacity form TakeText asks.
    return TakeText([root, attribute](WCHAR* buffer, int capacity) {
        const int needed = buffer ? LookUpReleaseValue(root, attribute.name, &buffer)
                                  : LookUpReleaseValue(root, attribute.name, nullptr);
        if (needed <= 0) return -1;
        return buffer && needed == capacity ? 0 : needed;
    });
}

namespace {

// The one judgement of whether the release information is there, by a read of it as the
// values are read: a file known not to be there is missing, and so is one that is not read
// because it is reached through a reparse point; one that cannot be read is not.
ReleaseInformation StateOf(ReleaseRead read) {
    switch (read) {
        case ReleaseRead::Read:
            return ReleaseInformation::Present;
        case ReleaseRead::Missing:
        case ReleaseRead::ReparsePoint:
            return ReleaseInformation::Missing;
        case ReleaseRead::Unreadable:
            break;
    }
    return ReleaseInformation::Unreadable;
}

}  // namespace

ReleaseInformation CheckReleaseInformation(const WCHAR* root) {
    if (!root) return ReleaseInformation::Unreadable;
    OwnedBytes contents;
    return StateOf(ReadReleaseFile(root, contents));
}

ReleaseInformation CheckTracedReleaseInformation(const WCHAR* root) {
    if (!root) {
        Say(
            TEXT("the release information cannot be told there or not, and its values are not "
                 "used: the program's own path is not available"));
        return ReleaseInformation::Unreadable;
    }
    OwnedBytes contents;
    const ReleaseRead read = ReadReleaseFile(root, contents);
    if (read == ReleaseRead::Missing) {
        OwnedString file(ComposeReleaseFilePath(root));
        Say(TEXT("no release information: no file at"), file.get());
    } else if (read == ReleaseRead::ReparsePoint) {
        OwnedString file(ComposeReleaseFilePath(root));
        ProgramLine()
            .Text(TEXT("no release information: "))
            .Value(file.get())
            .Text(TEXT(" is not read through a reparse point, and the program acts as without "
                       "it"))
            .Emit();
    }
    return StateOf(read);
}

OwnedString TakeTracedValue(const WCHAR* root, ReleaseAttribute attribute) {
    OwnedString value(TakeSettledValue(root, attribute));
    if (!value) {
        ProgramLine()
            .Text(attribute.traceName)
            .Text(TEXT(" did not settle: the release information changed or could not be "
                       "read while it was read; its values are not used"))
            .Emit();
    } else if (value.get()[0] == 0) {
        ProgramLine().Text(attribute.traceName).Text(TEXT(" is absent or empty")).Emit();
    } else {
        Say(attribute.traceName, value.get());
    }
    return value;
}
