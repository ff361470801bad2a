#include "InstallSupportProgramInterface/held_folders.h"

#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/reparse_points.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupportPrivate/file_errors.h"
#include "InstallSupportPrivate/handle_information.h"

namespace {

using NtCreateFileFunction = NTSTATUS(WINAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                               PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG,
                                               ULONG, ULONG, PVOID, ULONG);
using NtStatusToErrorFunction = ULONG(WINAPI*)(NTSTATUS);

// ntdll is mapped into every process: binding by name loads nothing. Bound once by each set of
// held folders, not once per process, so that every run makes the same calls.
FARPROC NtFunction(OperationRun& run, const char* name) {
    HMODULE ntdll = GetModuleHandleW(TEXT("ntdll.dll"));
    FARPROC address = ntdll ? GetProcAddress(ntdll, name) : nullptr;
    if (!address) run.ReportLastError("GetProcAddress");
    return address;
}

// Through void (*)(): a cast between unrelated function types, made explicit.
template <class Function>
Function AsFunction(FARPROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The status of an open of a folder as a file (FILE_NON_DIRECTORY_FILE), which its Win32
// code, ERROR_ACCESS_DENIED, does not tell from a refusal.
constexpr NTSTATUS kFileIsADirectory = static_cast<NTSTATUS>(0xC00000BAu);

// Opens name (count characters) relative to the folder, never following a reparse point;
// GetLastError's code on failure, and the status itself in failure when asked.
HANDLE OpenRelative(FARPROC createFile, FARPROC statusToError, HANDLE folder, const WCHAR* name,
                    std::size_t count, ACCESS_MASK access, ULONG share, ULONG disposition,
                    ULONG options, NTSTATUS* failure = nullptr) {
    const auto create = AsFunction<NtCreateFileFunction>(createFile);
    const auto toError = AsFunction<NtStatusToErrorFunction>(statusToError);
    UNICODE_STRING text;
    text.Length = static_cast<USHORT>(count * sizeof(WCHAR));
    text.MaximumLength = text.Length;
    text.Buffer = const_cast<WCHAR*>(name);
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK status = {};
    HANDLE opened = nullptr;
    const NTSTATUS result =
        create(&opened, access, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL, share,
               disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT,
               nullptr, 0);
    if (NT_SUCCESS(result)) return opened;
    if (failure) *failure = result;
    SetLastError(toError(result));
    return nullptr;
}

// Judges an item opened relative to a folder whose final path is folderFinal: a directory or
// not as asked, no reparse point, and its final path folderFinal, a backslash and its name.
// Its final path is given back for what is opened below it.
Held JudgeOpened(OperationRun& run, HANDLE item, bool directory, const WCHAR* folderFinal,
                 const WCHAR* name, std::size_t count, const WCHAR* path, OwnedString* final) {
    DWORD attributes = 0;
    if (!ReadHandleAttributes(item, attributes)) {
        run.ReportLastError("GetFileInformationByHandleEx", path);
        return Held::Failed;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        run.ReportPath(OperationEvent::ReparsePointRefused, path);
        return Held::Refused;
    }
    if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) return Held::Missing;
    OwnedString itemFinal(TakeFinalPath(run, item, path));
    if (!itemFinal.get()) return Held::Failed;
    const std::size_t folderLength = TextLength(folderFinal);
    const WCHAR* rest = itemFinal.get() + folderLength;
    const bool here = TextLength(itemFinal.get()) == folderLength + 1 + count &&
                      CompareStringOrdinal(itemFinal.get(), static_cast<int>(folderLength),
                                           folderFinal, -1, TRUE) == CSTR_EQUAL &&
                      rest[0] == '\\' &&
                      CompareStringOrdinal(rest + 1, static_cast<int>(count), name,
                                           static_cast<int>(count), TRUE) == CSTR_EQUAL;
    if (!here) {
        OperationReport report{OperationEvent::ReparsePointRefused, path};
        report.leadsTo = itemFinal.get();
        run.ReportOperation(report);
        return Held::Refused;
    }
    if (final) *final = static_cast<OwnedString&&>(itemFinal);
    return Held::Done;
}

// The opened file or folder goes when its handle is closed; reported when it cannot.
bool MarkForDeletion(OperationRun& run, HANDLE item, const WCHAR* path) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (SetFileInformationByHandle(item, FileDispositionInfo, &disposition, sizeof disposition))
        return true;
    run.ReportLastError("SetFileInformationByHandle", path);
    return false;
}

