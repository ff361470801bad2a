// The least program that takes away what RemoveHelpShortcut.exe takes away, for the program
// benchmark, with the shipped program's platform work and nothing else: the release
// information read once (least_release.h); the all-users Programs folder asked of the shell,
// opened and looked at; the product and Help folders and the link opened relative to their
// parents, each looked at once (least_handles.h); the link loaded through its handle and,
// once it is the installation's, deleted through it; then the Help folder and the product
// folder, each listed by the shell, reopened for deletion and deleted when the shell lists no
// file in it; then the search for the installation's other links (least_search.h). The shell
// told of each change, and a debug line for each of the shipped program's (least_trace.h). No
// rights check, no checks of the values, of where the folders lead nor of the system's
// folders: the platform work alone.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "layout.h"
#include "least_handles.h"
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
    WCHAR programs[MAX_PATH + 2], product[MAX_PATH + 64], help[MAX_PATH + 64], path[MAX_PATH + 64];
    if (!SHGetSpecialFolderPathW(nullptr, programs, CSIDL_COMMON_PROGRAMS, FALSE)) return 1;
    lstrcpyW(product, programs);
    lstrcatW(product, L"\\" BENCH_FOLDER);
    lstrcpyW(help, product);
    lstrcatW(help, L"\\Help");
    lstrcpyW(path, help);
    lstrcatW(path, L"\\" LEAST_LINK_NAME);

    SayTheStart(L"LeastRemover: version 0.1.0 starts", path);
    if (!LeastReadRelease() || !LeastBind()) return 1;
    int status = 1;
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    HANDLE held[3] = {LeastOpenBase(programs), nullptr, nullptr};
    const WCHAR* names[] = {BENCH_FOLDER, L"Help"};
    for (int i = 0; i < 2 && held[i]; ++i) {
        bool made;
        held[i + 1] = LeastHoldFolder(held[i], names[i], false, &made);
    }
    HANDLE file = held[2] ? LeastOpen(held[2], LEAST_LINK_NAME, GENERIC_READ | DELETE,
                                      FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE)
                          : nullptr;
    if (com && file && LeastLookAt(file) && IsOwnLink(file) && LeastDelete(file)) {
        CloseHandle(file);
        file = nullptr;
        Say(path);
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, path, nullptr);
        IShellFolder* desktop;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
            if (ListsNoFile(desktop, help) && LeastDeleteFolder(held[1], &held[2], L"Help")) {
                Say(help);
                SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, help, nullptr);
                if (ListsNoFile(desktop, product) &&
                    LeastDeleteFolder(held[0], &held[1], BENCH_FOLDER)) {
                    Say(product);
                    SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, product, nullptr);
                    status = 0;
                }
            }
            desktop->Release();
        }
        Say(L"LeastRemover: searching \"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"
            L"\\Programs\" for links to \"" LEAST_VIEWER L"\"");
        LeastSearch(programs, lstrlenW(programs), false, path);
    }
    if (file) CloseHandle(file);
    for (HANDLE folder : held)
        if (folder) CloseHandle(folder);
    if (com) CoUninitialize();
    SHChangeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
    Say(L"LeastRemover: ends");
    return status;
}
