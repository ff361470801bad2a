// The least program that takes away what RemoveHelpShortcut.exe takes away, for the program
// benchmark: the help link once it loads as the installation's, then the Help folder and the
// product folder, each removed only when the shell lists no file in it, then the search for
// the installation's other links (least_search.h); the shell told of each change, and a
// debug line for each of the shipped program's. The release information read once
// (least_release.h); no rights check, no checks of the values: the platform work alone.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <direct.h>

#include "layout.h"
#include "least_release.h"
#include "least_search.h"
#include "least_trace.h"

static const IID kShellFolder = {0x000214E6, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// True when the shell lists no file (SHCONTF_NONFOLDERS) in the folder.
static bool ListsNoFile(IShellFolder* desktop, WCHAR* path) {
    bool empty = false;
    LPITEMIDLIST parsed;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, path, nullptr, &parsed, nullptr)))
        return false;
    IShellFolder* folder;
    if (SUCCEEDED(desktop->BindToObject(parsed, nullptr, kShellFolder,
                                        reinterpret_cast<void**>(&folder)))) {
        IEnumIDList* items;
        HRESULT listed = folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items);
        if (listed == S_OK) {
            LPITEMIDLIST item;
            ULONG count = 0;
            empty = items->Next(1, &item, &count) == S_FALSE;
            if (count) CoTaskMemFree(item);
            items->Release();
        } else {
            empty = listed == S_FALSE;
        }
        folder->Release();
    }
    CoTaskMemFree(parsed);
    return empty;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WCHAR product[MAX_PATH + 64], help[MAX_PATH + 64], link[MAX_PATH + 64];
    if (!SHGetSpecialFolderPathW(nullptr, product, CSIDL_COMMON_PROGRAMS, FALSE)) return 1;
    WCHAR programs[MAX_PATH + 2];
    lstrcpyW(programs, product);
    lstrcatW(product, L"\\" BENCH_FOLDER);
    lstrcpyW(help, product);
    lstrcatW(help, L"\\Help");
    lstrcpyW(link, help);
    lstrcatW(link, L"\\TALVO Help " BENCH_REVISION L".lnk");

    SayTheStart(L"LeastRemover: version 0.1.0 starts", link);
    if (!LeastReadRelease()) return 1;
    int status = 1;
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    if (com && IsOwnLink(link) && DeleteFileW(link)) {
        Say(link);
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, link, nullptr);
        IShellFolder* desktop;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
            if (ListsNoFile(desktop, help) && _wrmdir(help) == 0) {
                Say(help);
                SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, help, nullptr);
                if (ListsNoFile(desktop, product) && _wrmdir(product) == 0) {
                    Say(product);
                    SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, product, nullptr);
                    status = 0;
                }
            }
            desktop->Release();
        }
        {
            Say(L"LeastRemover: searching \"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"
                L"\\Programs\" for links to \"" LEAST_VIEWER L"\"");
            LeastSearch(programs, lstrlenW(programs), false, link);
        }
    }
    if (com) CoUninitialize();
    SHChangeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
    Say(L"LeastRemover: ends");
    return status;
}
