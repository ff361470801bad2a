#include "InstallSupportProgramInterface/reparse_points.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportPrivate/file_errors.h"
#include "InstallSupportPrivate/handle_information.h"

namespace {

void RefuseReparsePoint(OperationRun& run, const WCHAR* component, const WCHAR* leadsTo = nullptr) {
    OperationReport report{OperationEvent::ReparsePointRefused, component};
    report.leadsTo = leadsTo;
    run.ReportOperation(report);
}

// What path names, opened as itself: a reparse point is not followed, and a folder opens as
// well as a file. Nothing is read or written through the handle.
HANDLE OpenItself(const WCHAR* path) {
    return CreateFileW(path, FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// Where an opened file or folder lies, by its final path against base's own.
enum class Place { Here, Elsewhere, Unknown };

// The opened item's final path is base's own followed by the rest of path: no link that the
// attributes did not show (a file link under Wine shows none) leads elsewhere. Unknown is
// reported; Elsewhere gives the final path in leadsTo, for the caller to report.
Place PlaceOf(OperationRun& run, HANDLE item, const WCHAR* base, const WCHAR* path,
              std::size_t baseLength, OwnedString& leadsTo) {
    OwnedHandle folder(OpenItself(base));
    if (!folder) {
        run.ReportLastError("CreateFileW", base);
        return Place::Unknown;
    }
    OwnedString itemPath(TakeFinalPath(run, item, path));
    OwnedString basePath(TakeFinalPath(run, folder.get(), base));
    if (!itemPath.get() || !basePath.get()) return Place::Unknown;
    OwnedString expected(JoinTexts({basePath, path + baseLength}));
    PathRemoveBackslashW(expected.get());  // a folder's path may be given with its separator
    const int order = CompareStringOrdinal(itemPath.get(), -1, expected.get(), -1, TRUE);
    if (order == CSTR_EQUAL) return Place::Here;
    // A comparison that failed tells nothing of where the item lies.
    if (order == 0) {
        run.ReportLastError("CompareStringOrdinal", path);
        return Place::Unknown;
    }
    leadsTo = static_cast<OwnedString&&>(itemPath);
    return Place::Elsewhere;
}

// What the walk below base found at path: nothing (a component missing), the item itself,
// lying where path says, or a refusal (a reparse point, a place elsewhere, or a check that
// failed; reported).
enum class Found { Nothing, Item, Refused };

Found LiesWhereItSays(OperationRun& run, const WCHAR* base, const WCHAR* path,
                      std::size_t baseLength) {
    OwnedHandle item(OpenItself(path));
    if (!item) {
        // Gone since it was looked at: nothing is there to lead anywhere.
        if (IsMissingError(GetLastError())) return Found::Nothing;
        run.ReportLastError("CreateFileW", path);
        return Found::Refused;
    }
    OwnedString leadsTo;
    const Place place = PlaceOf(run, item.get(), base, path, baseLength, leadsTo);
    if (place == Place::Elsewhere) RefuseReparsePoint(run, path, leadsTo.get());
    return place == Place::Here ? Found::Item : Found::Refused;
}

// What a step of the walk decided: go on, stop at a missing component, stop at a reparse
// point or at a failure (reported).
enum class Step { Next, StopAccepted, StopRefused, StopFailed };

// Calls step with each component of path below base, as the path up to and with it, from the
// top; empty components (doubled separators) are passed over.
template <class StepFunction>
Step WalkBelow(const WCHAR* base, const WCHAR* path, StepFunction step) {
    OwnedString walked(JoinTexts({path}));
    WCHAR* text = walked.get();
    const std::size_t length = TextLength(text);
    for (std::size_t end = TextLength(base) + 1; end <= length; ++end) {
        if ((end < length && text[end] != '\\') || text[end - 1] == '\\') continue;
        const WCHAR kept = text[end];
        text[end] = 0;
        const Step taken = step(static_cast<const WCHAR*>(text));
        if (taken != Step::Next) return taken;
        text[end] = kept;
    }
    return Step::Next;
}

// The component's own attributes, with a reparse point refused; INVALID_FILE_ATTRIBUTES
// for a component that cannot be looked at (the error is GetLastError's).
Step Judge(OperationRun& run, const WCHAR* component, DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (IsMissingError(GetLastError())) return Step::StopAccepted;
        run.ReportLastError("GetFileAttributesW", component);
        return Step::StopFailed;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RefuseReparsePoint(run, component);
        return Step::StopRefused;
    }
    return Step::Next;
}

// NoReparsePointBelow's walk, saying what it found.
Found FindBelow(OperationRun& run, const WCHAR* base, const WCHAR* path) {
    const Step walked = WalkBelow(base, path, [&run](const WCHAR* component) {
        return Judge(run, component, GetFileAttributesW(component));
    });
    if (walked == Step::StopRefused || walked == Step::StopFailed) return Found::Refused;
    // A missing component: nothing below it exists, nor does the path.
    if (walked == Step::StopAccepted) return Found::Nothing;
    return LiesWhereItSays(run, base, path, TextLength(base));
}

}  // namespace

OwnedString TakeFinalPath(OperationRun& run, HANDLE file, const WCHAR* path) {
    // Nearly every path fits MAX_PATH + 1, which spares the query; a longer one gets a second
    // fill of the capacity the first gave.
    OwnedString text(TakeText(FillByLength([file](WCHAR* buffer, DWORD capacity) {
                                  return GetFinalPathNameByHandleW(file, buffer, capacity,
                                                                   FILE_NAME_NORMALIZED |
                                                                       VOLUME_NAME_DOS);
                              }),
                              {MAX_PATH + 1, 2}));
    if (!text) run.ReportLastError("GetFinalPathNameByHandleW", path);
    return text;
}

bool NoReparsePointBelow(OperationRun& run, const WCHAR* base, const WCHAR* path) {
    return FindBelow(run, base, path) != Found::Refused;
}

bool CreateFoldersBelow(OperationRun& run, const WCHAR* base, const WCHAR* path) {
    const Step walked = WalkBelow(base, path, [&run](const WCHAR* component) {
        DWORD attributes = GetFileAttributesW(component);
        if (attributes == INVALID_FILE_ATTRIBUTES && IsMissingError(GetLastError())) {
            if (CreateDirectoryW(component, nullptr)) {
                run.ReportFolder(OperationEvent::FolderCreated, component);
                return Step::Next;
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS) {
                run.ReportLastError("CreateDirectoryW", component);
                return Step::StopRefused;
            }
            // Another process made it first: it is judged as one that was there.
            attributes = GetFileAttributesW(component);
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                run.ReportLastError("GetFileAttributesW", component);
                return Step::StopRefused;
            }
        }
        const Step judged = Judge(run, component, attributes);
        if (judged != Step::Next) return judged;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            SetLastError(ERROR_DIRECTORY);
            run.ReportLastError("CreateDirectoryW", component);
            return Step::StopRefused;
        }
        return Step::Next;
    });
    return walked == Step::Next;
}