// Calls attempt, and again after each interval while it finds the item Busy, as many times
// as patience allows.
template <class Attempt>
Held WithPatience(const Patience& patience, Attempt attempt) {
    Held result = attempt();
    for (int retry = 0; result == Held::Busy && retry < patience.retries; ++retry) {
        Sleep(patience.interval);
        result = attempt();
    }
    return result;
}

constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

}  // namespace

Held HeldFolders::Hold(const WCHAR* base, const WCHAR* path, bool create) {
    while (depth_ > 0) ReleaseInnermost();
    handles_[0].reset();
    finals_[0].reset();
    const std::size_t baseLength = TextLength(base);
    ends_[0] = baseLength;
    Aim(path);
    if (!create_) {
        create_ = NtFunction(run_, "NtCreateFile");
        toError_ = create_ ? NtFunction(run_, "RtlNtStatusToDosError") : nullptr;
    }
    if (!create_ || !toError_) return Held::Failed;

    // The base by its name; deletion is not shared, so that on Windows it stays where it is.
    handles_[0].reset(
        CreateFileW(base, kFolderAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handles_[0]) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) return Held::Busy;
        run_.ReportLastError("CreateFileW", base);
        return Held::Failed;
    }
    finals_[0] = TakeFinalPath(run_, handles_[0].get(), base);
    if (!finals_[0].get()) {
        // A base not judged holds nothing: a later HoldMore starts again from it.
        handles_[0].reset();
        return Held::Failed;
    }
    return HoldRest(create);
}

Held HeldFolders::HoldMore(const WCHAR* base, const WCHAR* path, bool create) {
    if (!handles_[0] || !Continues(path)) return Hold(base, path, create);
    Aim(path);
    return HoldRest(create);
}

bool HeldFolders::Continues(const WCHAR* path) const {
    const std::size_t end = ends_[depth_];
    const WCHAR* held = path_.get();
    for (std::size_t i = 0; i < end; ++i)
        if (path[i] != held[i]) return false;  // a shorter path differs at its terminator
    return path[end] == 0 || path[end] == '\\' || (end > 0 && path[end - 1] == '\\');
}

void HeldFolders::Aim(const WCHAR* path) {
    full_ = JoinTexts({path});
    path_ = JoinTexts({path});
    path_.get()[ends_[depth_]] = 0;
}

Held HeldFolders::HoldRest(bool create) {
    const WCHAR* text = full_.get();
    const std::size_t length = TextLength(text);
    std::size_t start = ends_[depth_];
    while (start < length) {
        while (start < length && text[start] == '\\') ++start;
        std::size_t end = start;
        while (end < length && text[end] != '\\') ++end;
        if (end == start) break;
        const Held held = HoldBelow(text + start, end, create);
        if (held != Held::Done) return held;
        start = end;
    }
    return Held::Done;
}

