// The installer then the remover, the two programs' main functions, on arbitrary release
// information: whatever the installer writes, one run of the remover of the same installation
// takes away, whatever the release information became in between, and nothing else on the
// drive changes. The file may change while a program reads its first value (between the
// query and the fill, or before either), or between the two programs.
//
// Input: two control bytes, then the installation's relinfo.xml ("<before>\n#swap#\n<after>"
// replaces the file with <after> at a moment c1 picks). Control bytes c0, c1:
//   c0 % 2        a standard user (the user's Programs folder) or an elevated administrator
//   (c0 / 2) % 2  1: no relinfo.xml is laid (neither program creates one; no swap)
//   c1 % 4        the open before which the file is replaced, counted over both programs
//                 from 1: 3 or 5, the installer's query or fill of the folder name; 16 or 18,
//                 the remover's. Each read of the file opens it and the installation root
//                 (to compare where they lie), and each program judges the file by a read
//                 before its values: the installer reads six times when nothing changes (the
//                 file judged, the folder name queried and filled, the same for the
//                 revision) and then tries the new link's name once. Where it refuses the
//                 link, 16 and 18 are the remover's opens of the root in its query and fill,
//                 after the file's own: the file changes between its open and its read.
//   (c1 / 4) % 2  1: instead, the file is replaced between the installer and the remover,
//                 and deleted there when <after> is empty
// Beside the program lies a relinfo.xml of another revision, which neither program reads.
//
// Checked: both programs end with 0 and give back everything; the installer changes nothing
// outside the Programs folder; after one run of the remover the drive is as laid, apart from
// the release information file itself, which neither program creates; and with no
// replacement, a folder name and revision of letters and digits have the installer write its
// link where both sides compose it.
#include <cstdint>

#include "fuzz_support.h"
#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"

namespace {

using fuzz::kInstallationFile;
using fuzz::kLocalFile;

bool IsLettersAndDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    // A device's name would be refused by both sides.
    return !fuzz::BeginsWithDeviceName(sim::Utf16(text));
}

int Install() { return AddHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL); }
int Remove() { return RemoveHelpShortcutMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL); }

// The drive without the installation's release information, which the programs may create
// and the swap replaces.
fuzz::Tree Drive() {
    fuzz::Tree tree = fuzz::Snapshot();
    tree.erase(kInstallationFile);
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input = fuzz::Split(data, size, 2);
    const bool administrator = input.Control(0) % 2 != 0;
    const bool laidFile = (input.Control(0) / 2) % 2 == 0;
    static constexpr int kSwapPoints[] = {3, 5, 16, 18};
    const bool betweenPrograms = (input.Control(1) / 4) % 2 != 0;
    const int swapBefore = kSwapPoints[input.Control(1) % 4];

    const std::u16string programs = fuzz::FreshMachine(administrator);
    // What other products keep in both Programs folders; no composition names a text file.
    for (const char16_t* folder : {sim::shell::kUserPrograms, sim::shell::kCommonPrograms})
        sim::fs::Write(std::u16string(folder) + u"\\Other\\keep.txt", "kept");
    sim::fs::Write(kLocalFile, "<r startMenuShortcutAppendRevision=\"local\"/>");
    if (laidFile) FUZZ_CHECK(sim::fs::Write(kInstallationFile, input.before), "cannot lay");
    const bool swapped = laidFile && input.after;
    if (swapped && !betweenPrograms)
        sim::BeforeCall("CreateFileW", swapBefore, [&] {
            sim::fs::Write(kInstallationFile, *input.after);
        }).MayNotFire();
    const fuzz::Tree laid = Drive();

    FUZZ_CHECK(Install() == 0, "the installer did not end with 0");
    fuzz::CheckBalanced();
    const fuzz::Tree installed = Drive();
    std::string outside = fuzz::ChangesOutside(laid, installed, programs + u"\\");
    FUZZ_CHECK(outside.empty(), "the installer changed outside the Programs folder: " + outside);

    if (!swapped && laidFile) {
        auto folder = fuzz::AttributeValue(input.before, "startMenuFolderName");
        auto revision = fuzz::AttributeValue(input.before, "startMenuShortcutAppendRevision");
        if (folder && revision && IsLettersAndDigits(*folder) && IsLettersAndDigits(*revision)) {
            std::u16string link = programs + u"\\" + sim::Utf16(*folder) + u"\\Help\\TALVO Help " +
                                  sim::Utf16(*revision) + u".lnk";
            auto written = sim::shell::ReadLink(link);
            FUZZ_CHECK(written && written->description == u"TALVO Help",
                       "no link at " + sim::Utf8(link));
        }
    }

    if (swapped && betweenPrograms) {
        if (input.after->empty()) {
            sim::fs::Remove(kInstallationFile);
        } else {
            sim::fs::Write(kInstallationFile, *input.after);
        }
    }
    FUZZ_CHECK(Remove() == 0, "the remover did not end with 0");
    fuzz::CheckBalanced();
    std::string left = fuzz::ChangesOutside(laid, Drive(), u"");
    FUZZ_CHECK(left.empty(), "after the remover, changed: " + left);
    FUZZ_CHECK(laidFile || !sim::fs::Exists(kInstallationFile),
               "a program created the missing release information");
    return 0;
}
