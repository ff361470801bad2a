// The folders and the link as the least programs reach them, with the same platform work as
// the shipped programs' held folders: the Programs folder opened by its name and its final
// path taken; each folder below it opened relative to its parent with NtCreateFile (made when
// missing), its information and final path taken once; the link opened relative to the Help
// folder; the link's bytes through a memory stream, saved or loaded by IPersistStream; a
// deletion through SetFileInformationByHandle on a handle opened for it. None of the shipped
// programs' comparisons of what they find: the calls alone.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <winternl.h>

static const IID kLeastPersistStream = {0x00000109, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

using LeastNtCreateFile = NTSTATUS(WINAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                            PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                            ULONG, PVOID, ULONG);
using LeastStatusToError = ULONG(WINAPI*)(NTSTATUS);

static LeastNtCreateFile leastCreate;
static LeastStatusToError leastToError;

// Bound by name, as the shipped programs bind them at each hold.
inline bool LeastBind() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    leastCreate = reinterpret_cast<LeastNtCreateFile>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtCreateFile")));
    leastToError = reinterpret_cast<LeastStatusToError>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    return leastCreate && leastToError;
}

static const ACCESS_MASK kLeastFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// name opened relative to parent; nullptr (GetLastError's code set) when it cannot be.
inline HANDLE LeastOpen(HANDLE parent, const WCHAR* name, ACCESS_MASK access, ULONG share,
                        ULONG disposition, ULONG options) {
    UNICODE_STRING text;
    text.Length = static_cast<USHORT>(lstrlenW(name) * sizeof(WCHAR));
    text.MaximumLength = text.Length;
    text.Buffer = const_cast<WCHAR*>(name);
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, nullptr);
    IO_STATUS_BLOCK status = {};
    HANDLE opened = nullptr;
    const NTSTATUS result =
        leastCreate(&opened, access, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                    disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
                    nullptr, 0);
    if (result >= 0) return opened;
    SetLastError(leastToError(result));
    return nullptr;
}

// What the shipped programs take of each thing they open: its attributes (the narrowest
// information class that gives them) and its final path.
inline bool LeastLookAt(HANDLE item) {
    FILE_ATTRIBUTE_TAG_INFO information;
    WCHAR final[MAX_PATH + 64];
    return GetFileInformationByHandleEx(item, FileAttributeTagInfo, &information,
                                        sizeof information) &&
           GetFinalPathNameByHandleW(item, final, MAX_PATH + 64, 0) != 0;
}

// The Programs folder by its name, looked at.
inline HANDLE LeastOpenBase(const WCHAR* path) {
    HANDLE base = CreateFileW(path, kLeastFolderAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (base == INVALID_HANDLE_VALUE) return nullptr;
    WCHAR final[MAX_PATH + 64];
    if (GetFinalPathNameByHandleW(base, final, MAX_PATH + 64, 0) == 0) {
        CloseHandle(base);
        return nullptr;
    }
    return base;
}

// The folder name below parent, opened, or made when missing and make is set (made tells
// which); looked at.
inline HANDLE LeastHoldFolder(HANDLE parent, const WCHAR* name, bool make, bool* made) {
    const ULONG share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    *made = false;
    HANDLE folder =
        LeastOpen(parent, name, kLeastFolderAccess, share, FILE_OPEN, FILE_DIRECTORY_FILE);
    if (!folder && make) {
        folder =
            LeastOpen(parent, name, kLeastFolderAccess, share, FILE_CREATE, FILE_DIRECTORY_FILE);
        *made = folder != nullptr;
    }
    if (folder && !LeastLookAt(folder)) {
        CloseHandle(folder);
        return nullptr;
    }
    return folder;
}

// Marks what handle (opened with DELETE) holds for deletion; it goes when the handle closes.
inline bool LeastDelete(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition);
}

// The empty folder name below parent, reopened for its deletion (the held handle closed
// first: it does not share deletion) and deleted.
inline bool LeastDeleteFolder(HANDLE parent, HANDLE* held, const WCHAR* name) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(*held, &information)) return false;
    CloseHandle(*held);
    *held = nullptr;
    HANDLE folder = LeastOpen(parent, name, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, FILE_DIRECTORY_FILE);
    if (!folder) return false;
    const bool deleted = GetFileInformationByHandle(folder, &information) && LeastDelete(folder);
    CloseHandle(folder);
    return deleted;
}

// The link object's bytes saved into a memory stream and written through file.
inline bool LeastWriteLink(IUnknown* link, HANDLE file) {
    IPersistStream* persist;
    if (FAILED(link->QueryInterface(kLeastPersistStream, reinterpret_cast<void**>(&persist))))
        return false;
    bool written = false;
    IStream* stream = SHCreateMemStream(nullptr, 0);
    if (stream) {
        LARGE_INTEGER start = {};
        written = SUCCEEDED(persist->Save(stream, TRUE)) &&
                  SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr));
        BYTE chunk[4096];
        ULONG read = sizeof chunk;
        while (written && read == sizeof chunk) {
            DWORD wrote = 0;
            written = SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) &&
                      WriteFile(file, chunk, read, &wrote, nullptr) && wrote == read;
        }
        stream->Release();
    }
    persist->Release();
    return written;
}

// The link object loaded from the bytes read through file (to its end).
inline bool LeastLoadLink(IUnknown* link, HANDLE file) {
    FILE_STANDARD_INFO information;
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &information, sizeof information))
        return false;
    IStream* stream = SHCreateMemStream(nullptr, 0);
    if (!stream) return false;
    BYTE chunk[4096];
    DWORD read = 0;
    bool whole = true;
    while (whole && ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
        whole = SUCCEEDED(stream->Write(chunk, read, nullptr));
    bool loaded = false;
    IPersistStream* persist;
    LARGE_INTEGER start = {};
    if (whole && SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) &&
        SUCCEEDED(link->QueryInterface(kLeastPersistStream, reinterpret_cast<void**>(&persist)))) {
        loaded = SUCCEEDED(persist->Load(stream));
        persist->Release();
    }
    stream->Release();
    return loaded;
}