Held HeldFolders::HoldBelow(const WCHAR* name, std::size_t end, bool create) {
    if (depth_ == kMostFolders) {
        SetLastError(ERROR_BAD_PATHNAME);
        run_.ReportLastError("NtCreateFile", full_.get());
        return Held::Failed;
    }
    // The path up to this folder, for the trace.
    for (std::size_t i = ends_[depth_]; i < end; ++i) path_.get()[i] = full_.get()[i];
    path_.get()[end] = 0;
    const WCHAR* folderPath = path_.get();
    const std::size_t count = end - static_cast<std::size_t>(name - full_.get());
    const ACCESS_MASK access = kFolderAccess;
    const ULONG share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE parent = handles_[depth_].get();
    bool made = false, taken = false;
    OwnedHandle folder(OpenRelative(create_, toError_, parent, name, count, access, share,
                                    FILE_OPEN, FILE_DIRECTORY_FILE));
    if (!folder && IsMissingError(GetLastError()) && create) {
        folder.reset(OpenRelative(create_, toError_, parent, name, count, access, share,
                                  FILE_CREATE, FILE_DIRECTORY_FILE));
        made = static_cast<bool>(folder);
        // Another process made it first: it is opened and judged as one that was there.
        taken = !folder && GetLastError() == ERROR_ALREADY_EXISTS;
        if (taken)
            folder.reset(OpenRelative(create_, toError_, parent, name, count, access, share,
                                      FILE_OPEN, FILE_DIRECTORY_FILE));
    }
    if (!folder) {
        const DWORD error = GetLastError();
        path_.get()[ends_[depth_]] = 0;
        // A name that cannot be opened and cannot be made is held by what cannot be seen: under
        // Wine a symbolic link that leads nowhere.
        if (taken && IsMissingError(error)) {
            run_.ReportPath(OperationEvent::ReparsePointRefused, folderPath);
            return Held::Refused;
        }
        if (IsMissingError(error)) return Held::Missing;
        if (error == ERROR_SHARING_VIOLATION) return Held::Busy;
        // A file of the folder's name: no folder there.
        if (error == ERROR_DIRECTORY) {
            if (!create) return Held::Missing;
            run_.ReportLastError("CreateDirectoryW", folderPath);
            return Held::Failed;
        }
        run_.ReportLastError("NtCreateFile", folderPath);
        return Held::Failed;
    }
    if (made) run_.ReportFolder(OperationEvent::FolderCreated, folderPath);
    OwnedString final;
    const Held judged = JudgeOpened(run_, folder.get(), true, finals_[depth_].get(), name, count,
                                    folderPath, &final);
    if (judged != Held::Done) {
        path_.get()[ends_[depth_]] = 0;
        return judged;
    }
    ++depth_;
    handles_[depth_] = static_cast<OwnedHandle&&>(folder);
    finals_[depth_] = static_cast<OwnedString&&>(final);
    ends_[depth_] = end;
    return Held::Done;
}

Held HeldFolders::OpenFile(const WCHAR* name, HeldFileOpen how, OwnedHandle& file) const {
    file.reset();
    OwnedString path(JoinTexts({path_, TEXT("\\"), name}));
    const std::size_t count = TextLength(name);
    const bool existing = how == HeldFileOpen::ExistingToJudge;
    const ACCESS_MASK access =
        existing ? GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES : GENERIC_WRITE | DELETE;
    NTSTATUS failure = 0;
    file.reset(OpenRelative(create_, toError_, Innermost(), name, count, access,
                            existing ? FILE_SHARE_READ : 0, existing ? FILE_OPEN : FILE_CREATE,
                            FILE_NON_DIRECTORY_FILE, &failure));
    if (!file) {
        // A folder of the file's name holds no file.
        if (existing && failure == kFileIsADirectory) return Held::Missing;
        const DWORD error = GetLastError();
        if (IsMissingError(error)) return Held::Missing;
        if (error == ERROR_SHARING_VIOLATION) return Held::Busy;
        // The name was free a moment ago, or is taken by what cannot be seen (under Wine a
        // symbolic link that leads nowhere, which an open by name would create): refused.
        if (!existing && error == ERROR_ALREADY_EXISTS) {
            run_.ReportPath(OperationEvent::ReparsePointRefused, path.get());
            return Held::Refused;
        }
        run_.ReportLastError("NtCreateFile", path.get());
        return Held::Failed;
    }
    const Held judged = JudgeOpened(run_, file.get(), false, finals_[depth_].get(), name, count,
                                    path.get(), nullptr);
    if (judged != Held::Done) {
        // A file made here and judged elsewhere (a link that the open followed) goes again.
        if (!existing) DeleteThroughHandle(run_, file.get(), path.get());
        file.reset();
    }
    return judged;
}

