// The link paths composed below the Programs folder, with arbitrary subfolders, names and
// revisions, on the creating and the deleting side: nothing outside the Programs folder, nor
// the folder itself, is ever created, changed or removed; a link or folder whose pieces are
// plainly harmless is written or removed where the composition says.
//
// Input: one control byte c, then three lines of UTF-8: the subfolder (or folder path), the
// name and the suffix (a missing line is empty).
//   c % 8        0 AddProgramsShortcut with the suffix line
//                1 AddProgramsShortcutWithRevision, the suffix line being the revision in
//                  the installation's relinfo.xml
//                2 AddProgramsShortcutWithLocalRevision, the same in the relinfo.xml beside
//                  the program
//                3 AddProgramsShortcutWithLiteralRevision (the suffix line is not used)
//                4 DeleteProgramsShortcut with the suffix line
//                5 DeleteProgramsShortcutWithRevision, the revision as for 1
//                6 RemoveProgramsPathIfEmpty of the first line
//                7 RemoveProgramsFolderIfEmpty of the first line
//   (c / 8) % 2  a standard user (the user's Programs folder) or an elevated administrator
//                (the all-users one)
// The digits reach every operation for the standard user; '8' and up the administrator's.
// Before the call, both Programs folders hold a link and empty folders, and so do places
// outside them that a path leading out would reach.
#include <cstdint>

#include "fuzz_support.h"
#include "InstallSupport/shortcuts.h"

