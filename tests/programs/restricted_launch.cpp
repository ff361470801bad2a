// restricted_launch.exe COMMAND-LINE...: runs the command line as a standard user would run
// it: the process with this program's own token less BUILTIN\Administrators (kept for denial
// only), started through CreateProcessAsUserW. Waits for it and exits with its exit status;
// with 200 and up when it could not be started (the failing step is printed).
#include <windows.h>

#include <cstdio>

namespace {

int Fail(const char* step, int status) {
    std::fprintf(stderr, "restricted_launch: %s failed, error %lu\n", step, GetLastError());
    return status;
}

// The command line after this program's own name, as it was given.
wchar_t* ChildCommandLine() {
    wchar_t* line = GetCommandLineW();
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
        if (*line == L'"') quoted = !quoted;
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

}  // namespace

int main() {
    wchar_t* command = ChildCommandLine();
    if (!*command) {
        std::fprintf(stderr, "usage: restricted_launch COMMAND-LINE...\n");
        return 200;
    }
    HANDLE process = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY |
                              TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID,
                          &process))
        return Fail("OpenProcessToken", 201);

    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &administrators))
        return Fail("AllocateAndInitializeSid", 202);
    SID_AND_ATTRIBUTES disable = {administrators, 0};
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(process, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted))
        return Fail("CreateRestrictedToken", 203);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessAsUserW(restricted, nullptr, command, nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &child))
        return Fail("CreateProcessAsUserW", 204);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    if (!GetExitCodeProcess(child.hProcess, &status)) return Fail("GetExitCodeProcess", 205);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(restricted);
    FreeSid(administrators);
    CloseHandle(process);
    return static_cast<int>(status);
}