bool HeldFolders::RemoveInnermost() {
    if (depth_ == 0) return false;
    // The folder is held without delete access: Wine lists a folder (FindFirstFileW, and the
    // shell through it) sharing no deletion, so a folder held for deletion could not be listed
    // (measured: ERROR_SHARING_VIOLATION). It is opened for its deletion only now, relative to
    // the folder above it, which stays held, and must be the very folder held (its volume and
    // file index): one put in its place meanwhile is refused.
    BY_HANDLE_FILE_INFORMATION held;
    OwnedString path(JoinTexts({path_}));
    if (!GetFileInformationByHandle(Innermost(), &held)) {
        run_.ReportLastError("GetFileInformationByHandle", path.get());
        return false;
    }
    std::size_t start = ends_[depth_ - 1];
    while (full_.get()[start] == '\\') ++start;
    const std::size_t count = ends_[depth_] - start;
    ReleaseInnermost();
    OwnedHandle folder(OpenRelative(create_, toError_, Innermost(), full_.get() + start, count,
                                    DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                                    FILE_DIRECTORY_FILE));
    if (!folder) {
        run_.ReportLastError("NtCreateFile", path.get());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION opened;
    if (!GetFileInformationByHandle(folder.get(), &opened)) {
        run_.ReportLastError("GetFileInformationByHandle", path.get());
        return false;
    }
    if ((opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        opened.dwVolumeSerialNumber != held.dwVolumeSerialNumber ||
        opened.nFileIndexHigh != held.nFileIndexHigh ||
        opened.nFileIndexLow != held.nFileIndexLow) {
        run_.ReportPath(OperationEvent::ReparsePointRefused, path.get());
        return false;
    }
    return MarkForDeletion(run_, folder.get(), path.get());  // the folder goes with its handle
}

void HeldFolders::ReleaseInnermost() {
    if (depth_ == 0) return;
    handles_[depth_].reset();
    finals_[depth_].reset();
    --depth_;
    path_.get()[ends_[depth_]] = 0;
}

bool DeleteThroughHandle(OperationRun& run, HANDLE file, const WCHAR* path) {
    DWORD attributes = 0;
    if (!ReadHandleAttributes(file, attributes)) {
        run.ReportLastError("GetFileInformationByHandleEx", path);
        return false;
    }
    // A read-only file refuses its deletion; the attribute goes first, through the same handle.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic = {};
        const DWORD others = attributes & ~FILE_ATTRIBUTE_READONLY;
        basic.FileAttributes = others ? others : FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
            run.ReportLastError("SetFileInformationByHandle", path);
            return false;
        }
    }
    return MarkForDeletion(run, file, path);
}

namespace {

// A hold tried again while it is Busy; a Busy at the end is reported.
template <class Attempt>
Held HeldWithPatience(HeldFolders& held, const WCHAR* path, const Patience& patience,
                      Attempt attempt) {
    const Held result = WithPatience(patience, attempt);
    if (result == Held::Busy) {
        SetLastError(ERROR_SHARING_VIOLATION);
        held.Run().ReportLastError("NtCreateFile", path);
    }
    return result;
}

}  // namespace

Held HoldWithPatience(HeldFolders& held, const WCHAR* base, const WCHAR* path, bool create,
                      const Patience& patience) {
    return HeldWithPatience(held, path, patience, [&] { return held.Hold(base, path, create); });
}

Held HoldMoreWithPatience(HeldFolders& held, const WCHAR* base, const WCHAR* path,
                          const Patience& patience) {
    return HeldWithPatience(held, path, patience, [&] { return held.HoldMore(base, path, false); });
}

Held OpenFileWithPatience(const HeldFolders& held, const WCHAR* name, HeldFileOpen how,
                          OwnedHandle& file, const Patience& patience) {
    const Held result = WithPatience(patience, [&] { return held.OpenFile(name, how, file); });
    if (result == Held::Busy && how == HeldFileOpen::NewToWrite) {
        OwnedString path(JoinTexts({held.InnermostPath(), TEXT("\\"), name}));
        SetLastError(ERROR_SHARING_VIOLATION);
        held.Run().ReportLastError("NtCreateFile", path.get());
    }
    return result;
}

OwnedString SplitFileName(const WCHAR* path, const WCHAR*& name) {
    std::size_t last = TextLength(path);
    while (last > 0 && path[last - 1] != '\\') --last;
    name = path + last;
    OwnedString folder(JoinTexts({path}));
    if (last > 0) folder.get()[last - 1] = 0;
    return folder;
}
