// What the shipped programs do beyond the least programs, each step timed in one process under
// the benchmark's prefix (tools/bench-programs.sh runs it from the installation's program
// folder): the first call, and the mean of many calls after it. Prints one line per step.
#include <stdio.h>

#include "help_shortcut/help_links.h"
#include "help_shortcut/program_run.h"
#include "InstallSupport/platform/win32.h"
#include "InstallSupport/release_info.h"
#include "InstallSupport/shortcuts.h"
#include "InstallSupport/strings_paths.h"

namespace {

const IID kShellFolder = {0x000214E6, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

double Now() {
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Step>
void Time(const char* name, int repeats, Step step) {
    double start = Now();
    step();
    double first = Now() - start;
    start = Now();
    for (int i = 0; i < repeats; ++i) step();
    double mean = (Now() - start) / repeats;
    printf("  %-58s first %8.1f us   then %8.1f us\n", name, first * 1e6, mean * 1e6);
}

// The least remover's listing: with the desktop folder at hand, parse, bind, list one item.
bool ListsNoFile(IShellFolder* desktop, WCHAR* path) {
    LPITEMIDLIST parsed;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, path, nullptr, &parsed, nullptr)))
        return false;
    bool empty = false;
    IShellFolder* folder;
    if (SUCCEEDED(desktop->BindToObject(parsed, nullptr, kShellFolder,
                                        reinterpret_cast<void**>(&folder)))) {
        IEnumIDList* items;
        if (folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items) == S_OK) {
            LPITEMIDLIST item;
            ULONG count = 0;
            empty = items->Next(1, &item, &count) == S_FALSE;
            if (count) CoTaskMemFree(item);
            items->Release();
        }
        folder->Release();
    }
    CoTaskMemFree(parsed);
    return empty;
}

}  // namespace

int wmain() {
    const int repeats = 200;
    WCHAR path[MAX_PATH + 1];
    // A folder holding a file: the shell listing finds it, so nothing is removed.
    WCHAR full[] = L"C:\\bench-probe\\full";
    CreateDirectoryW(L"C:\\bench-probe", nullptr);
    CreateDirectoryW(full, nullptr);
    CloseHandle(CreateFileW(L"C:\\bench-probe\\full\\file.txt", GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));

    printf("steps of the shipped programs, in one process:\n");
    Time("IsUserAdmin (the access check)", repeats, [] { IsUserAdmin(); });
    Time("SHGetSpecialFolderPathW(CSIDL_COMMON_PROGRAMS)", repeats,
         [&] { SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_PROGRAMS, FALSE); });
    Time("GetProgramsFolder query (IsUserAdmin + the folder)", repeats,
         [] { GetProgramsFolder(nullptr, 0); });
    Time("GetInstallRoot query (GetModuleFileNameW)", repeats, [] { GetInstallRoot(nullptr, 0); });
    Time("GetStartMenuFolderName query (relinfo.xml read)", repeats,
         [] { GetStartMenuFolderName(nullptr); });
    Time("CreateDirectoryW of a folder that exists", repeats,
         [] { CreateDirectoryW(L"C:\\bench-probe", nullptr); });
    Time("DeleteFileW of a file that does not exist", repeats,
         [] { DeleteFileW(L"\"C:\\bench-probe\\none.lnk\""); });
    Time("SysAllocString + SysFreeString", repeats,
         [] { SysFreeString(SysAllocString(L"C:\\bench-probe\\none.lnk")); });
    Time("RemoveFolderIfEmpty, COM not held (initialises and ends it)", repeats,
         [&] { RemoveFolderIfEmpty(full); });
    CoInitialize(nullptr);
    Time("RemoveFolderIfEmpty, COM held by the caller", repeats,
         [&] { RemoveFolderIfEmpty(full); });
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    Time("the least remover's listing (desktop folder at hand)", repeats,
         [&] { ListsNoFile(desktop, full); });
    desktop->Release();

    // The search for the installation's other links, over the Programs folder as the prefix
    // has it, and with some hundreds of entries more: 30 products, each with 9 files and a
    // Help folder that holds a link of another installation (loaded and kept).
    WCHAR programs[MAX_PATH + 1];
    SHGetSpecialFolderPathW(nullptr, programs, CSIDL_COMMON_PROGRAMS, FALSE);
    // The search works for a run, as in the remover: its trace lines are part of its cost.
    ProgramRun run(L"ProbeCosts");
    const WCHAR* viewer = L"C:\\Talvo Suite\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe";
    Time("the search, the prefix's Programs folder", 20,
         [&] { RemoveHelpLinksBelow(run, programs, viewer, nullptr); });
    WCHAR laid[MAX_PATH + 64];
    for (int product = 0; product < 30; ++product) {
        wsprintfW(laid, L"%ls\\Probe %d\\Help\\TALVO Help 9.%d.lnk", programs, product, product);
        CreateShellLink(laid, L"\"C:\\Other\\TALVOHelpViewer.exe\"", nullptr, L"", L"", L"", 0, 1);
        for (int file = 0; file < 9; ++file) {
            wsprintfW(laid, L"%ls\\Probe %d\\Tool %d.lnk", programs, product, file);
            CloseHandle(CreateFileW(laid, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        }
    }
    Time("the search, 360 entries more (30 links loaded)", 20,
         [&] { RemoveHelpLinksBelow(run, programs, viewer, nullptr); });
    for (int product = 0; product < 30; ++product) {
        wsprintfW(laid, L"%ls\\Probe %d\\Help\\TALVO Help 9.%d.lnk", programs, product, product);
        DeleteFileW(laid);
    }
    Time("the search, the same less the 30 links (none loaded)", 20,
         [&] { RemoveHelpLinksBelow(run, programs, viewer, nullptr); });
    for (int product = 0; product < 30; ++product) {
        wsprintfW(laid, L"%ls\\Probe %d\\Help", programs, product);
        RemoveDirectoryW(laid);
        for (int file = 0; file < 9; ++file) {
            wsprintfW(laid, L"%ls\\Probe %d\\Tool %d.lnk", programs, product, file);
            DeleteFileW(laid);
        }
        wsprintfW(laid, L"%ls\\Probe %d", programs, product);
        RemoveDirectoryW(laid);
    }
    CoUninitialize();
    Time("CoInitialize + CoUninitialize (from none)", repeats, [] {
        CoInitialize(nullptr);
        CoUninitialize();
    });

    DeleteFileW(L"C:\\bench-probe\\full\\file.txt");
    RemoveDirectoryW(full);
    RemoveDirectoryW(L"C:\\bench-probe");
    return 0;
}
