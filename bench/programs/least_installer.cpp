// The least program that writes the help link AddHelpShortcut.exe writes, for the program
// benchmark: the all-users Programs folder, the product and Help folders, one shell link
// object with the same fields, saved, loaded back and the search for the installation's other
// links made (least_search.h); the shell told of each new folder and the link, and a debug
// line for each of the shipped program's. The release information read once
// (least_release.h); no rights check, no checks of the values: the platform work alone.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "layout.h"
#include "least_release.h"
#include "least_search.h"
#include "least_trace.h"

// Given here rather than taken from the SDK's identifier library, as the shipped programs do.
static const CLSID kShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kShellLinkW = {0x000214F9, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

#define HELP_VIEWER BENCH_ROOT L"\\commonfiles\\help\\HelpViewer\\"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WCHAR product[MAX_PATH + 64], help[MAX_PATH + 64], path[MAX_PATH + 64];
    if (!SHGetSpecialFolderPathW(nullptr, product, CSIDL_COMMON_PROGRAMS, FALSE)) return 1;
    WCHAR programs[MAX_PATH + 2];
    lstrcpyW(programs, product);
    lstrcatW(product, L"\\" BENCH_FOLDER);
    lstrcpyW(help, product);
    lstrcatW(help, L"\\Help");
    lstrcpyW(path, help);
    lstrcatW(path, L"\\TALVO Help " BENCH_REVISION L".lnk");
    SayTheStart(L"LeastInstaller: version 0.1.0 starts", path);
    if (!LeastReadRelease()) return 1;
    WCHAR* folders[] = {product, help};
    for (WCHAR* folder : folders) {
        if (CreateDirectoryW(folder, nullptr)) {
            Say(folder);
            SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW, folder, nullptr);
        }
    }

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
                if (SUCCEEDED(file->Save(path, TRUE))) {
                    Say(path);
                    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, path, nullptr);
                    status = 0;
                }
                file->Release();
            }
            link->Release();
        }
        if (status == 0 && IsOwnLink(path)) {
            Say(L"LeastInstaller: searching \"C:\\ProgramData\\Microsoft\\Windows\\Start "
                L"Menu\\Programs\" for links to \"" LEAST_VIEWER L"\"");
            LeastSearch(programs, lstrlenW(programs), false, path);
        }
        CoUninitialize();
    }
    SHChangeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
    Say(L"LeastInstaller: ends");
    return status;
}
