// What the library's operations did, and what they declined or failed to do, told to one
// observer that a program may set.
//
// The operations keep the results their interfaces give (the shortcut operations return 0
// whatever happens), so a program cannot learn from them what happened inside: which link
// was composed, which folder was created or removed, which platform call failed. A program
// that wants to say so in its debug output, or to tell the shell of the changes, sets an
// observer; while none is set, nothing is told and nothing is done for it.
//
// Internal: the programs of this project set it; it is not part of the installed interface.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/programs_paths.h"

enum class OperationEvent : unsigned char {
    ProgramsFolder,      // path: the Programs folder the operation works in
    NoProgramsFolder,    // no Programs folder could be had: the operation does nothing
    CompositionRefused,  // path: the text refused, check: why; the operation does nothing
    LinkComposed,        // path: the link's full path, as it is about to be written or deleted
    FolderCreated,       // path: a folder created on the way to a link
    LinkSaved,           // path: the link written (the save reported success)
    LinkDeleted,         // path: a link file deleted
    LinkAbsent,          // path: no link file to delete there
    FileCreated,         // path: a file that was missing, created empty by opening it
    FolderRemoved,       // path: a folder removed
    // path, code and its kind (RemoveFolderIfEmpty's result: ERROR_FILE_EXISTS, a Win32
    // error, when the shell lists an item in it; the HRESULT E_FAIL when there is no such
    // folder): a folder that was not removed
    FolderKept,
    PlatformFailure,  // call, code, and the path it was given if any: a platform call failed
    // path: a component that is a reparse point, or (leadsTo: its final path) a file or folder
    // that lies elsewhere than its path says; nothing is written, deleted or removed there
    ReparsePointRefused,
    // path: a target or icon path the link cannot keep as a path (call: which), code: its
    // length; nothing is written
    LinkPathTooLong,
    // path: a folder the system owns (a Programs, Startup or Administrative Tools folder),
    // which is never removed
    SystemFolderKept,
    // path: a link about to be replaced by one to another target; leadsTo: the target it held
    LinkReplaced,
};

// How a code is to be read: a Win32 error (GetLastError), an HRESULT, a C runtime errno.
enum class CodeKind : unsigned char { None, Win32Error, HResult, Errno };

struct OperationReport {
    OperationEvent event;
    const WCHAR* path = nullptr;
    const char* call = nullptr;  // the platform call by its Windows name
    unsigned long code = 0;
    CodeKind codeKind = CodeKind::None;
    const PathCheck* check = nullptr;
    const WCHAR* leadsTo = nullptr;  // ReparsePointRefused: where the path really leads
};

// Told of a report, with the context its observer was set with.
using OperationHandler = void (*)(void* context, const OperationReport& report);

struct OperationObserver {
    OperationHandler handler = nullptr;  // null: nobody is told
    void* context = nullptr;

    bool operator==(const OperationObserver& other) const {
        return handler == other.handler && context == other.context;
    }
};

// The observer told of every report from now on ({}: none); the one set before.
OperationObserver SetOperationObserver(OperationObserver observer);
// The observer set now.
OperationObserver CurrentOperationObserver();

// For the library's operations.
void ReportOperation(const OperationReport& report);
inline void ReportPath(OperationEvent event, const WCHAR* path) { ReportOperation({event, path}); }
// A folder's event, its path shown without a trailing separator (the copy is made only for
// an observer); code as OperationReport's.
void ReportFolder(OperationEvent event, const WCHAR* path, unsigned long code = 0,
                  CodeKind kind = CodeKind::None);
// A failed call whose error GetLastError gives (and keeps giving), with the path it was
// given when there is one.
void ReportLastError(const char* call, const WCHAR* path = nullptr);
inline void ReportFailure(const char* call, unsigned long code, CodeKind kind) {
    ReportOperation({OperationEvent::PlatformFailure, nullptr, call, code, kind});
}
// A failed call that returned an HRESULT; the result, for the caller to return.
inline HRESULT ReportResult(const char* call, HRESULT result) {
    ReportFailure(call, static_cast<unsigned long>(result), CodeKind::HResult);
    return result;
}
inline void ReportRefusal(const PathCheck& check, const WCHAR* text) {
    OperationReport report{OperationEvent::CompositionRefused, text};
    report.check = &check;
    ReportOperation(report);
}
