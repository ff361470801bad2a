// suite_info.exe: what a suite's own tool learns from InstallSupport about the installation it
// lies in (four folders below the root, as the shipped programs do): the root, the Start Menu
// folder its release information names, and the interface language the settings choose.
#include <InstallSupport/language.h>
#include <InstallSupport/release_info.h>
#include <InstallSupport/strings_paths.h>

#include <cstdio>

namespace {

// Prints "label: text" in UTF-8.
void PrintLine(const char* label, const WCHAR* text) {
    char utf8[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s: %s\n", label, utf8);
}

}  // namespace

int wmain() {
    // Each lookup follows the size-query convention: ask for the capacity, then fill.
    WCHAR* root = AllocateString(static_cast<std::size_t>(GetInstallRoot(nullptr, 0)));
    GetInstallRoot(root, static_cast<int>(StringCapacity(root)));
    PrintLine("root", root);

    WCHAR* folder = AllocateString(static_cast<std::size_t>(GetStartMenuFolderName()));
    GetStartMenuFolderName(&folder);
    PrintLine("start menu folder", folder);

    const int language = GetLanguageIndex(false, root);
    WCHAR* code = AllocateString(static_cast<std::size_t>(GetLanguageCode(language, nullptr, 0)));
    GetLanguageCode(language, code, static_cast<int>(StringCapacity(code)));
    PrintLine("language", code);

    ReleaseString(code);
    ReleaseString(folder);
    ReleaseString(root);
    return 0;
}
