// Processes over the simulated clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "file_tree.h"
#include "process_table.h"
#include "simulated/clock.h"
#include "simulated/machine.h"

namespace sim::proc {
namespace {

constexpr DWORD kSystemProcessId = 4;

// One process, running or ended. Nothing happens at the moment it ends: whether it runs is worked
// out from the clock each time it is asked. Handles share the record, so they see its end as well.
struct Record {
    DWORD id = 0;
    std::u16string image;
    std::u16string exeFile;
    ULONGLONG startedAt = 0;
    std::optional<ULONGLONG> endsAt;  // none: until terminated
    DWORD exitCode = 0;
    // Tells a process ended by TerminateProcess from one whose time ran out.
    bool terminated = false;
    bool refuseOpen = false;
    bool refuseTerminate = false;

    // The end itself no longer counts as running: started at 0 with endsAt 100, a process runs at
    // 99 and has ended at 100.
    bool Running() const { return !endsAt || clock::Now() < *endsAt; }
    DWORD ExitCode() const { return Running() ? STILL_ACTIVE : exitCode; }
};

// Ended processes stay in the table, so their state can still be asked for by identifier. The
// vectors record what callers attempted, and Fresh() discards it all together.
struct Table {
    std::map<DWORD, std::shared_ptr<Record>> processes;
    std::map<std::u16string, Behaviour> programs;  // by canonical path
    DWORD current = 0;
    DWORD nextId = 1000;
    std::vector<OpenRequest> opens;
    std::vector<Termination> terminations;
    std::vector<Launch> launches;
    std::vector<std::string> closed;
};

Table& State() {
    static Table table;
    return table;
}

// Both kinds of slash separate. A path without one is returned whole, and a path that ends in one
// gives an empty name.
std::u16string FileNameOf(std::u16string_view path) {
    auto slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<Record> NewProcess(DWORD id, std::u16string_view image, std::u16string exeFile,
                                   const Behaviour& behaviour) {
    auto process = std::make_shared<Record>();
    process->id = id;
    process->image = std::u16string(image);
    process->exeFile = std::move(exeFile);
    process->startedAt = clock::Now();
    // Turns the duration into a fixed point on the clock. A duration of 0 gives a process that has
    // already ended when it is created.
    if (behaviour.runsFor) process->endsAt = clock::Now() + *behaviour.runsFor;
    process->exitCode = behaviour.exitCode;
    State().processes[id] = process;
    return process;
}

// Sets up the two processes that exist from the start: the system process, which refuses to be
// opened, and the current program with identifier 1000. Processes added later get 1004, 1008 and
// so on.
void Fresh() {
    State() = Table{};
    NewProcess(kSystemProcessId, u"System", u"System", {})->refuseOpen = true;
    State().current = State().nextId;
    State().nextId += 4;
    NewProcess(State().current, kDefaultModulePath, FileNameOf(kDefaultModulePath), {});
}

const bool registered = [] {
    Fresh();
    OnReset(Fresh);
    return true;
}();

// Builds the key of the programs map from the drive and the folded parts. InstallProgram and
// FindProgram must both use it, or an installed program would not be found again.
std::u16string Canonical(std::u16string_view path) {
    auto parsed = fs::Parse(path);
    std::u16string canonical(1, parsed.drive);
    canonical += u':';
    for (const auto& part : parsed.parts) canonical += u'\\' + fs::Fold(part);
    return canonical;
}

// The access is kept per handle, so two handles to one process can have different rights. Closing
// a handle is recorded but does not end the process.
struct ProcessHandle : Object {
    std::shared_ptr<Record> process;
    DWORD access = 0;
    void Closing() override { State().closed.emplace_back("process"); }
};

struct ThreadHandle : Object {
    std::shared_ptr<Record> process;
    void Closing() override { State().closed.emplace_back("thread"); }
};

// Holds copies taken when the snapshot was made, so processes that start or end later do not
// change what it lists. next is the reading position, kept with the snapshot and not with the
// caller.
struct Snapshot : Object {
    std::vector<std::pair<DWORD, std::u16string>> entries;  // identifier, file name
    std::size_t next = 0;
    void Closing() override { State().closed.emplace_back("snapshot"); }
};

std::shared_ptr<Record> Find(DWORD id) {
    auto found = State().processes.find(id);
    return found == State().processes.end() ? nullptr : found->second;
}

// right may combine several rights, and holding one of them is enough. error is written on failure
// only.
std::shared_ptr<Record> ProcessOf(HANDLE handle, DWORD right, DWORD* error) {
    if (auto process = ObjectAs<ProcessHandle>(handle)) {
        if (process->access & right) return process->process;
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    *error = ERROR_INVALID_HANDLE;
    return nullptr;
}

// Setting the end to the present is enough to stop the process, since Running() asks for a time
// strictly before the end.
void End(Record& process, DWORD exitCode) {
    process.endsAt = clock::Now();
    process.exitCode = exitCode;
}

// Whether the memory can be written, from the mappings of this (the test) program.
bool IsWritable(const void* address, std::size_t bytes) {
    auto from = reinterpret_cast<std::uintptr_t>(address);
    auto to = from + bytes;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Relies on the kernel listing mappings by ascending address. For 0x20 bytes at 0x1ff0, a
    // writable mapping 1000-2000 moves from to 0x2000, and the mapping that starts there must be
    // writable too. A gap matches no line and ends in false.
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::string permissions;
        fields >> std::hex >> start >> dash >> end >> permissions;
        if (from >= start && from < end) {
            if (permissions.size() < 2 || permissions[1] != 'w') return false;
            if (to <= end) return true;
            from = end;  // the rest lies in the next mapping
        }
    }
    return false;
}

// Looks at the file name alone, so the dot in C:\v1.2\tool does not count as an extension.
bool HasExtension(std::u16string_view path) {
    auto name = FileNameOf(path);
    return name.find(u'.') != std::u16string::npos;
}

// The paths a command line may name, in the order Windows tries them: a quoted first token,
// or each longer run of blank-separated words; ".exe" is added to a name without extension.
std::vector<std::u16string> CommandLineCandidates(std::u16string_view commandLine) {
    std::vector<std::u16string> candidates;
    std::size_t at = commandLine.find_first_not_of(u" \t");
    if (at == std::u16string_view::npos) return candidates;
    auto text = commandLine.substr(at);
    if (text[0] == u'"') {
        // Without a closing quote, everything after the opening one is taken as the path.
        auto close = text.find(u'"', 1);
        candidates.emplace_back(
            text.substr(1, close == std::u16string_view::npos ? close : close - 1));
    } else {
        // For C:\my tool.exe -x this gives C:\my, then C:\my tool.exe, then the whole text. The
        // test of the previous character keeps a run of several blanks from giving the same
        // candidate twice.
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == u' ' || text[i] == u'\t')
                if (i > 0 && text[i - 1] != u' ' && text[i - 1] != u'\t')
                    candidates.emplace_back(text.substr(0, i));
    }
    for (auto& candidate : candidates)
        if (!HasExtension(candidate)) candidate += u".exe";
    return candidates;
}

}  // namespace

std::optional<Program> FindProgram(std::u16string_view path, DWORD* error) {
    auto parsed = fs::Parse(path);
    auto node = parsed.valid ? fs::Find(parsed) : nullptr;
    // Three failures are told apart: a path that does not parse, one where nothing is found, and a
    // directory, whose ERROR_ACCESS_DENIED replaces the error set just before.
    if (!node || node->directory) {
        *error = parsed.valid ? fs::MissingError(parsed) : ERROR_INVALID_NAME;
        if (node) *error = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    // Being in the file tree is not enough: a file that was not put there by InstallProgram has no
    // behaviour to run and is reported as a bad executable.
    auto program = State().programs.find(Canonical(path));
    if (program == State().programs.end()) {
        *error = ERROR_BAD_EXE_FORMAT;
        return std::nullopt;
    }
    return Program{std::u16string(path), node->name, program->second};
}

// Both handles refer to the same record. NewHandle accounts for each, so one that the caller
// forgets to close shows up as unsettled.
Started Start(const Program& program, bool withProcessHandle, bool withThreadHandle) {
    DWORD id = State().nextId;
    State().nextId += 4;
    auto process = NewProcess(id, program.image, program.exeFile, program.behaviour);
    Started started{id, nullptr, nullptr};
    if (withProcessHandle) {
        auto processHandle = std::make_shared<ProcessHandle>();
        processHandle->process = process;
        processHandle->access = PROCESS_ALL_ACCESS;
        started.process = NewHandle(processHandle);
    }
    if (withThreadHandle) {
        auto thread = std::make_shared<ThreadHandle>();
        thread->process = process;
        started.thread = NewHandle(thread);
    }
    return started;
}

// Both steps are needed, because FindProgram looks for the file first and for its behaviour
// second. The content is not read when the program starts.
void InstallProgram(std::u16string_view path, Behaviour behaviour) {
    fs::Write(path, "MZ");
    State().programs[Canonical(path)] = behaviour;
}

// Puts a process straight into the table: no file has to be installed, no handle is made, and
// nothing is added to Launches().
DWORD AddProcess(std::u16string_view imagePath, Behaviour behaviour) {
    DWORD id = State().nextId;
    State().nextId += 4;
    NewProcess(id, imagePath, FileNameOf(imagePath), behaviour);
    return id;
}

DWORD CurrentProcessId() { return State().current; }

// Changes the process table alone. GetModuleFileNameW answers from separate state, so a test that
// needs both to agree must call SetModulePath too.
void SetCurrentImage(std::u16string_view imagePath) {
    auto process = Find(State().current);
    process->image = std::u16string(imagePath);
    process->exeFile = FileNameOf(imagePath);
}

// Affects later calls to OpenProcess; handles that are already open keep working. An unknown
// identifier is ignored.
void RefuseOpen(DWORD processId) {
    if (auto process = Find(processId)) process->refuseOpen = true;
}

void RefuseTerminate(DWORD processId) {
    if (auto process = Find(processId)) process->refuseTerminate = true;
}

std::optional<ProcessState> Process(DWORD processId) {
    auto process = Find(processId);
    if (!process) return std::nullopt;
    std::optional<ULONGLONG> endedAt;
    // Filled in once the end has passed, so that a planned end is not reported as one that has
    // happened.
    if (!process->Running()) endedAt = process->endsAt;
    return ProcessState{process->image,      process->Running(), process->ExitCode(),
                        process->terminated, process->startedAt, endedAt};
}

const std::vector<OpenRequest>& Opens() { return State().opens; }
const std::vector<Termination>& Terminations() { return State().terminations; }
const std::vector<Launch>& Launches() { return State().launches; }
const std::vector<std::string>& Closed() { return State().closed; }

}  // namespace sim::proc

using namespace sim::proc;

DWORD WINAPI GetCurrentProcessId() {
    // Entered for the count, the log and any action. The result is not used, so an injected
    // failure does not change the identifier returned.
    sim::Enter("GetCurrentProcessId");
    return CurrentProcessId();
}

// Failure is INVALID_HANDLE_VALUE here, not null as with OpenProcess. Without TH32CS_SNAPPROCESS
// the snapshot is valid but empty. Processes come in ascending order of identifier, since the
// table is a map.
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    if (sim::Enter("CreateToolhelp32Snapshot")) return INVALID_HANDLE_VALUE;
    auto snapshot = std::make_shared<Snapshot>();
    if (flags & TH32CS_SNAPPROCESS)
        for (const auto& [id, process] : State().processes)
            if (process->Running()) snapshot->entries.emplace_back(id, process->exeFile);
    return sim::NewHandle(snapshot);
}

