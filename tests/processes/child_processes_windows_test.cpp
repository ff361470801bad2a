// Starting, waiting for and ending real programs. Every program a test starts is a copy of
// the tests' child program under a name of that test's own (its "stem"), so that no other
// process can match it; whatever of them still runs at the end is ended then, by handle or
// by that name.
#include "InstallSupport/processes.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "testbed.h"

namespace {

constexpr DWORD kEndWithin = 10000;  // milliseconds a program gets to end when told

// The child program lies in the build tree, which Wine shows as drive Z:.
WideString ChildProgram() {
    WideString path = L"Z:" + testbed::Wide(TEST_CHILD_PROGRAM);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

WideString Quoted(const WideString& text) { return L"\"" + text + L"\""; }

bool Exists(const WideString& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool AppearsWithin(const WideString& path, DWORD milliseconds) {
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < milliseconds; Sleep(20))
        if (Exists(path)) return true;
    return Exists(path);
}

class ChildProcesses : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        static int serial = 0;
        stem_ =
            L"isproc-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    }

    void TakeDown() override {
        EndOurs();
        EXPECT_TRUE(Ours().empty()) << "a program of this test outlived it";
        PlatformTest::TakeDown();
    }

    // The file name of a copy: the stem and a tag, which no other tag contains.
    WideString Name(const WCHAR* tag) const { return stem_ + L"-" + tag + L"-"; }

    WideString Copy(const WCHAR* tag) {
        WideString path = testbed::Scratch() + L"\\" + Name(tag) + L".exe";
        EXPECT_TRUE(CopyFileW(ChildProgram().c_str(), path.c_str(), TRUE))
            << testbed::Narrow(ChildProgram()) << ": " << GetLastError();
        return path;
    }

    WideString Marker(const WCHAR* tag) const {
        return testbed::Scratch() + L"\\" + tag + L".done";
    }

    // Started by the test itself, hidden; the process handle is kept until the end.
    HANDLE Start(const WideString& program, const WCHAR* arguments) {
        WideString commandLine = Quoted(program) + L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, &startup, &started)) {
            ADD_FAILURE() << "cannot start " << testbed::Narrow(program) << ": " << GetLastError();
            return nullptr;
        }
        CloseHandle(started.hThread);
        started_.push_back(started.hProcess);
        return started.hProcess;
    }

    static bool EndsWithin(HANDLE process, DWORD milliseconds) {
        return WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    }

    static DWORD ExitCodeOf(HANDLE process) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }

    // The running processes whose file name carries this test's stem: ours alone.
    std::vector<DWORD> Ours() const {
        std::vector<DWORD> ours;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return ours;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot, &entry); more;
             more = Process32NextW(snapshot, &entry))
            if (WideStringView(entry.szExeFile).find(stem_ + L"-") == 0)
                ours.push_back(entry.th32ProcessID);
        CloseHandle(snapshot);
        return ours;
    }

private:
    static void End(HANDLE process) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
        WaitForSingleObject(process, kEndWithin);
    }

    void EndOurs() {
        for (HANDLE process : started_) {
            End(process);
            CloseHandle(process);
        }
        started_.clear();
        // Those that the library started and left running.
        for (DWORD id : Ours()) {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
                End(process);
                CloseHandle(process);
            }
        }
    }

    WideString stem_;
    std::vector<HANDLE> started_;
};

TEST_F(ChildProcesses, TerminationEndsTheMatchingProgramsCaseByCase) {
    WideString a = Copy(L"a"), b = Copy(L"b");
    HANDLE a1 = Start(a, L"wait"), a2 = Start(a, L"wait"), b1 = Start(b, L"wait");
    ASSERT_TRUE(a1 && a2 && b1);

    WideString upper = Name(L"a");
    std::transform(upper.begin(), upper.end(), upper.begin(), std::towupper);
    EXPECT_EQ(TerminateProcessesByName(upper.c_str()), 1);
    EXPECT_FALSE(EndsWithin(a1, 200));

    EXPECT_EQ(TerminateProcessesByName(Name(L"a").c_str()), 1);
    ASSERT_TRUE(EndsWithin(a1, kEndWithin));
    ASSERT_TRUE(EndsWithin(a2, kEndWithin));
    EXPECT_EQ(ExitCodeOf(a1), 0u);
    EXPECT_EQ(ExitCodeOf(a2), 0u);
    EXPECT_FALSE(EndsWithin(b1, 0));
}

