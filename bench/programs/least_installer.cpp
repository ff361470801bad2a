// The least program that writes the help link AddHelpShortcut.exe writes, for the program
// benchmark, with the shipped program's platform work and nothing else: the release
// information read once (least_release.h); the all-users Programs folder asked of the shell,
// opened and looked at; the product and Help folders opened relative to it, each made when
// missing and looked at once; the link opened relative to the Help folder, made, and one shell
// link object with the same fields saved into a memory stream and written through that handle
// (least_handles.h); then the search for the installation's other links (least_search.h). The
// shell told of each new folder and the link, and a debug line for each of the shipped
// program's (least_trace.h). The shipped program does not load the link it saved back, so
// neither does this one. No rights check, no checks of the values nor of where the folders
// lead: the platform work alone.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "layout.h"
#include "least_handles.h"
#include "least_release.h"
#include "least_search.h"
#include "least_trace.h"

#define HELP_VIEWER BENCH_ROOT L"\\commonfiles\\help\\HelpViewer\\"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WCHAR programs[MAX_PATH + 2], product[MAX_PATH + 64], help[MAX_PATH + 64], path[MAX_PATH + 64];
    if (!SHGetSpecialFolderPathW(nullptr, programs, CSIDL_COMMON_PROGRAMS, FALSE)) return 1;
    lstrcpyW(product, programs);
    lstrcatW(product, L"\\" BENCH_FOLDER);
    lstrcpyW(help, product);
    lstrcatW(help, L"\\Help");
    lstrcpyW(path, help);
    lstrcatW(path, L"\\" LEAST_LINK_NAME);
    SayTheStart(L"LeastInstaller: version 0.1.0 starts", path);
    if (!LeastReadRelease() || !LeastBind()) return 1;

    int status = 1;
    if (SUCCEEDED(CoInitialize(nullptr))) {
        IShellLinkW* link;
        if (SUCCEEDED(CoCreateInstance(kLeastShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       kLeastShellLinkW, reinterpret_cast<void**>(&link)))) {
            link->SetPath(L"\"" HELP_VIEWER L"TALVOHelpViewer.exe\"");
            link->SetWorkingDirectory(L"%HOMEDRIVE%%HOMEPATH%");
            link->SetDescription(L"TALVO Help");
            link->SetIconLocation(HELP_VIEWER L"Graphics\\TALVO.ico", 0);
            link->SetShowCmd(SW_SHOWNORMAL);
            HANDLE held[3] = {LeastOpenBase(programs), nullptr, nullptr};
            const WCHAR* names[] = {BENCH_FOLDER, L"Help"};
            WCHAR* folders[] = {product, help};
            for (int i = 0; i < 2 && held[i]; ++i) {
                bool made;
                held[i + 1] = LeastHoldFolder(held[i], names[i], true, &made);
                if (made) {
                    Say(folders[i]);
                    SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW, folders[i], nullptr);
                }
            }
            if (held[2]) {
                const ACCESS_MASK access = GENERIC_READ | GENERIC_WRITE | DELETE;
                HANDLE file = LeastOpen(held[2], LEAST_LINK_NAME, access, FILE_SHARE_READ,
                                        FILE_OPEN, FILE_NON_DIRECTORY_FILE);
                if (!file)
                    file = LeastOpen(held[2], LEAST_LINK_NAME, access, FILE_SHARE_READ, FILE_CREATE,
                                     FILE_NON_DIRECTORY_FILE);
                if (file && LeastLookAt(file) && LeastWriteLink(link, file)) {
                    Say(path);
                    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, path, nullptr);
                    status = 0;
                }
                if (file) CloseHandle(file);
            }
            for (HANDLE folder : held)
                if (folder) CloseHandle(folder);
            link->Release();
        }
        if (status == 0) {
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
