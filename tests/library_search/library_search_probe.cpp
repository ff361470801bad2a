// The start-up restriction of the library search in a program of its own (it changes the
// process for good). Given the path of a library, the program puts two copies of it beside
// itself; before the restriction the first loads by name from there, after it the second does
// not, while a system library still loads by name and the copy still loads by its full path.
// Exits 0 when every check holds; each failed check is printed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "InstallSupport/library_search.h"

namespace {

int failures = 0;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "library_search_probe: %s (last error %lu)\n", what, GetLastError());
    ++failures;
}

std::wstring OwnFolder() {
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: library_search_probe LIBRARY.dll\n");
        return 2;
    }
    const std::wstring folder = OwnFolder();
    Check(CopyFileW(argv[1], (folder + L"probe_before.dll").c_str(), FALSE) &&
              CopyFileW(argv[1], (folder + L"probe_after.dll").c_str(), FALSE),
          "cannot put the library beside the program");

    HMODULE before = LoadLibraryW(L"probe_before.dll");
    Check(before != nullptr, "by default, a library beside the program does not load by name");
    if (before) FreeLibrary(before);

    Check(RestrictLibrarySearchToSystem(), "the search is not restricted to the system folder");

    SetLastError(0);
    HMODULE after = LoadLibraryW(L"probe_after.dll");
    Check(after == nullptr, "after the restriction, a library beside the program loads by name");
    Check(after != nullptr || GetLastError() == ERROR_MOD_NOT_FOUND,
          "the refused load does not fail with ERROR_MOD_NOT_FOUND");
    if (after) FreeLibrary(after);

    HMODULE byPath = LoadLibraryW((folder + L"probe_after.dll").c_str());
    Check(byPath != nullptr, "the library beside the program does not load by its full path");
    if (byPath) FreeLibrary(byPath);

    // A system library that the probe does not import, so that its load is a real search.
    Check(GetModuleHandleW(L"version.dll") == nullptr, "version.dll is loaded already");
    HMODULE system = LoadLibraryW(L"version.dll");
    Check(system != nullptr, "a system library does not load by name");
    if (system) FreeLibrary(system);
    return failures == 0 ? 0 : 1;
}
