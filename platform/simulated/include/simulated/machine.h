// The test side of the simulated Windows: what a test sets up, injects and inspects.
// Every platform call of the simulation goes through sim::Enter, which counts it, records it
// in the call log, runs the actions a test scheduled for it and tells whether it must fail.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulated/types.h"

namespace sim {

// A fresh machine: an empty drive C:, the program at the default path, no faults, no
// accounts, an empty call log. Every area of the simulation registers its own reset.
// Refuses to replace a machine that is not settled (Unsettled): it throws std::logic_error
// naming what is held and which rules never fired, so that what a test or one case of a
// table leaves behind is never cleared unseen. Whoever judges the machine Settles it first.
void Reset();
// What the machine holds (the accounts not at zero) and the rules that never fired and were
// not marked MayNotFire: one line each, none when the machine is settled.
std::vector<std::string> Unsettled();
// Hands over Unsettled() and forgets it (accounts at zero, no rules), so that Reset may
// follow: the caller judges the lines.
std::vector<std::string> Settle();
void OnReset(std::function<void()> reset);  // for areas of the simulation, at static init

// --- calls, faults and actions ------------------------------------------------------------
// nth counts the calls of that operation from 1; 0 means every call. A rule naming a call the
// simulation does not make throws std::invalid_argument. A rule that never fired fails the
// test or case at its end (Unsettled), unless it was marked MayNotFire: for a rule that a
// table of cases sets on every case while only some of the cases reach the call.
class RuleHandle {
public:
    explicit RuleHandle(std::size_t index) : index_(index) {}
    void MayNotFire() const;

private:
    std::size_t index_;
};
RuleHandle FailCall(std::string_view api, int nth = 0, DWORD error = ERROR_GEN_FAILURE);
RuleHandle BeforeCall(std::string_view api, int nth, std::function<void()> action);
// One line per rule that never fired and was not marked MayNotFire, naming the rule.
std::vector<std::string> UnfiredRules();
int Calls(std::string_view api);
const std::vector<std::string>& CallLog();
// The call log reduced to the named operations, in order.
std::vector<std::string> CallsAmong(const std::vector<std::string>& apis);
bool Enter(const char* api);  // for the simulation's own operations

// --- accounts -----------------------------------------------------------------------------
// Counters of what a caller holds (heap blocks, handles, keys, COM references, ...).
// A test ends with every account at zero.
void Account(const char* name, long delta);
long AccountOf(const char* name);
std::map<std::string, long> OpenAccounts();  // the accounts that are not zero

// --- the program --------------------------------------------------------------------------
inline constexpr const char16_t* kDefaultModulePath = u"C:\\Talvo\\d1\\d2\\d3\\d4\\program.exe";
void SetModulePath(std::u16string path);
void SetCommandLine(std::u16string commandLine);

// --- the file system ----------------------------------------------------------------------
// Paths are Windows paths: a drive, backslashes, names compared without regard to case.
namespace fs {
bool MakeDirectories(std::u16string_view path);  // with its parents; false on a file in the way
bool Write(std::u16string_view path, std::string_view bytes);  // creates the parents
std::optional<std::string> Read(std::u16string_view path);
bool Exists(std::u16string_view path);
bool IsDirectory(std::u16string_view path);
bool Remove(std::u16string_view path);  // a file, or a directory with all it holds
std::vector<std::u16string> List(std::u16string_view directory);  // names as created, sorted
void SetAttributes(std::u16string_view path, DWORD attributes);
// A directory that refuses new entries (files and subdirectories), or a file that refuses
// to be opened for writing, deleted or replaced.
void DenyWrites(std::u16string_view path, bool deny = true);
// At most this many bytes are delivered by one ReadFile (0: no limit).
void SetReadChunk(std::size_t bytes);
// A reparse point at the path (its parents made) leading to the target, which need not
// exist: a directory link (a junction, a mount point or a directory symbolic link) or a file
// symbolic link. False when something lies at the path already.
bool MakeLink(std::u16string_view path, std::u16string_view target, bool directory);
bool IsLink(std::u16string_view path);  // the path's last component is a reparse point
// Everything below the directory, links not followed: each path (the directory's text, a
// backslash, the names below) with "folder", "file " and its contents, or "link to " and
// the link's target.
std::map<std::u16string, std::string> Snapshot(std::u16string_view directory);
}  // namespace fs

// UTF-8 and UTF-16 helpers for tests. Utf16 decodes as MultiByteToWideChar does (which calls
// it): an invalid or cut sequence becomes U+FFFD.
std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view utf16);

}  // namespace sim

namespace sim {

// --- kernel objects -----------------------------------------------------------------------
// One handle table serves files, tokens, processes and every other kind of object; each
// open handle is counted in the "handle" account until CloseHandle.
struct Object {
    virtual ~Object() = default;
    // Called by CloseHandle once the handle is closed, so that an area can record the closing.
    virtual void Closing() {}
};
HANDLE NewHandle(std::shared_ptr<Object> object);
std::shared_ptr<Object> ObjectOf(HANDLE handle);
template <class T>
std::shared_ptr<T> ObjectAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(ObjectOf(handle));
}

}  // namespace sim
