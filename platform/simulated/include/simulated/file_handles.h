// Work through opened handles: ntdll's open relative to a folder handle, the information set
// through a handle (its deletion, its attributes), hard links, renames, and the shell's memory
// streams with the link object's IPersistStream.
//
// Sharing follows Windows: an open, a DeleteFileW, a RemoveDirectoryW, a MoveFileExW (which
// need delete access) and IPersistFile::Load (read access) fail with ERROR_SHARING_VIOLATION
// (0x80070020 from Load) where a handle open on the item does not share that access.
// Accounts: "com_ref" for the streams, as for every simulated object.
#pragma once

#include <string_view>

#include "simulated/com.h"
#include "simulated/files.h"
#include "simulated/registry.h"  // FILETIME
#include "simulated/security.h"  // DELETE, SYNCHRONIZE, ACCESS_MASK
#include "simulated/types.h"

#define FILE_READ_DATA 0x0001
#define FILE_LIST_DIRECTORY 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_TRAVERSE 0x0020
#define FILE_WRITE_ATTRIBUTES 0x0100

// --- ntdll's file opens ---------------------------------------------------------------------
// Bound by name from ntdll (GetModuleHandleW, GetProcAddress), as on Windows, where a program
// that imports nothing of ntdll calls it so.
using NTSTATUS = LONG;
#define NT_SUCCESS(status) (static_cast<NTSTATUS>(status) >= 0)
#define STATUS_SUCCESS (static_cast<NTSTATUS>(0x00000000))
#define STATUS_INVALID_HANDLE (static_cast<NTSTATUS>(0xC0000008u))
#define STATUS_INVALID_PARAMETER (static_cast<NTSTATUS>(0xC000000Du))
#define STATUS_ACCESS_DENIED (static_cast<NTSTATUS>(0xC0000022u))
#define STATUS_OBJECT_NAME_INVALID (static_cast<NTSTATUS>(0xC0000033u))
#define STATUS_OBJECT_NAME_NOT_FOUND (static_cast<NTSTATUS>(0xC0000034u))
#define STATUS_OBJECT_NAME_COLLISION (static_cast<NTSTATUS>(0xC0000035u))
#define STATUS_OBJECT_PATH_NOT_FOUND (static_cast<NTSTATUS>(0xC000003Au))
#define STATUS_SHARING_VIOLATION (static_cast<NTSTATUS>(0xC0000043u))
#define STATUS_DELETE_PENDING (static_cast<NTSTATUS>(0xC0000056u))
#define STATUS_FILE_IS_A_DIRECTORY (static_cast<NTSTATUS>(0xC00000BAu))
#define STATUS_NOT_A_DIRECTORY (static_cast<NTSTATUS>(0xC0000103u))
#define STATUS_DIRECTORY_NOT_EMPTY (static_cast<NTSTATUS>(0xC0000101u))
#define STATUS_CANNOT_DELETE (static_cast<NTSTATUS>(0xC0000121u))

struct UNICODE_STRING {
    USHORT Length;         // in bytes, without a terminator
    USHORT MaximumLength;  // in bytes
    PWSTR Buffer;
};
using PUNICODE_STRING = UNICODE_STRING*;
struct OBJECT_ATTRIBUTES {
    ULONG Length;
    HANDLE RootDirectory;
    PUNICODE_STRING ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor;
    PVOID SecurityQualityOfService;
};
using POBJECT_ATTRIBUTES = OBJECT_ATTRIBUTES*;
#define OBJ_CASE_INSENSITIVE 0x00000040L
#define InitializeObjectAttributes(p, n, a, r, s) \
    {                                             \
        (p)->Length = sizeof(OBJECT_ATTRIBUTES);  \
        (p)->RootDirectory = r;                   \
        (p)->Attributes = a;                      \
        (p)->ObjectName = n;                      \
        (p)->SecurityDescriptor = s;              \
        (p)->SecurityQualityOfService = nullptr;  \
    }
