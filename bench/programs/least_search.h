// The search the shipped programs make for the installation's other help links, as the least
// programs make it: every folder below the Programs folder listed (FindFirstFileW), none past
// the longest link path nor behind a reparse point, each "TALVO Help *.lnk" in a Help folder
// opened, loaded through its handle (least_handles.h) and its target compared with the help
// viewer's; one that is the installation's is deleted through that handle. The benchmark's
// Start Menu holds none, so that no folder is left to prune. The same platform work, without
// the shipped programs' checks.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "layout.h"
#include "least_handles.h"

#define LEAST_VIEWER BENCH_ROOT L"\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"

static const CLSID kLeastShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID kLeastShellLinkW = {0x000214F9, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Whether the link read through file loads and opens the installation's help viewer.
inline bool IsOwnLink(HANDLE file) {
    bool own = false;
    IShellLinkW* link;
    if (FAILED(CoCreateInstance(kLeastShellLink, nullptr, CLSCTX_INPROC_SERVER, kLeastShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    WCHAR target[MAX_PATH + 1];
    if (LeastLoadLink(link, file) &&
        SUCCEEDED(link->GetPath(target, MAX_PATH + 1, nullptr, SLGP_RAWPATH)))
        own = CompareStringOrdinal(target, -1, LEAST_VIEWER, -1, TRUE) == CSTR_EQUAL;
    link->Release();
    return own;
}

// The link at path opened for reading and deletion, and deleted when it is the installation's.
inline void DeleteWhenOwn(const WCHAR* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    if (IsOwnLink(file)) LeastDelete(file);
    CloseHandle(file);
}

// Lists the folder at path (length characters, room for MAX_PATH more), help when it is
// named Help; skip is the link already dealt with.
inline void LeastSearch(WCHAR* path, int length, bool help, const WCHAR* skip) {
    lstrcpyW(path + length, L"\\*");
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(path, &entry);
    path[length] = 0;
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const WCHAR* name = entry.cFileName;
        if (!lstrcmpW(name, L".") || !lstrcmpW(name, L"..") ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        int below = length + 1 + lstrlenW(name);
        if (below > MAX_PATH - 1) continue;
        path[length] = L'\\';
        lstrcpyW(path + length + 1, name);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (below <= MAX_PATH - 12 - 1 - 5)
                LeastSearch(path, below, !lstrcmpiW(name, L"Help"), skip);
        } else if (help && lstrlenW(name) >= 15 &&
                   CompareStringOrdinal(name, 11, L"TALVO Help ", 11, TRUE) == CSTR_EQUAL &&
                   !lstrcmpiW(name + lstrlenW(name) - 4, L".lnk") && lstrcmpiW(path, skip)) {
            DeleteWhenOwn(path);
        }
        path[length] = 0;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}
