// What the library's operations did, and what they declined or failed to do, told to the
// observer of the run they work for.
//
// The operations keep the results their interfaces give (the shortcut operations return 0
// whatever happens), so a program cannot learn from them what happened inside: which link
// was composed, which folder was created or removed, which platform call failed. A program
// that wants to say so in its debug output, or to tell the shell of the changes, makes an
// OperationRun with its observer and passes it to each operation it calls; a run made without
// one is silent, and nothing is told and nothing done for it. The published operations work
// for a silent run of their own.
//
// Internal: the programs of this project observe their runs; it is not part of the installed
// interface.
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
    // path: a folder the system owns (one of SystemFolders::kKinds, system_folders.h),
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

// Told of a report, with the context its observer was made with.
using OperationHandler = void (*)(void* context, const OperationReport& report);

struct OperationObserver {
    OperationHandler handler = nullptr;  // null: nobody is told
    void* context = nullptr;
};

// The run an operation works for: what it reports goes to the run's observer, and to nobody
// else. Passed by reference to everything that reports, so that two runs at once each hear
// their own.
class OperationRun {
public:
    OperationRun() = default;  // silent
    explicit OperationRun(OperationObserver observer) : observer_(observer) {}
    OperationRun(const OperationRun&) = delete;
    OperationRun& operator=(const OperationRun&) = delete;

    // Whether anybody is told: what is made only to be told is made only then.
    bool Observed() const { return observer_.handler != nullptr; }

    void ReportOperation(const OperationReport& report) {
        if (observer_.handler) observer_.handler(observer_.context, report);
    }
    void ReportPath(OperationEvent event, const WCHAR* path) { ReportOperation({event, path}); }
    // A folder's event, its path shown without a trailing separator (the copy is made only
    // when the run is observed); code as OperationReport's.
    void ReportFolder(OperationEvent event, const WCHAR* path, unsigned long code = 0,
                      CodeKind kind = CodeKind::None);
    // A failed call whose error GetLastError gives (and keeps giving), with the path it was
    // given when there is one.
    void ReportLastError(const char* call, const WCHAR* path = nullptr);
    void ReportFailure(const char* call, unsigned long code, CodeKind kind) {
        ReportOperation({OperationEvent::PlatformFailure, nullptr, call, code, kind});
    }
    // A failed call that returned an HRESULT; the result, for the caller to return.
    HRESULT ReportResult(const char* call, HRESULT result) {
        ReportFailure(call, static_cast<unsigned long>(result), CodeKind::HResult);
        return result;
    }
    void ReportRefusal(const PathCheck& check, const WCHAR* text) {
        OperationReport report{OperationEvent::CompositionRefused, text};
        report.check = &check;
        ReportOperation(report);
    }

private:
    OperationObserver observer_;
};