struct IO_STATUS_BLOCK {
    NTSTATUS Status;
    ULONG_PTR Information;
};
using PIO_STATUS_BLOCK = IO_STATUS_BLOCK*;
union LARGE_INTEGER {
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;
union ULARGE_INTEGER {
    ULONGLONG QuadPart;
};

#define FILE_OPEN 0x00000001
#define FILE_CREATE 0x00000002
#define FILE_DIRECTORY_FILE 0x00000001
#define FILE_SYNCHRONOUS_IO_NONALERT 0x00000020
#define FILE_NON_DIRECTORY_FILE 0x00000040
#define FILE_OPEN_REPARSE_POINT 0x00200000

// Exported by ntdll (bound with GetProcAddress), with Windows' signatures:
// NTSTATUS NtCreateFile(PHANDLE file, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes,
//     PIO_STATUS_BLOCK status, PLARGE_INTEGER allocation, ULONG fileAttributes, ULONG share,
//     ULONG disposition, ULONG options, PVOID ea, ULONG eaLength)
// opens the item of ObjectName relative to RootDirectory (a directory opened with
// FILE_FLAG_BACKUP_SEMANTICS or by this call): one component, as the library gives it (there
// is no open by a full path here). The open stays in the directory the handle holds, wherever
// that now lies. Dispositions FILE_OPEN and FILE_CREATE (a directory with FILE_DIRECTORY_FILE);
// a reparse point is opened itself under FILE_OPEN_REPARSE_POINT and followed without it; names
// match without regard to case under OBJ_CASE_INSENSITIVE. Failable as "NtCreateFile" (an
// injected Win32 error gives its status, others STATUS_UNSUCCESSFUL).
// ULONG RtlNtStatusToDosError(NTSTATUS status) gives the Win32 error of the statuses above as
// ntdll maps them (STATUS_UNSUCCESSFUL and the rest: ERROR_GEN_FAILURE).

// --- information through a handle ----------------------------------------------------------
enum FILE_INFO_BY_HANDLE_CLASS {
    FileBasicInfo = 0,
    FileStandardInfo = 1,
    FileDispositionInfo = 4,
    FileAttributeTagInfo = 9,
};
struct FILE_BASIC_INFO {
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    DWORD FileAttributes;  // 0 leaves them as they are
};
struct FILE_STANDARD_INFO {
    LARGE_INTEGER AllocationSize;
    LARGE_INTEGER EndOfFile;
    DWORD NumberOfLinks;
    BOOLEAN DeletePending;
    BOOLEAN Directory;
};
struct FILE_ATTRIBUTE_TAG_INFO {
    DWORD FileAttributes;
    DWORD ReparseTag;
};
struct FILE_DISPOSITION_INFO {
    BOOLEAN DeleteFile;
};
// FileDispositionInfo needs a handle opened with DELETE: the item goes when the handle is
// closed (on Windows: its last handle); a read-only file refuses (ERROR_ACCESS_DENIED)
// and a directory that holds anything too (ERROR_DIR_NOT_EMPTY). FileBasicInfo needs
// FILE_WRITE_ATTRIBUTES and sets the attributes (the times are not kept).
BOOL WINAPI SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                       DWORD size);
// FileBasicInfo, FileStandardInfo and FileAttributeTagInfo of the open item, as
// GetFileInformationByHandle gives its attributes, size and names; the reparse tag is
// IO_REPARSE_TAG_MOUNT_POINT for a directory link and IO_REPARSE_TAG_SYMLINK for a file link,
// 0 for no reparse point. Another class gives ERROR_INVALID_PARAMETER, a size too small
// ERROR_BAD_LENGTH.
#define IO_REPARSE_TAG_MOUNT_POINT 0xA0000003L
#define IO_REPARSE_TAG_SYMLINK 0xA000000CL
BOOL WINAPI GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                         DWORD size);

// A second name for an existing file (not a directory): both names then show one content.
BOOL WINAPI CreateHardLinkW(LPCWSTR link, LPCWSTR existing, LPSECURITY_ATTRIBUTES security);

// A rename; a reparse point is renamed itself. Without MOVEFILE_REPLACE_EXISTING an existing
// target fails with ERROR_ALREADY_EXISTS.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR renamed, DWORD flags);

// --- memory streams -------------------------------------------------------------------------
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
extern const IID IID_IStream;
extern const IID IID_IPersistStream;
// The methods of ISequentialStream and IStream the library uses, in Windows' order up to them.
struct IStream : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) = 0;
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                           ULARGE_INTEGER* position) = 0;
};
// shlwapi's stream over a copy of the bytes given (none: an empty one); null when it cannot
// be made. Failable as "SHCreateMemStream"; its methods as "IStream::<method>".
IStream* WINAPI SHCreateMemStream(const BYTE* bytes, UINT size);

namespace sim::fs {
// The content of the hard links of one file: how many names it has.
DWORD NameCount(std::u16string_view path);
// A rename that another process would make without Windows' sharing rules (as a host swap
// does under Wine): handles open on the item keep it, wherever it then lies.
bool RenameIgnoringSharing(std::u16string_view from, std::u16string_view to);
}  // namespace sim::fs
