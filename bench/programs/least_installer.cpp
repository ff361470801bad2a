// The least program that writes the help link AddHelpShortcut.exe writes, for the program
// benchmark: the all-users Programs folder, the product and Help folders, one shell link
// object with the same fields, saved. No rights check, no release information, no checks of
// the values: the platform work alone.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "layout.h"

// Given here rather than taken from the SDK's identifier library, as the shipped programs do.
static const CLSID kShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kShellLinkW = {0x000214F9, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

#define HELP_VIEWER BENCH_ROOT L"\\commonfiles\\help\\HelpViewer\\"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WCHAR path[MAX_PATH + 64];
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_PROGRAMS, FALSE)) return 1;
    lstrcatW(path, L"\\" BENCH_FOLDER);
    CreateDirectoryW(path, nullptr);
    lstrcatW(path, L"\\Help");
    CreateDirectoryW(path, nullptr);
    lstrcatW(path, L"\\TALVO Help " BENCH_REVISION L".lnk");

    int status = 1;
    if (SUCCEEDED(CoInitialize(nullptr))) {
        IShellLinkW* link;
        if (SUCCEEDED(CoCreateInstance(kShellLink, nullptr, CLSCTX_INPROC_SERVER, kShellLinkW,
                                       reinterpret_cast<void**>(&link)))) {
            link->SetPath(L"\"" HELP_VIEWER L"TALVOHelpViewer.exe\"");
            link->SetWorkingDirectory(L"%HOMEDRIVE%%HOMEPATH%");
            link->SetDescription(L"TALVO Help");
            link->SetIconLocation(HELP_VIEWER L"Graphics\\TALVO.ico", 0);
            link->SetShowCmd(SW_SHOWNORMAL);
            IPersistFile* file;
            if (SUCCEEDED(link->QueryInterface(kPersistFile, reinterpret_cast<void**>(&file)))) {
                if (SUCCEEDED(file->Save(path, TRUE))) status = 0;
                file->Release();
            }
            link->Release();
        }
        CoUninitialize();
    }
    return status;
}
