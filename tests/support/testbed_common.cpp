// The parts of the testbed that both rings share: the tree listing, programs of the tests'
// own, the start and end of a test or case.
#include <vector>

#include "testbed.h"

namespace testbed {
namespace {

// Holds the process handles that StartRunningProgram hands out. The caller gets the same handle,
// not a duplicate, so a test must not close it: EndStartedPrograms does.
std::vector<HANDLE>& Started() {
    static std::vector<HANDLE> started;
    return started;
}

}  // namespace

std::vector<WideString> Tree(WideStringView directory) {
    std::vector<WideString> found;
    const WideString folder(directory);
    // With A\B\c the inner call gives "B" and "B\c", which become "A\B" and "A\B\c" here.
    for (const auto& name : List(folder)) {
        found.push_back(name);
        if (IsDirectory(folder + TEXT("\\") + name))
            for (const auto& inner : Tree(folder + TEXT("\\") + name))
                found.push_back(name + TEXT("\\") + inner);
    }
    return found;
}

HANDLE StartRunningProgram(WideStringView path) {
    const WideString program(path);
    WideString commandLine = InstallRunningProgram(program);
    if (commandLine.empty()) return nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and never
    // a literal.
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return nullptr;
    CloseHandle(started.hThread);
    Started().push_back(started.hProcess);
    return started.hProcess;
}

bool EndsWithin(HANDLE process, DWORD milliseconds) {
    return WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
}

void EndStartedPrograms() {
    for (HANDLE process : Started()) {
        // A wait of 0 only asks whether the process still runs. TerminateProcess returns before
        // the process is gone, so the next wait gives it up to 10 seconds to let go of its program
        // file.
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    Started().clear();
}

}  // namespace testbed

namespace {

int FatalFailures() {
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int count = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).fatally_failed()) ++count;
    return count;
}

}  // namespace

bool PlatformTest::FailedFatally() const { return FatalFailures() > fatalFailuresBefore_; }

void PlatformTest::Begin() {
    // Counted before Arrange, so that a fatal failure while arranging exceeds the count and
    // RunCase skips the body.
    fatalFailuresBefore_ = FatalFailures();
    testbed::FreshMachine();
    Arrange();
}

void PlatformTest::End() {
    // The fixture cleans up while its machine still stands. The judgement comes last, once the
    // process handles are closed.
    TakeDown();
    testbed::EndStartedPrograms();  // before their folder goes
    testbed::JudgeMachine();
}