bool MayWriteFileBelow(OperationRun& run, const WCHAR* base, const WCHAR* path) {
    switch (FindBelow(run, base, path)) {
        case Found::Refused:
            return false;
        case Found::Item:
            return true;  // an existing file, judged on the walk
        case Found::Nothing:
            break;
    }
    // The name is free, or taken by what the attributes do not show: under Wine a symbolic
    // link that leads nowhere reads as missing, and a write would create its target. Only a
    // free name lets a new file be made, which goes again with its handle.
    OwnedHandle probe(CreateFileW(path, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr));
    if (probe) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        RefuseReparsePoint(run, path);
        return false;
    }
    // Any other failure the write itself meets and reports.
    return true;
}

namespace {

// The components of path below base judged by their own attributes, from the top: Opened when
// nothing keeps the file from being opened (every one there, none a reparse point, the last
// one no folder), else what does.
FileBelow JudgeComponents(OperationRun& run, const WCHAR* base, const WCHAR* path) {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    const Step walked = WalkBelow(base, path, [&run, &attributes](const WCHAR* component) {
        attributes = GetFileAttributesW(component);
        return Judge(run, component, attributes);
    });
    switch (walked) {
        case Step::StopAccepted:
            return FileBelow::Missing;
        case Step::StopRefused:
            return FileBelow::ReparsePoint;
        case Step::StopFailed:
            return FileBelow::CheckFailed;
        case Step::Next:
            break;
    }
    // A folder of the file's name holds no file.
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileBelow::Missing : FileBelow::Opened;
}

}  // namespace

FileBelow OpenFileBelow(OperationRun& run, const WCHAR* base, const WCHAR* path,
                        OwnedHandle& file) {
    file.reset();
    // Whatever the name is, OPEN_EXISTING creates nothing, and the flag opens a link itself
    // rather than what it leads to.
    file.reset(CreateFileW(path, GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        // What keeps the file from being opened: a component that is missing, a folder, or a
        // reparse point (a link that leads nowhere reads as missing) is told by the components'
        // own attributes; otherwise the open's own failure is given.
        const DWORD error = GetLastError();
        const FileBelow judged = JudgeComponents(run, base, path);
        if (judged != FileBelow::Opened) return judged;
        SetLastError(error);
        return IsMissingError(error) ? FileBelow::Missing : FileBelow::OpenFailed;
    }

    // The handle is judged, not the name: what is read through it is what was judged. A file
    // that is no reparse point and lies where its path says was reached through none; only
    // when it is not are the components looked at, to tell the first that is one.
    DWORD attributes = 0;
    if (!ReadHandleAttributes(file.get(), attributes)) {
        run.ReportLastError("GetFileInformationByHandleEx", path);
        file.reset();
        return FileBelow::CheckFailed;
    }
    OwnedString leadsTo;
    const Place place = attributes & FILE_ATTRIBUTE_REPARSE_POINT
                            ? Place::Elsewhere
                            : PlaceOf(run, file.get(), base, path, TextLength(base), leadsTo);
    if (place == Place::Here) return FileBelow::Opened;
    file.reset();
    const FileBelow judged = JudgeComponents(run, base, path);
    if (judged != FileBelow::Opened) return judged;
    if (place == Place::Unknown) return FileBelow::CheckFailed;
    RefuseReparsePoint(run, path, leadsTo.get());
    return FileBelow::ReparsePoint;
}