namespace {

// Shared by Process32FirstW and Process32NextW, which differ in the name they are counted under
// and in whether the reading position is put back to the start.
BOOL DeliverEntry(const char* api, HANDLE handle, LPPROCESSENTRY32W entry, bool first) {
    if (sim::Enter(api)) return FALSE;
    auto snapshot = sim::ObjectAs<Snapshot>(handle);
    if (!snapshot) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The caller states the record's size; a smaller record is refused (the error is the
    // one Wine gives).
    if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (first) snapshot->next = 0;
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    // The position moves on after all the checks, so a call refused for a small record does not
    // skip a process.
    const auto& [id, exeFile] = snapshot->entries[snapshot->next++];
    entry->cntUsage = 0;
    entry->th32ProcessID = id;
    entry->th32DefaultHeapID = 0;
    entry->th32ModuleID = 0;
    entry->cntThreads = 1;
    entry->th32ParentProcessID = 0;
    entry->pcPriClassBase = 8;
    entry->dwFlags = 0;
    // A longer name is cut to leave room for the terminator in the MAX_PATH characters of the
    // field.
    auto length = std::min<std::size_t>(exeFile.size(), MAX_PATH - 1);
    exeFile.copy(entry->szExeFile, length);
    entry->szExeFile[length] = 0;
    return TRUE;
}

}  // namespace