namespace {

using fuzz::kInstallationFile;
using fuzz::kLocalFile;

std::u16string UpToZero(std::u16string text) { return text.substr(0, text.find(u'\0')); }

// Pieces no rule of the Programs folder can refuse: letters, digits, '_' and '-', components
// that begin with no device's name, each subfolder component after one backslash.
bool IsHarmless(std::u16string_view piece, bool subfolder) {
    if (piece.empty()) return subfolder;
    std::size_t start = 0;
    while (start <= piece.size()) {
        std::size_t end = piece.find(u'\\', start);
        if (end == std::u16string_view::npos) end = piece.size();
        std::u16string_view component = piece.substr(start, end - start);
        if (subfolder && start == 0) {
            if (!component.empty()) return false;  // a subfolder begins with its backslash
        } else {
            if (component.empty() || (!subfolder && end != piece.size())) return false;
            for (char16_t c : component)
                if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                      (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'))
                    return false;
            if (fuzz::BeginsWithDeviceName(component)) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    unsigned char control = rest.empty() ? '0' : static_cast<unsigned char>(rest[0]);
    if (!rest.empty()) rest.remove_prefix(1);
    std::string_view lines[3];
    for (auto& line : lines) {
        std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    int operation = control % 8;
    bool administrator = (control / 8) % 2 != 0;

    std::u16string subfolder = UpToZero(sim::Utf16(lines[0]));
    std::u16string name = UpToZero(sim::Utf16(lines[1]));
    std::u16string suffix = UpToZero(sim::Utf16(lines[2]));

    const std::u16string programs = fuzz::FreshMachine(administrator);
    // Each Programs folder, a sibling that shares the start of its name, its parent, the root.
    std::vector<std::u16string> places{u"C:"};
    for (std::u16string folder : {sim::shell::kUserPrograms, sim::shell::kCommonPrograms}) {
        places.push_back(folder);
        places.push_back(folder + u"x");
        places.push_back(folder.substr(0, folder.rfind(u'\\')));
    }
    for (const std::u16string& place : places) {
        sim::fs::MakeDirectories(place + u"\\Empty\\Deeper");
        sim::shell::WriteLink(place + u"\\Suite\\Help\\Viewer R1.lnk", sim::shell::Link{});
        sim::fs::Write(place + u"\\Viewer R1.lnk", "not a link");
    }
    if (operation == 1 || operation == 2 || operation == 5) {
        std::string file = "<r startMenuShortcutAppendRevision=\"" + std::string(lines[2]) + "\"/>";
        FUZZ_CHECK(sim::fs::Write(operation == 2 ? kLocalFile : kInstallationFile, file),
                   "cannot lay the release information");
        auto value = fuzz::AttributeValue(file, "startMenuShortcutAppendRevision");
        suffix = UpToZero(fuzz::ExpectedUtf16(value.value_or("")));
    }
    if (operation == 3) suffix = ShortcutRevisionLiteral;
    fuzz::Tree laid = fuzz::Snapshot();

    const WCHAR* directory = u"C:\\Talvo Suite\\root\\Viewer\\";
    const WCHAR* file = u"Viewer.exe";
    const WCHAR* icon = u"C:\\Talvo Suite\\root\\Viewer\\viewer.ico";
    int result = -1;
    switch (operation) {
        case 0:
            result = AddProgramsShortcut(directory, file, nullptr, icon, nullptr, subfolder.c_str(),
                                         name.c_str(), u"Help", SW_SHOWNORMAL, suffix.c_str());
            break;
        case 1:
            result = AddProgramsShortcutWithRevision(directory, file, nullptr, icon, nullptr,
                                                     subfolder.c_str(), name.c_str(), u"Help",
                                                     SW_SHOWNORMAL);
            break;
        case 2:
            result = AddProgramsShortcutWithLocalRevision(directory, file, nullptr, icon, nullptr,
                                                          subfolder.c_str(), name.c_str(), u"Help",
                                                          SW_SHOWNORMAL);
            break;
        case 3:
            result = AddProgramsShortcutWithLiteralRevision(directory, file, nullptr, icon, nullptr,
                                                            subfolder.c_str(), name.c_str(),
                                                            u"Help", SW_SHOWNORMAL);
            break;
        case 4:
            result = DeleteProgramsShortcut(subfolder.c_str(), name.c_str(), suffix.c_str());
            break;
        case 5:
            result = DeleteProgramsShortcutWithRevision(subfolder.c_str(), name.c_str());
            break;
        case 6:
            result = RemoveProgramsPathIfEmpty(subfolder.c_str());
            break;
        default:
            result = RemoveProgramsFolderIfEmpty(subfolder.c_str());
    }
    FUZZ_CHECK(result == 0, "the operation returned " + std::to_string(result));

    fuzz::Tree now = fuzz::Snapshot();
    std::string outside = fuzz::ChangesOutside(laid, now, programs + u"\\");
    FUZZ_CHECK(outside.empty(), "changed outside the Programs folder: " + outside +
                                    " (subfolder \"" + fuzz::Printable(subfolder) + "\", name \"" +
                                    fuzz::Printable(name) + "\", suffix \"" +
                                    fuzz::Printable(suffix) + "\")");

    std::u16string link = programs + subfolder + u"\\" + name + u" " + suffix + u".lnk";
    bool harmlessLink = IsHarmless(subfolder, true) && IsHarmless(name, false) &&
                        (operation == 3 || IsHarmless(suffix, false)) && link.size() < 200;
    if (operation <= 3 && harmlessLink) {
        auto written = sim::shell::ReadLink(link);
        FUZZ_CHECK(written && written->description == u"Help", "no link at " + sim::Utf8(link));
    }
    if (operation == 4 && harmlessLink)
        FUZZ_CHECK(!now.count(link), "the link at " + sim::Utf8(link) + " was not deleted");
    if (operation == 6 || operation == 7) {
        std::u16string relative = operation == 6 ? subfolder : u"\\" + subfolder;
        std::u16string folder = programs + relative;
        bool wasEmpty = laid.count(folder) != 0;
        for (const auto& [path, contents] : laid)
            if (fuzz::IsWithin(path, folder + u"\\")) wasEmpty = false;
        if (IsHarmless(relative, true) && !relative.empty() && wasEmpty)
            FUZZ_CHECK(!now.count(folder), "the empty folder " + sim::Utf8(folder) + " stayed");
    }
    fuzz::CheckBalanced();
    return 0;
}
