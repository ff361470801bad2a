/*
 * Turns the installation's release information into a folder name and a revision for the help
 * shortcut. ReadTracedReleaseValues reads the file once, maps the result to a state through
 * StateOf, and takes both values from that one buffer through TracedValue. Throughout, null means
 * a value must not be used, while the empty text is a usable value.
 */
#include "help_shortcut/help_shortcut.h"

#include "help_shortcut/program_run.h"
#include "help_shortcut/release_file.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/release_values.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/strings_paths.h"

OwnedString ComposeHelpSubfolder(const WCHAR* folder) {
    return JoinTexts({TEXT("\\"), folder, TEXT("\\Help\\")});
}

// An empty root is turned into null, so callers such as ReadTracedReleaseValues need only the null
// test.
OwnedString TakeInstallRoot() {
    OwnedString root(TakeProgramInstallRoot());
    if (root && root.get()[0] == 0) root.reset();
    return root;
}

namespace {

// The one judgement of whether the release information is there, by a read of it as the
// values are read.
ReleaseInformation StateOf(ReleaseRead read) {
    switch (read) {
        case ReleaseRead::Read:
            return ReleaseInformation::Present;
        case ReleaseRead::Missing:
            return ReleaseInformation::Missing;
        case ReleaseRead::ReparsePoint:
            return ReleaseInformation::ReparsePoint;
        // Leaves the switch for the final return, so a value outside the enumerators also counts
        // as Unreadable.
        case ReleaseRead::Unreadable:
            break;
    }
    return ReleaseInformation::Unreadable;
}

// A value from the bytes of one read, as the library's lookups find it, said in the trace by
// its attribute's name; null when it cannot be had (its bytes do not decode), and then
// neither value is used.
OwnedString TracedValue(ProgramRun& run, const char* contents, const char* attribute,
                        const WCHAR* name) {
    OwnedString value = TakeText([contents, attribute](WCHAR* buffer, int capacity) {
        // Without a buffer this only asks for the size, and that answer is passed on unchanged.
        const int needed = buffer ? FindReleaseValue(contents, attribute, &buffer)
                                  : FindReleaseValue(contents, attribute, nullptr);
        // A filling call that reports exactly the capacity is turned into 0: with a capacity of 8,
        // a result of 8 gives 0 and 7 stays 7.
        return buffer && needed == capacity ? 0 : needed;
    });
    if (!value) {
        run.Line()
            .Text(name)
            .Text(TEXT(" could not be read from the release information; its values are not "
                       "used"))
            .Emit();
    } else if (value.get()[0] == 0) {
        // The empty text is returned non-null, so an absent folder name does not stop the revision
        // from being looked up.
        run.Line().Text(name).Text(TEXT(" is absent or empty")).Emit();
    } else {
        run.Say(name, value.get());
    }
    return value;
}

}  // namespace

ReleaseValues ReadTracedReleaseValues(ProgramRun& run, const WCHAR* root) {
    ReleaseValues values;
    if (!root) {
        run.Say(
            TEXT("the release information cannot be told there or not, and its values are not "
                 "used: the program's own path is not available"));
        // The state is still its initial Unreadable here, and both values are null.
        return values;
    }
    OwnedBytes contents;
    const ReleaseRead read = ReadReleaseFile(run, root, contents);
    values.state = StateOf(read);
    if (values.state == ReleaseInformation::Missing) {
        OwnedString file(ComposeReleaseFilePath(root));
        run.Say(TEXT("no release information: no file at"), file.get());
    } else if (values.state == ReleaseInformation::ReparsePoint) {
        OwnedString file(ComposeReleaseFilePath(root));
        run.Line()
            .Text(TEXT("no release information: "))
            .Value(file.get())
            .Text(TEXT(" is not read through a reparse point, and the program acts as without "
                       "it"))
            .Emit();
    }
    if (values.state == ReleaseInformation::Missing ||
        values.state == ReleaseInformation::ReparsePoint) {
        // Joining nothing gives the empty text; leaving the members null would tell the installer
        // to write no link.
        values.folder = JoinTexts({});
        values.revision = JoinTexts({});
    } else if (values.state == ReleaseInformation::Present) {
        values.folder =
            TracedValue(run, contents.get(), kStartMenuFolderNameAttribute, HelpFolderAttribute);
        // With a null folder the revision is not looked up and stays null.
        if (values.folder)
            values.revision =
                TracedValue(run, contents.get(), kShortcutRevisionAttribute, HelpRevisionAttribute);
    }
    return values;
}
