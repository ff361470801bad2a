#include "InstallSupport/file_contents.h"

#include "InstallSupportProgramInterface/file_reading.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupport/string_buffers.h"

// msvcrt's own file status, called directly: mingw-w64's _wstat is a wrapper that drops a
// trailing separator first, and so reports C:\dir\ as existing where msvcrt does not.
int FileExists(const WCHAR* path) {
    struct _stat64 status;
    return _wstat64(path, &status) == 0 ? 1 : 0;
}

namespace {

// ReadFileWhole, its failures and the file it created told to run.
int ReadNamedFile(OperationRun& run, const WCHAR* path, char*& contents) {
    // Shared for reading, writing and deletion: a file that another process holds open for
    // writing (an installer updating it, say) is still read.
    OwnedHandle file(CreateFileW(path, GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        run.ReportLastError("CreateFileW", path);
        return 0;
    }
    // OPEN_ALWAYS creates a missing file, and says so by not reporting that it existed.
    if (GetLastError() != ERROR_ALREADY_EXISTS) run.ReportPath(OperationEvent::FileCreated, path);

    const char* call = nullptr;
    const DWORD error = ReadOpenFile(file.get(), contents, call);
    if (error == ERROR_SUCCESS) return 1;
    SetLastError(error);
    run.ReportLastError(call, path);
    return 0;
}

}  // namespace

int ReadFileWhole(const WCHAR* path, char*& contents) {
    OperationRun silent;
    return ReadNamedFile(silent, path, contents);
}

DWORD ReadOpenFile(HANDLE file, char*& contents, const char*& call) {
    call = nullptr;
    DWORD error = ERROR_SUCCESS;
    // A size that cannot be taken (the call failed, or the file is past 4 GiB) reads as a
    // failed read of nothing: allocating what the failure value says would be 4 GiB.
    SetLastError(ERROR_SUCCESS);
    DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
    // INVALID_SET_FILE_POINTER with ERROR_SUCCESS is the true size of a file of 4 GiB less one
    // byte, and is read as that size.
    if (size == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
        error = GetLastError();
        call = "SetFilePointer";
        size = 0;
    }
    // A failed return to the start would leave the reads at the end: the file would read as
    // empty, a file of no values, rather than as the failed read it is.
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        error == ERROR_SUCCESS) {
        error = GetLastError();
        call = "SetFilePointer";
        size = 0;
    }

    contents = AllocateBytes(static_cast<std::size_t>(size) + 1);
    DWORD got = 0;
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(file, contents + got, size - got, &read, nullptr)) {
            error = GetLastError();
            call = "ReadFile";
            break;
        }
        if (read == 0) break;  // the file has become shorter
        got += read;
    }
    contents[got] = 0;
    return error;
}
