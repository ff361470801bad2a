/*
 * Carries out the testbed's calls on the real file system, registry and processes, on Windows or
 * under Wine. Nothing is reset between tests: each test or case that asks for a scratch folder
 * gets a new one, which Scratch makes on demand and JudgeMachine removes. Links are the part where
 * the two platforms part ways: OnWine chooses between the Windows calls and a shell command run on
 * the host, which needs Unix paths and reports its end through a marker file in the scratch
 * folder.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>

#include "testbed.h"

namespace fs = std::filesystem;

namespace testbed {
namespace {

// Empty means that the current test or case has not asked for a folder yet. Scratch fills it and
// JudgeMachine empties it.
WideString& CurrentScratch() {
    static WideString scratch;
    return scratch;
}

}  // namespace

WideString Scratch() {
    auto& scratch = CurrentScratch();
    if (scratch.empty()) {
        static int serial = 0;
        // The first folder of process 1234 is is-test-1234-1, the next is-test-1234-2. The process
        // id keeps test programs that run side by side apart; since Windows uses ids again, a
        // folder left by an earlier run may bear the name and is removed first.
        auto path =
            fs::temp_directory_path() / (L"is-test-" + std::to_wstring(GetCurrentProcessId()) +
                                         L"-" + std::to_wstring(++serial));
        fs::remove_all(path);
        fs::create_directories(path);
        scratch = path.wstring();
    }
    return scratch;
}

void WriteBytes(WideStringView path, std::string_view bytes) {
    fs::path file{WideString(path)};
    fs::create_directories(file.parent_path());
    // Binary mode keeps a "\n" from being written as "\r\n", so the file holds exactly the bytes
    // given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << Narrow(path);
}

std::optional<std::string> ReadBytes(WideStringView path) {
    std::ifstream in(fs::path{WideString(path)}, std::ios::binary);
    // A file that cannot be opened gives nullopt, an empty one an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(WideStringView path) {
    std::error_code error;
    // With an error code the call does not throw on a file system error; the answer is then false.
    return fs::exists(fs::path{WideString(path)}, error);
}

bool IsDirectory(WideStringView path) {
    std::error_code error;
    return fs::is_directory(fs::path{WideString(path)}, error);
}

void MakeDirectories(WideStringView path) { fs::create_directories(fs::path{WideString(path)}); }

void Remove(WideStringView path) {
    std::error_code error;
    fs::remove_all(fs::path{WideString(path)}, error);
}

std::vector<WideString> List(WideStringView directory) {
    std::vector<WideString> names;
    std::error_code error;
    // A missing directory sets the error and gives an iterator already at its end, so the list is
    // empty.
    for (const auto& entry : fs::directory_iterator(fs::path{WideString(directory)}, error))
        names.push_back(entry.path().filename().wstring());
    // The file system promises no order. This one goes by code unit, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The host's path of a path of the prefix, by Wine's own mapping; empty when there is none.
std::string UnixPath(WideStringView path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Looked up at run time, because only Wine's kernel32 exports it; linking to it would keep the
    // program from starting on Windows.
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* unix = toUnix(WideString(path).c_str());
    if (!unix) return {};
    std::string text = unix;
    // Wine allocates the text on the process heap, so it is copied first and then given back
    // there.
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

// Runs a shell command of the host with the arguments as $1, $2...: Wine starts a Unix
// program as it starts a Windows one, but gives no handle to wait on, so the command leaves a
// marker file when it is done, and that is waited for.
bool RunOnHost(const std::string& command, std::vector<std::string> arguments) {
    // A new number for each command, so that the marker of an earlier one is not taken for this
    // one's.
    static int serial = 0;
    const WideString marker = Scratch() + L"\\host-command-" + std::to_wstring(++serial);
    arguments.push_back(UnixPath(marker));
    if (arguments.back().empty()) return false;
    // The marker is the last argument, so its number is the argument count: with a target and a
    // link it is "$3". The ";" makes the marker whether or not the command succeeded, so true from
    // this function means that it ended.
    const std::string script = command + "; : > \"$" + std::to_string(arguments.size()) + "\"";
    auto quoted = [](const std::string& text) {
        std::wstring out = L" \"";
        for (wchar_t c : Wide(text)) {
            // The script has quotes of its own: "$1" goes into the command line as \"$1\" and
            // reaches the shell whole.
            if (c == L'"') out += L'\\';
            out += c;
        }
        return out + L"\"";
    };
    // The shell takes the first word after the script as $0, so the extra "sh" makes the arguments
    // start at $1.
    std::wstring commandLine = L"Z:\\bin\\sh" + quoted("-c") + quoted(script) + quoted("sh");
    for (const auto& argument : arguments) commandLine += quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(L"Z:\\bin\\sh", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return false;
    for (HANDLE handle : {started.hThread, started.hProcess})
        if (handle) CloseHandle(handle);
    // At most 200 waits of 50 ms, about 10 seconds.
    for (int waited = 0; waited < 200; ++waited) {
        if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(marker.c_str());
            return true;
        }
        Sleep(50);
    }
    return false;
}

}  // namespace

bool MakeLink(WideStringView path, WideStringView target, bool directory) {
    fs::create_directories(fs::path{WideString(path)}.parent_path());
    if (OnWine()) {
        const std::string unixPath = UnixPath(path), unixTarget = UnixPath(target);
        if (unixPath.empty() || unixTarget.empty()) return false;
        // ln takes the target first and the link second. Unix links have no folder or file kind,
        // so directory plays no part here.
        return RunOnHost("ln -s -- \"$1\" \"$2\"", {unixTarget, unixPath});
    }
    // Windows records the kind in the link and cannot learn it from a target that need not exist,
    // so the caller has to say.
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkW(WideString(path).c_str(), WideString(target).c_str(), flags);
}

void RemoveLink(WideStringView path) {
    if (OnWine()) {
        const std::string unixPath = UnixPath(path);
        // Without -r, rm takes away the link and does not go into the folder it leads to.
        if (!unixPath.empty()) RunOnHost("rm -f -- \"$1\"", {unixPath});
        return;
    }
    // Windows takes the link itself away, for a folder link and a file link alike.
    if (!RemoveDirectoryW(WideString(path).c_str())) DeleteFileW(WideString(path).c_str());
}

void CreateMachineKey(WideStringView path) {
    HKEY key = nullptr;
    // An existing key is simply opened, so creating it twice is fine.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, WideString(path).c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << Narrow(path);
    RegCloseKey(key);
}

void DeleteMachineKey(WideStringView path) {
    // RegDeleteKeyW refuses a key that has subkeys, so the tree goes first. Both results are
    // ignored, which lets a missing key pass.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, WideString(path).c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, WideString(path).c_str());
}

bool MachineKeyExists(WideStringView path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideString(path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The test runner places the test program five levels below this root.
WideString InstallRoot() {
    const char* root = std::getenv("TEST_INSTALL_ROOT");
    EXPECT_NE(root, nullptr) << "run the tests through tools/wine-run";
    // Without the variable the test has already failed, and the empty root spares Wide a null
    // pointer.
    return root ? Wide(root) : WideString();
}

// The tests' child program lies in the build tree, which Wine shows as drive Z:.
WideString ProgramThatEnds() {
    WideString path = L"Z:" + Wide(TEST_CHILD_PROGRAM);
    // The build gives a Unix path: /build/child becomes Z:\build\child.
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}
WideString ProgramThatEndsCommandLine() { return L"\"" + ProgramThatEnds() + L"\" exit 7"; }

// A copy of the tests' child program, which waits until it is ended when told "wait".
WideString InstallRunningProgram(const WideString& path) {
    fs::create_directories(fs::path{path}.parent_path());
    // TRUE makes the copy fail when the file exists, so a program already at the path is not
    // replaced and StartRunningProgram returns null.
    if (!CopyFileW(ProgramThatEnds().c_str(), path.c_str(), TRUE)) return {};
    return L"\"" + path + L"\" wait";
}

HMODULE StringModule() { return GetModuleHandleW(nullptr); }

// Wine's ntdll exports its version; Windows' does not.
bool OnWine() {
    // ntdll is loaded in every process, so its handle is there without loading it or freeing it
    // later.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void FreshMachine() {}

void JudgeMachine() {
    auto& scratch = CurrentScratch();
    if (!scratch.empty()) {
        std::error_code error;
        fs::remove_all(fs::path{scratch}, error);
        // Emptied even when the removal failed, so that the next test gets a folder with a new
        // number. A failed removal does not fail the test.
        scratch.clear();
    }
}

WideString Wide(std::string_view utf8) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    // Otherwise the first call counts the units and the second fills them; as the length is given,
    // no terminator is counted.
    if (utf8.empty()) return {};
    int count =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    WideString wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
    return wide;
}

std::string Narrow(WideStringView wide) {
    if (wide.empty()) return {};
    // Counted first because the lengths differ: "é" is one wide unit but two bytes.
    int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                        count, nullptr, nullptr);
    return narrow;
}

}  // namespace testbed