// The child ends the processes of its own file name: its twin, never itself.
TEST_F(ChildProcesses, TerminationNeverEndsTheCaller) {
    WideString self = Copy(L"self");
    HANDLE twin = Start(self, L"wait");
    HANDLE caller = Start(self, L"end-own-name");
    ASSERT_TRUE(twin && caller);
    ASSERT_TRUE(EndsWithin(caller, kEndWithin));
    EXPECT_EQ(ExitCodeOf(caller), 11u);  // it lived on, and the result was 1
    ASSERT_TRUE(EndsWithin(twin, kEndWithin));
    EXPECT_EQ(ExitCodeOf(twin), 0u);
}

TEST_F(ChildProcesses, RunProgramWithTimeoutWithNoWaitOneReturnsAtOnce) {
    WideString program = Copy(L"c");
    WideString commandLine = Quoted(program) + L" wait";
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunProgramWithTimeout(program.c_str(), commandLine.c_str(), SW_HIDE, 1), 0);
    ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_LT(elapsed, 1000u);
    EXPECT_EQ(Ours().size(), 1u);  // left running
}

// One reading, one second's sleep, and usually a second reading and sleep.
TEST_F(ChildProcesses, RunProgramWithTimeoutNoticesAProgramThatEndsAtOnce) {
    WideString program = Copy(L"d");
    WideString marker = Marker(L"d");
    WideString commandLine = Quoted(program) + L" sleep 0 3 " + Quoted(marker);
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunProgramWithTimeout(nullptr, commandLine.c_str(), SW_HIDE, 0), 0);
    ULONGLONG elapsed = GetTickCount64() - start;
    RecordProperty("elapsed_ms", static_cast<int>(elapsed));
    EXPECT_GE(elapsed, 1000u);
    EXPECT_LT(elapsed, 4000u);
    EXPECT_TRUE(Exists(marker));
    EXPECT_TRUE(Ours().empty());
}

TEST_F(ChildProcesses, RunHiddenAndWaitReturnsOnceTheProgramHasEnded) {
    WideString program = Copy(L"e");
    WideString marker = Marker(L"e");
    WideString commandLine = Quoted(program) + L" sleep 300 5 " + Quoted(marker);
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunHiddenAndWait(commandLine.c_str()), 1);
    EXPECT_GE(GetTickCount64() - start, 300u);
    EXPECT_TRUE(Exists(marker));
    EXPECT_TRUE(Ours().empty());
}

TEST_F(ChildProcesses, RunHiddenNoWaitReturnsWhileTheProgramRuns) {
    WideString program = Copy(L"f");
    WideString marker = Marker(L"f");
    WideString commandLine = Quoted(program) + L" sleep 1500 0 " + Quoted(marker);
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunHiddenNoWait(commandLine.c_str()), 1);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_FALSE(Exists(marker));
    EXPECT_TRUE(AppearsWithin(marker, kEndWithin));
}

TEST_F(ChildProcesses, ShellExecuteAndWaitReturnsOnceTheProgramHasEnded) {
    WideString program = Copy(L"g");
    WideString marker = Marker(L"g");
    WideString parameters = L"sleep 300 0 " + Quoted(marker);
    EXPECT_NE(ShellExecuteAndWait(program.c_str(), parameters.c_str(), SW_HIDE), 0);
    EXPECT_TRUE(Exists(marker));
    EXPECT_TRUE(Ours().empty());
}

TEST_F(ChildProcesses, ShellOpenReturnsWhileTheProgramRuns) {
    WideString program = Copy(L"h");
    WideString marker = Marker(L"h");
    WideString parameters = L"sleep 1500 0 " + Quoted(marker);
    ULONGLONG start = GetTickCount64();
    EXPECT_NE(ShellOpen(program.c_str(), parameters.c_str(), SW_HIDE), 0);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_FALSE(Exists(marker));
    EXPECT_TRUE(AppearsWithin(marker, kEndWithin));
}

}  // namespace
