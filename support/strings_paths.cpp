#include "support/strings_paths.h"

#include <cstdarg>

#include "support/internal/holders.h"
#include "support/internal/operation_events.h"
#include "support/internal/owned_text.h"
#include "support/internal/text.h"

namespace {

// The program's path, as GetModuleFileNameW gives it into 520 characters.
constexpr DWORD kProgramPathCapacity = 520;

void* Allocate(std::size_t bytes) {
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes ? bytes : 1);
    if (!block) ExitProcess(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

// The program's path into the caller's buffer under the size-query convention; the empty
// text when the platform cannot give it.
int DeliverProgramPath(WCHAR* buffer, int capacity) {
    OwnedString path(TakeProgramPath());
    return DeliverText(path ? path.get() : TEXT(""), buffer, capacity);
}

}  // namespace

OwnedString TakeProgramPath() {
    OwnedString path(AllocateString(kProgramPathCapacity));
    const DWORD length = GetModuleFileNameW(nullptr, path.get(), kProgramPathCapacity);
    if (length == 0 || length >= kProgramPathCapacity) return OwnedString();
    return path;
}

WCHAR* AllocateString(std::size_t capacity) {
    auto* text = static_cast<WCHAR*>(Allocate((capacity ? capacity : 1) * sizeof(WCHAR)));
    text[0] = 0;
    return text;
}

char* AllocateBytes(std::size_t count) { return static_cast<char*>(Allocate(count)); }

std::size_t StringCapacity(const WCHAR* buffer) {
    return HeapSize(GetProcessHeap(), 0, buffer) / sizeof(WCHAR);
}

void ReleaseString(WCHAR*& text) {
    if (!text) return;
    HeapFree(GetProcessHeap(), 0, text);
    text = nullptr;
}

void ReleaseBytes(char*& bytes) {
    if (!bytes) return;
    HeapFree(GetProcessHeap(), 0, bytes);
    bytes = nullptr;
}

WCHAR* JoinStrings(unsigned count, ...) {
    std::va_list strings;
    va_start(strings, count);
    std::size_t total = 0;
    for (unsigned i = 0; i < count; ++i) total += TextLength(va_arg(strings, const WCHAR*));
    va_end(strings);

    WCHAR* joined = AllocateString(total + 1);
    WCHAR* end = joined;
    va_start(strings, count);
    for (unsigned i = 0; i < count; ++i) {
        const WCHAR* text = va_arg(strings, const WCHAR*);
        std::size_t length = TextLength(text);
        WideTraits::copy(end, text, length);
        end += length;
    }
    va_end(strings);
    *end = 0;
    return joined;
}

int StripLastComponent(WCHAR* path) {
    PathRemoveBackslashW(path);
    WideView text(path);
    std::size_t last = text.rfind(WCHAR('\\'));
    if (last == WideView::npos) return 0;
    path[last + 1] = 0;
    return 1;
}

namespace {

// The parents first, then the directory. An observer hears of every directory created (by
// its path without a trailing separator) and of the failure to create the deepest one, for
// which the failures of its parents are the reason; an existing directory is no failure.
void CreateDirectoryAndParents(const WCHAR* path, bool deepest) {
    OwnedString parent(JoinTexts({path}));
    StripLastComponent(parent.get());
    if (WideView(parent.get()) != WideView(path)) CreateDirectoryAndParents(parent.get(), false);
    if (CreateDirectoryW(path, nullptr)) {
        ReportFolder(OperationEvent::FolderCreated, path);
    } else if (deepest && GetLastError() != ERROR_ALREADY_EXISTS) {
        ReportLastError("CreateDirectoryW");
    }
}

}  // namespace

int CreateDirectoryChain(const WCHAR* path) {
    CreateDirectoryAndParents(path, true);
    return 0;
}

// msvcrt's own file status, called directly: mingw-w64's _wstat is a wrapper that drops a
// trailing separator first, and so reports C:\dir\ as existing where msvcrt does not.
int FileExists(const WCHAR* path) {
    struct _stat64 status;
    return _wstat64(path, &status) == 0 ? 1 : 0;
}

int EnsureDirectory(const WCHAR* path) {
    if (FileExists(path)) return 1;
    return CreateDirectoryW(path, nullptr);
}

int ReadFileWhole(const WCHAR* path, char*& contents) {
    // Shared for reading, writing and deletion: a file that another process holds open for
    // writing (an installer updating it, say) is still read.
    OwnedHandle file(CreateFileW(path, GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ReportLastError("CreateFileW", path);
        return 0;
    }
    // OPEN_ALWAYS creates a missing file, and says so by not reporting that it existed.
    if (GetLastError() != ERROR_ALREADY_EXISTS) ReportPath(OperationEvent::FileCreated, path);

    // A size that cannot be taken (the call failed, or the file is past 4 GiB) reads as a
    // failed read of nothing: allocating what the failure value says would be 4 GiB.
    SetLastError(ERROR_SUCCESS);
    DWORD size = SetFilePointer(file.get(), 0, nullptr, FILE_END);
    // INVALID_SET_FILE_POINTER with ERROR_SUCCESS is the true size of a file of 4 GiB less one
    // byte, which the tests do not make.
    bool sized = !(size == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
    if (!sized) {
        ReportLastError("SetFilePointer", path);
        size = 0;
    }
    SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);

    contents = AllocateBytes(static_cast<std::size_t>(size) + 1);
    int result = sized ? 1 : 0;
    DWORD got = 0;
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(file.get(), contents + got, size - got, &read, nullptr)) {
            ReportLastError("ReadFile", path);
            result = 0;
            break;
        }
        if (read == 0) break;  // the file has become shorter
        got += read;
    }
    contents[got] = 0;
    return result;
}

int GetModulePath(WCHAR* buffer, int capacity) { return DeliverProgramPath(buffer, capacity); }

int GetInstallRoot(WCHAR* buffer, int capacity) {
    const int result = DeliverProgramPath(buffer, capacity);
    if (result != 0 || buffer[0] == 0) return result;  // no program path: no root either
    for (int pass = 0; pass < 5; ++pass) {
        StripLastComponent(buffer);
        PathRemoveBackslashW(buffer);
    }
    return 0;
}