BOOL WINAPI Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
    return DeliverEntry("Process32FirstW", snapshot, entry, true);
}

BOOL WINAPI Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
    return DeliverEntry("Process32NextW", snapshot, entry, false);
}

HANDLE WINAPI OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId) {
    // Recorded before Enter, so that Opens() also shows the attempts that were made to fail.
    State().opens.push_back(OpenRequest{access, inheritHandle, processId});
    if (sim::Enter("OpenProcess")) return nullptr;
    auto process = Find(processId);
    // A process that has ended is treated like an unknown identifier, although its record is still
    // in the table.
    if (!process || !process->Running()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (process->refuseOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto handle = std::make_shared<ProcessHandle>();
    handle->process = process;
    // Keeps exactly the rights asked for. They are checked when the handle is used, so one opened
    // without PROCESS_TERMINATE fails later, in TerminateProcess.
    handle->access = access;
    return sim::NewHandle(handle);
}

BOOL WINAPI TerminateProcess(HANDLE handle, UINT exitCode) {
    DWORD error = 0;
    // Resolved before Enter so that the record can name the process even if the call is made to
    // fail; an unusable handle is recorded as 0. The error is held back until it is known that no
    // injected failure comes first.
    auto process = ProcessOf(handle, PROCESS_TERMINATE, &error);
    auto& terminations = State().terminations;
    terminations.push_back(Termination{process ? process->id : 0, exitCode, false});
    if (sim::Enter("TerminateProcess")) return FALSE;
    if (!process) {
        SetLastError(error);
        return FALSE;
    }
    // A process that has ended can no longer be terminated; Windows refuses it as well.
    if (process->refuseTerminate || !process->Running()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    End(*process, exitCode);
    process->terminated = true;
    terminations.back().succeeded = true;
    return TRUE;
}

BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                           LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                           DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                           LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation) {
    // The arguments are recorded before Enter and before they are checked, so Launches() also
    // shows calls that fail. Those entries do not get the identifier and handles filled in at the
    // end.
    Launch launch;
    if (applicationName) launch.applicationName = std::u16string(applicationName);
    if (commandLine) {
        launch.commandLine = std::u16string(commandLine);
        launch.commandLineAddress = commandLine;
        launch.commandLineWritable =
            IsWritable(commandLine, (launch.commandLine->size() + 1) * sizeof(WCHAR));
    }
    launch.processAttributes = processAttributes != nullptr;
    launch.threadAttributes = threadAttributes != nullptr;
    launch.inheritHandles = inheritHandles;
    launch.creationFlags = creationFlags;
    launch.environment = environment != nullptr;
    launch.currentDirectory = currentDirectory != nullptr;
    if (startupInfo) {
        launch.hadStartupInfo = true;
        launch.startup = *startupInfo;
        // The structure's copy holds just the pointer, so the text is copied separately to outlast
        // the caller's buffer.
        if (startupInfo->lpDesktop) launch.desktop = std::u16string(startupInfo->lpDesktop);
    }
    auto& launches = State().launches;
    launches.push_back(launch);
    if (sim::Enter("CreateProcessW")) return FALSE;

    auto fail = [](DWORD error) {
        SetLastError(error);
        return FALSE;
    };
    if (!startupInfo || !processInformation) return fail(ERROR_INVALID_PARAMETER);
    // Windows writes into the command line while it takes it apart; read-only memory there
    // is an access violation.
    if (commandLine && !launch.commandLineWritable) return fail(ERROR_NOACCESS);

    std::vector<std::u16string> candidates;
    if (applicationName) candidates.emplace_back(applicationName);  // taken as it is
    else if (commandLine) candidates = CommandLineCandidates(commandLine);
    if (candidates.empty()) return fail(ERROR_PATH_NOT_FOUND);
    // Candidates that are simply not there leave this default in place, whichever of the two
    // not-found errors they gave.
    DWORD error = ERROR_FILE_NOT_FOUND;
    for (const auto& candidate : candidates) {
        DWORD why = 0;
        if (auto program = FindProgram(candidate, &why)) {
            // The first candidate that can be started wins. Both handles now belong to the caller,
            // who has to close the thread's as well as the process's.
            auto started = Start(*program, true, true);
            processInformation->hProcess = started.process;
            processInformation->hThread = started.thread;
            processInformation->dwProcessId = started.processId;
            // Process identifiers are 4 apart, so the number after one is not the identifier of
            // another process.
            processInformation->dwThreadId = started.processId + 1;
            launches.back().processId = started.processId;
            launches.back().process = started.process;
            launches.back().thread = started.thread;
            return TRUE;
        }
        // The most telling reason wins: a file that is there but no program.
        if (why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND) error = why;
    }
    return fail(error);
}

BOOL WINAPI GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
    if (sim::Enter("GetExitCodeProcess")) return FALSE;
    DWORD error = 0;
    auto process =
        ProcessOf(handle, PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION, &error);
    if (!process || !exitCode) {
        SetLastError(process ? ERROR_INVALID_PARAMETER : error);
        return FALSE;
    }
    *exitCode = process->ExitCode();
    return TRUE;
}

// Does not block: waiting moves the simulated clock forward, which is also what makes processes
// end. A thread handle waits for its process and needs no access right.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (sim::Enter("WaitForSingleObject")) return WAIT_FAILED;
    std::shared_ptr<Record> process;
    if (auto processHandle = sim::ObjectAs<ProcessHandle>(handle)) {
        if (!(processHandle->access & SYNCHRONIZE)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return WAIT_FAILED;
        }
        process = processHandle->process;
    } else if (auto thread = sim::ObjectAs<ThreadHandle>(handle)) {
        process = thread->process;
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (!process->Running()) return WAIT_OBJECT_0;
    // With no end planned, a limited wait always runs its full time. An unlimited one could not
    // return, so it stops the test with a message.
    if (!process->endsAt) {
        if (milliseconds == INFINITE) {
            std::fprintf(stderr,
                         "simulated WaitForSingleObject: waits forever for a process "
                         "that never ends\n");
            std::abort();
        }
        sim::clock::Advance(milliseconds);
        return WAIT_TIMEOUT;
    }
    // Cannot wrap below zero: Running() was true just above, so the end still lies ahead.
    ULONGLONG left = *process->endsAt - sim::clock::Now();
    // With 50 ms left, a wait of 49 times out and leaves 1, while a wait of 50 reaches the end and
    // succeeds. INFINITE is tested separately because it is a marker and not a length of time.
    if (milliseconds != INFINITE && milliseconds < left) {
        sim::clock::Advance(milliseconds);
        return WAIT_TIMEOUT;
    }
    sim::clock::Advance(left);
    return WAIT_OBJECT_0;
}
