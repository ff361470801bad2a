// Starting, waiting for and ending programs, on the simulated machine: its clock makes the
// half-minute time-out instant, its records show what was asked of the platform.
#include "InstallSupport/processes.h"

#include <optional>
#include <string>
#include <vector>

#include "simulated/machine.h"
#include "testbed.h"

namespace {

using sim::proc::Behaviour;

// Runs each operation on programs installed or processes added in the simulation, then compares
// the simulation's records with what the platform should have been asked. A test sets up
// processes, files and refusals first, calls the operation, and only then reads launches,
// terminations, closed handles, call counts and the clock. Several results are the same for
// success and failure, so those records, not the return value, often carry the proof. Tables of
// cases go through RunCase, which gives each case its own arranged machine, so a case does its own
// setup inside its lambda.
constexpr const char16_t* kTool = u"C:\\Tools\\tool.exe";
constexpr DWORD kOwnExitCode = 7;  // what the programs end with when left alone
// No running time means the program runs until terminated. Its own exit code is 7 and termination
// gives 0, so the code left behind tells which of the two ended a process.
const Behaviour kForever{std::nullopt, kOwnExitCode};

class Processes : public PlatformTest {};

// Gives the expected list the same type as the recorded one. The parentheses of the call also keep
// the commas within one macro argument, which bare braces would not do inside EXPECT_EQ.
std::vector<std::string> Strings(std::initializer_list<const char*> items) {
    return std::vector<std::string>(items.begin(), items.end());
}

// Every field of the start-up record the operations leave alone is zero.
void ExpectUnusedStartupFieldsZero(const STARTUPINFOW& startup) {
    // The size, flags, show state and desktop are left out here, because the operations set some
    // of them differently; the calling tests check those themselves.
    EXPECT_EQ(startup.lpReserved, nullptr);
    EXPECT_EQ(startup.lpTitle, nullptr);
    // Fields joined by a bitwise or give zero only when every one of them is zero, so one
    // comparison covers four.
    EXPECT_EQ(startup.dwX | startup.dwY | startup.dwXSize | startup.dwYSize, 0u);
    EXPECT_EQ(startup.dwXCountChars | startup.dwYCountChars | startup.dwFillAttribute, 0u);
    EXPECT_EQ(startup.cbReserved2, 0);
    EXPECT_EQ(startup.lpReserved2, nullptr);
    EXPECT_EQ(startup.hStdInput, nullptr);
    EXPECT_EQ(startup.hStdOutput, nullptr);
    EXPECT_EQ(startup.hStdError, nullptr);
}

// --- TerminateProcessesByName -------------------------------------------------------------

struct NameCase {
    const char16_t* image;
    // True when the last part of the path contains "setup" in exactly that case.
    bool ends;
};

TEST_F(Processes, TerminationMatchesTheFileNameCaseByCaseAndNeverTheCaller) {
    // The caller's own file name contains the text as well, so only a deliberate exception can
    // spare it.
    sim::proc::SetCurrentImage(u"C:\\Installer\\setup.exe");
    const NameCase cases[] = {
        {u"C:\\a\\setup.exe", true},
        {u"C:\\a\\mysetup.exe", true},
        {u"C:\\b\\setup", true},
        {u"C:\\a\\Setup.exe", false},
        {u"C:\\a\\SETUP.EXE", false},
        {u"C:\\setup\\tool.exe", false},  // the path is not part of the file name
        {u"C:\\a\\set-up.exe", false},
    };
    std::vector<DWORD> ids;
    // Ids are added in table order, so ids[i] belongs to cases[i] in the loop below.
    for (const auto& c : cases) ids.push_back(sim::proc::AddProcess(c.image, kForever));

    EXPECT_EQ(TerminateProcessesByName(u"setup"), 1);

    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(sim::Utf8(cases[i].image));
        auto state = sim::proc::Process(ids[i]);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->terminated, cases[i].ends);
        // STILL_ACTIVE is what Windows reports as the exit code of a process that has not ended.
        EXPECT_EQ(state->exitCode, cases[i].ends ? 0u : DWORD{STILL_ACTIVE});
    }
    auto self = sim::proc::Process(sim::proc::CurrentProcessId());
    EXPECT_TRUE(self->running);
    // The records hold attempts, not only successes, so this also rules out a failed attempt on
    // the caller, which the running check above would miss.
    for (const auto& termination : sim::proc::Terminations()) {
        EXPECT_NE(termination.processId, sim::proc::CurrentProcessId());
        EXPECT_EQ(termination.exitCode, 0u);
    }
    // Only the three that matched were opened, each with the pre-Vista all-access mask and
    // no inheritance.
    ASSERT_EQ(sim::proc::Opens().size(), 3u);
    for (const auto& open : sim::proc::Opens()) {
        EXPECT_EQ(open.access, 0x1F0FFFu);
        EXPECT_EQ(open.inheritHandle, FALSE);
    }
    // Each opened process is closed during the walk, and the snapshot last, since the walk still
    // reads from it.
    EXPECT_EQ(sim::proc::Closed(), Strings({"process", "process", "process", "snapshot"}));
}

TEST_F(Processes, TerminationWithoutAMatchOpensNothingAndGivesOne) {
    DWORD other = sim::proc::AddProcess(u"C:\\a\\other.exe", kForever);
    EXPECT_EQ(TerminateProcessesByName(u"setup"), 1);
    EXPECT_EQ(sim::Calls("CreateToolhelp32Snapshot"), 1);
    // Names come from the snapshot, so a process that does not match never needs a handle.
    EXPECT_TRUE(sim::proc::Opens().empty());
    EXPECT_TRUE(sim::proc::Process(other)->running);
}

// The empty text is part of every name: it must not end everything the caller can open.
TEST_F(Processes, TerminationByTheEmptyTextAttemptsNothing) {
    // The cast gives both elements one pointer type; a bare nullptr has a type of its own, and the
    // list's element type could not be deduced.
    for (const WCHAR* text : {u"", static_cast<const char16_t*>(nullptr)}) {
        RunCase(text ? "empty" : "null", [&] {
            DWORD other = sim::proc::AddProcess(u"C:\\a\\other.exe", kForever);
            EXPECT_EQ(TerminateProcessesByName(text), 1);
            // Zero snapshots show that the text is checked before the process list is even taken.
            EXPECT_EQ(sim::Calls("CreateToolhelp32Snapshot"), 0);
            EXPECT_TRUE(sim::proc::Terminations().empty());
            EXPECT_TRUE(sim::proc::Process(other)->running);
        });
    }
}

TEST_F(Processes, AProcessThatMayNotBeOpenedIsPassedOver) {
    DWORD refused = sim::proc::AddProcess(u"C:\\a\\setup.exe", kForever);
    DWORD open = sim::proc::AddProcess(u"C:\\b\\setup.exe", kForever);
    // Both processes match, but a refused open does not count as a failure: the result stays 1. A
    // refused termination, in the next test, makes it 0.
    sim::proc::RefuseOpen(refused);
    EXPECT_EQ(TerminateProcessesByName(u"setup"), 1);
    EXPECT_TRUE(sim::proc::Process(refused)->running);
    EXPECT_TRUE(sim::proc::Process(open)->terminated);
    // The system process refuses every caller.
    EXPECT_EQ(TerminateProcessesByName(u"Sys"), 1);
    EXPECT_TRUE(sim::proc::Process(4)->running);
}

TEST_F(Processes, OneFailedTerminationGivesZeroAndTheRestStillEnd) {
    DWORD first = sim::proc::AddProcess(u"C:\\a\\setup1.exe", kForever);
    DWORD failing = sim::proc::AddProcess(u"C:\\a\\setup2.exe", kForever);
    DWORD last = sim::proc::AddProcess(u"C:\\a\\setup3.exe", kForever);
    // The failing process stands between two others, so a loop that stopped at the first failure
    // would leave setup3.exe running and be caught.
    sim::proc::RefuseTerminate(failing);
    EXPECT_EQ(TerminateProcessesByName(u"setup"), 0);
    EXPECT_TRUE(sim::proc::Process(first)->terminated);
    EXPECT_TRUE(sim::proc::Process(failing)->running);
    EXPECT_TRUE(sim::proc::Process(last)->terminated);
    // Three process handles are closed although one termination failed: the failure path must
    // release its handle too.
    EXPECT_EQ(sim::proc::Closed(), Strings({"process", "process", "process", "snapshot"}));
}

TEST_F(Processes, TerminationWithoutAProcessListGivesZero) {
    DWORD other = sim::proc::AddProcess(u"C:\\a\\setup.exe", kForever);
    sim::FailCall("CreateToolhelp32Snapshot");
    // No list gives 0, whereas a list without a match gives 1. The process added above would
    // match, so it survives only because nothing could be listed.
    EXPECT_EQ(TerminateProcessesByName(u"setup"), 0);
    EXPECT_TRUE(sim::proc::Opens().empty());
    EXPECT_TRUE(sim::proc::Process(other)->running);
}

// --- RunProgramWithTimeout ------------------------------------------------------------------

// A literal lies in read-only memory; the platform must not get it as the command line.
TEST_F(Processes, TheSimulationRefusesACommandLineInReadOnlyMemory) {
    // The program is installed and could start, so the refusal can come only from the memory the
    // command line lies in.
    sim::proc::InstallProgram(kTool, kForever);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    EXPECT_FALSE(CreateProcessW(nullptr, const_cast<WCHAR*>(kTool), nullptr, nullptr, FALSE, 0,
                                nullptr, nullptr, &startup, &started));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
    // A refused start is recorded too. This shows that commandLineWritable can be false, which
    // gives the checks for true in the later tests their meaning.
    EXPECT_FALSE(sim::proc::Launches().at(0).commandLineWritable);
}

TEST_F(Processes, RunProgramWithTimeoutStartsWithTheCallersNamesAndShowState) {
    // The program runs for 1 ms and exits with 0, so the operation returns after its second
    // reading.
    sim::proc::InstallProgram(u"C:\\Program Files\\Tool\\tool.exe", {1, 0});
    const WCHAR* commandLine = u"\"C:\\Program Files\\Tool\\tool.exe\" /quiet";
    EXPECT_EQ(RunProgramWithTimeout(u"C:\\Program Files\\Tool\\tool.exe", commandLine,
                                    SW_SHOWMINNOACTIVE, 0),
              0);
    ASSERT_EQ(sim::proc::Launches().size(), 1u);
    const auto& launch = sim::proc::Launches()[0];
    // The operation returns 0 whether or not the program started, so the process id is the proof
    // that it did.
    EXPECT_NE(launch.processId, 0u);
    EXPECT_EQ(launch.applicationName, std::u16string(u"C:\\Program Files\\Tool\\tool.exe"));
    EXPECT_EQ(launch.commandLine, std::u16string(commandLine));
    EXPECT_TRUE(launch.commandLineWritable);
    // Equal text at a different address means the operation passed a copy of its own, never the
    // caller's buffer.
    EXPECT_NE(launch.commandLineAddress, static_cast<const void*>(commandLine));
    EXPECT_FALSE(launch.processAttributes);
    EXPECT_FALSE(launch.threadAttributes);
    EXPECT_EQ(launch.inheritHandles, FALSE);
    EXPECT_EQ(launch.creationFlags, static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(launch.environment);
    EXPECT_FALSE(launch.currentDirectory);
    ASSERT_TRUE(launch.hadStartupInfo);
    EXPECT_EQ(launch.startup.cb, sizeof(STARTUPINFOW));
    // Without this flag Windows ignores wShowWindow, and the caller's show state would have no
    // effect.
    EXPECT_EQ(launch.startup.dwFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
    EXPECT_EQ(launch.startup.wShowWindow, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(launch.desktop, std::u16string());  // an empty name, not a null one
    ExpectUnusedStartupFieldsZero(launch.startup);
}

TEST_F(Processes, RunProgramWithTimeoutPassesANullCommandLineOn) {
    sim::proc::InstallProgram(kTool, {1, 0});
    EXPECT_EQ(RunProgramWithTimeout(kTool, nullptr, SW_SHOWNORMAL, 0), 0);
    ASSERT_EQ(sim::proc::Launches().size(), 1u);
    // Null must arrive as null and not as an empty string, although any other command line is
    // copied first.
    EXPECT_EQ(sim::proc::Launches()[0].commandLine, std::nullopt);
    EXPECT_NE(sim::proc::Launches()[0].processId, 0u);
}

struct TimeoutCase {
    std::optional<ULONGLONG> runsFor;  // none: until terminated
    // Calls of GetExitCodeProcess. A sleep follows each one, so this is also the number of sleeps
    // and of seconds passed.
    int readings;
    // Differs from the next field when the program has ended by itself before the termination is
    // attempted.
    bool terminationAttempted;
    bool terminated;
};

// One reading, then a one-second sleep, until a reading sees the end; the 30th reading ends
// the wait and the program, whatever it saw.
TEST_F(Processes, RunProgramWithTimeoutReadsOnceASecondAndTerminatesAtTheThirtiethReading) {
    // Reading n takes place at (n - 1) * 1000 ms. For 2500 ms the readings at 0, 1000 and 2000
    // find the program running and the fourth, at 3000, sees the end. For 28001 ms the 29th
    // reading, at 28000, just misses the end, so the 30th is reached and the termination is
    // attempted on a program already gone.
    const TimeoutCase cases[] = {
        {0, 1, false, false},  // ended before the first reading
        {1, 2, false, false},  // ends at once: seen at the second reading
        {2500, 4, false, false},
        {28000, 29, false, false},  // the 29th reading, at 28 s, sees the end
        {28001, 30, true, false},   // seen at the 30th: ended already, not terminated
        {29500, 30, true, false},   // ends during the last sleep
        {std::nullopt, 30, true, true},
    };
    for (const auto& c : cases) {
        const std::string name =
            c.runsFor ? "ends after " + std::to_string(*c.runsFor) + " ms" : "runs forever";
        RunCase(name, [&] {
            sim::proc::InstallProgram(kTool, {c.runsFor, kOwnExitCode});
            std::u16string commandLine = kTool;
            EXPECT_EQ(RunProgramWithTimeout(kTool, commandLine.data(), SW_SHOWNORMAL, 0), 0);

            EXPECT_EQ(sim::Calls("GetExitCodeProcess"), c.readings);
            EXPECT_EQ(sim::clock::Sleeps(), std::vector<DWORD>(c.readings, 1000));
            // The sleep comes after the last reading as well, so even a program that has ended
            // before the first reading costs a full second.
            EXPECT_EQ(sim::clock::Now(), 1000u * c.readings);
            EXPECT_EQ(sim::proc::Terminations().size(), c.terminationAttempted ? 1u : 0u);
            auto state = sim::proc::Process(sim::proc::Launches().at(0).processId);
            EXPECT_FALSE(state->running);
            EXPECT_EQ(state->terminated, c.terminated);
            EXPECT_EQ(state->exitCode, c.terminated ? 0u : kOwnExitCode);
            if (c.terminated) {
                // The 30th reading is at 29000 ms, and the termination follows the sleep after it.
                // That is why a program ending at 29500 ms still ends with its own code.
                EXPECT_EQ(state->endedAt, 30000u);
            }
            EXPECT_EQ(sim::proc::Closed(), Strings({"process", "thread"}));
        });
    }
}

TEST_F(Processes, OnlyTheNoWaitFlagOneSkipsTheWait) {
    // The values besides 1 and 0 catch looser tests: 2 and -1 are true as a bool, -1 also has the
    // lowest bit set, and 0x101 becomes 1 when cut to a byte.
    for (int noWait : {1, 0, 2, -1, 0x101}) {
        RunCase("no-wait flag " + std::to_string(noWait), [&] {
            sim::proc::InstallProgram(kTool, kForever);
            EXPECT_EQ(RunProgramWithTimeout(kTool, nullptr, SW_SHOWNORMAL, noWait), 0);
            auto state = sim::proc::Process(sim::proc::Launches().at(0).processId);
            if (noWait == 1) {
                EXPECT_EQ(sim::Calls("GetExitCodeProcess"), 0);
                EXPECT_EQ(sim::clock::Now(), 0u);
                EXPECT_TRUE(state->running);  // left to run
                // The two paths close their handles in opposite order: thread first without a
                // wait, process first after one.
                EXPECT_EQ(sim::proc::Closed(), Strings({"thread", "process"}));
            } else {
                EXPECT_EQ(sim::Calls("GetExitCodeProcess"), 30);
                EXPECT_TRUE(state->terminated);
                EXPECT_EQ(sim::proc::Closed(), Strings({"process", "thread"}));
            }
        });
    }
}

TEST_F(Processes, RunProgramWithTimeoutDoesNothingMoreWhenTheProgramDoesNotStart) {
    // One file does not exist; the other exists but is no program, so the start fails in two
    // different ways.
    for (const char16_t* program : {u"C:\\Tools\\missing.exe", u"C:\\Tools\\notes.txt"}) {
        RunCase(sim::Utf8(program), [&] {
            sim::fs::Write(u"C:\\Tools\\notes.txt", "text");
            EXPECT_EQ(RunProgramWithTimeout(program, nullptr, SW_SHOWNORMAL, 0), 0);
            EXPECT_EQ(sim::Calls("CreateProcessW"), 1);
            EXPECT_EQ(sim::Calls("GetExitCodeProcess"), 0);
            EXPECT_EQ(sim::Calls("Sleep"), 0);
            // A failed start hands out no handles, so closing anything here would mean closing
            // values that were never filled in.
            EXPECT_TRUE(sim::proc::Closed().empty());
        });
    }
}

// --- RunHiddenAndWait, RunHiddenNoWait -------------------------------------------------------

struct HiddenCase {
    const char* name;
    // Both operations have this signature, so one test body can run either of them.
    int (*run)(const WCHAR*);
    DWORD creationFlags;
    // Whether the operation returns only after the program has ended.
    bool waits;
};

// The creation flags and the wait are the only differences the tests below allow between the two
// operations.
const HiddenCase kHidden[] = {
    {"RunHiddenAndWait", RunHiddenAndWait, 0, true},
    {"RunHiddenNoWait", RunHiddenNoWait, CREATE_NEW_PROCESS_GROUP, false},
};

TEST_F(Processes, HiddenProgramsStartFromTheCommandLineAloneAndInheritHandles) {
    for (const auto& c : kHidden) {
        RunCase(c.name, [&] {
            // The running time of 5000 ms measures the wait: the simulated clock stands at 5000
            // afterwards if the operation waited, and at 0 if not.
            sim::proc::InstallProgram(u"C:\\Program Files\\Tool\\tool.exe", {5000, kOwnExitCode});
            const WCHAR* commandLine = u"\"C:\\Program Files\\Tool\\tool.exe\" -x";
            EXPECT_EQ(c.run(commandLine), 1);

            ASSERT_EQ(sim::proc::Launches().size(), 1u);
            const auto& launch = sim::proc::Launches()[0];
            // With no application name Windows takes the program from the command line, which is
            // why the path with a space in it is quoted.
            EXPECT_EQ(launch.applicationName, std::nullopt);
            EXPECT_EQ(launch.commandLine, std::u16string(commandLine));
            EXPECT_TRUE(launch.commandLineWritable);
            EXPECT_NE(launch.commandLineAddress, static_cast<const void*>(commandLine));
            EXPECT_FALSE(launch.processAttributes || launch.threadAttributes);
            EXPECT_FALSE(launch.environment || launch.currentDirectory);
            EXPECT_EQ(launch.inheritHandles, TRUE);
            EXPECT_EQ(launch.creationFlags, c.creationFlags);
            EXPECT_EQ(launch.startup.cb, sizeof(STARTUPINFOW));
            EXPECT_EQ(launch.startup.dwFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
            EXPECT_EQ(launch.startup.wShowWindow, SW_HIDE);
            // A null desktop, unlike RunProgramWithTimeout, which passes an empty name.
            EXPECT_EQ(launch.desktop, std::nullopt);
            ExpectUnusedStartupFieldsZero(launch.startup);

            auto state = sim::proc::Process(launch.processId);
            EXPECT_EQ(sim::Calls("WaitForSingleObject"), c.waits ? 1 : 0);
            EXPECT_EQ(sim::clock::Now(), c.waits ? 5000u : 0u);
            EXPECT_EQ(state->running, !c.waits);
            EXPECT_FALSE(state->terminated);
            EXPECT_EQ(sim::proc::Closed(), Strings({"thread", "process"}));
        });
    }
}

// The result is what closing the process handle gave, not a constant.
TEST_F(Processes, HiddenProgramsGiveTheResultOfClosingTheProcessHandle) {
    for (const auto& c : kHidden) {
        RunCase(c.name, [&] {
            sim::proc::InstallProgram(kTool, {10, 0});
            // The thread handle is closed first, so the second CloseHandle call is the one for the
            // process, whose failure must turn the result into 0.
            sim::FailCall("CloseHandle", 2);
            EXPECT_EQ(c.run(u"C:\\Tools\\tool.exe"), 0);
            EXPECT_EQ(sim::proc::Closed(), Strings({"thread", "process"}));
        });
    }
}

TEST_F(Processes, HiddenProgramsThatCannotStartGiveMinusOne) {
    for (const auto& c : kHidden) {
        RunCase(c.name, [&] {
            // Installed from the beginning, so that the last start below can fail only through the
            // rule set just before it.
            sim::proc::InstallProgram(kTool, kForever);
            sim::fs::Write(u"C:\\Tools\\notes.txt", "text");
            EXPECT_EQ(c.run(u"C:\\Tools\\missing.exe"), -1);
            EXPECT_EQ(c.run(u"C:\\Tools\\notes.txt"), -1);
            EXPECT_EQ(c.run(nullptr), -1);
            sim::FailCall("CreateProcessW");
            EXPECT_EQ(c.run(u"C:\\Tools\\tool.exe"), -1);
            // Four calls for four starts: a null command line is not turned away beforehand but
            // fails in the platform call like the others.
            EXPECT_EQ(sim::Calls("CreateProcessW"), 4);
            EXPECT_EQ(sim::Calls("WaitForSingleObject"), 0);
            EXPECT_TRUE(sim::proc::Closed().empty());
        });
    }
}

// --- ShellExecuteAndWait, ShellOpen ---------------------------------------------------------

TEST_F(Processes, ShellExecuteAndWaitUsesTheDefaultVerbAndWaitsForTheProcess) {
    // A wait for the process moves the clock to 4000 ms, which is checked further down.
    sim::proc::InstallProgram(kTool, {4000, kOwnExitCode});
    EXPECT_NE(ShellExecuteAndWait(kTool, u"-a b", SW_SHOWMAXIMIZED), 0);

    ASSERT_EQ(sim::shell::Executions().size(), 1u);
    const auto& execution = sim::shell::Executions()[0];
    EXPECT_EQ(execution.cbSize, sizeof(SHELLEXECUTEINFOW));
    // No error box for a program that cannot be started: it would wait for a click.
    EXPECT_EQ(execution.mask, static_cast<ULONG>(SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI));
    EXPECT_FALSE(execution.window);
    // A null verb selects the default action of the file type; ShellOpen names "open" instead.
    EXPECT_EQ(execution.verb, std::nullopt);
    EXPECT_EQ(execution.file, std::u16string(kTool));
    EXPECT_EQ(execution.parameters, std::u16string(u"-a b"));
    EXPECT_EQ(execution.directory, std::nullopt);
    EXPECT_EQ(execution.show, SW_SHOWMAXIMIZED);
    // The process handle came back because the mask asks for it. The caller then owns it, which
    // the single close below accounts for.
    EXPECT_TRUE(execution.handedBack);

    EXPECT_EQ(sim::clock::Now(), 4000u);
    EXPECT_FALSE(sim::proc::Process(execution.processId)->running);
    EXPECT_EQ(sim::proc::Closed(), Strings({"process"}));
}

// A document the shell hands to a program already running gives no process to wait for.
TEST_F(Processes, ShellExecuteAndWaitWithoutAProcessReturnsAtOnce) {
    sim::fs::Write(u"C:\\Docs\\notes.txt", "text");
    EXPECT_NE(ShellExecuteAndWait(u"C:\\Docs\\notes.txt", nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(sim::shell::Executions().at(0).parameters, std::nullopt);
    // The shell succeeded but gave no process handle, so the wait must be skipped, not tried on a
    // null handle. The result is still nonzero.
    EXPECT_EQ(sim::Calls("WaitForSingleObject"), 0);
    EXPECT_EQ(sim::clock::Now(), 0u);
}

TEST_F(Processes, ShellOpenUsesTheVerbOpenAndReturnsAtOnce) {
    // A program that never ends by itself, so that still finding it running shows the operation
    // did not see it through.
    sim::proc::InstallProgram(kTool, kForever);
    EXPECT_NE(ShellOpen(kTool, u"x.txt", SW_SHOWNOACTIVATE), 0);

    ASSERT_EQ(sim::shell::Executions().size(), 1u);
    const auto& execution = sim::shell::Executions()[0];
    EXPECT_EQ(execution.cbSize, sizeof(SHELLEXECUTEINFOW));
    // Without SEE_MASK_NOCLOSEPROCESS the shell returns no process handle, so there is nothing to
    // wait on or to close.
    EXPECT_EQ(execution.mask, static_cast<ULONG>(SEE_MASK_FLAG_NO_UI));
    EXPECT_EQ(execution.verb, std::u16string(u"open"));
    EXPECT_EQ(execution.file, std::u16string(kTool));
    EXPECT_EQ(execution.parameters, std::u16string(u"x.txt"));
    EXPECT_EQ(execution.directory, std::nullopt);
    EXPECT_EQ(execution.show, SW_SHOWNOACTIVATE);
    EXPECT_FALSE(execution.handedBack);
    EXPECT_TRUE(sim::proc::Process(execution.processId)->running);
    EXPECT_EQ(sim::Calls("WaitForSingleObject"), 0);
    EXPECT_EQ(sim::Calls("CloseHandle"), 0);  // no handle was asked for
}

TEST_F(Processes, ShellOperationsGiveZeroWhenTheShellFails) {
    EXPECT_EQ(ShellExecuteAndWait(u"C:\\Docs\\missing.txt", nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(ShellOpen(u"C:\\Docs\\missing.txt", nullptr, SW_SHOWNORMAL), 0);
    // The program is installed, so the next two calls would succeed without the rule. The first
    // two fail because the file is missing.
    sim::proc::InstallProgram(kTool, kForever);
    // One rule makes both calls below fail, so it holds for more than a single call.
    sim::FailCall("ShellExecuteExW");
    EXPECT_EQ(ShellExecuteAndWait(kTool, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(ShellOpen(kTool, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(sim::Calls("WaitForSingleObject"), 0);
    EXPECT_TRUE(sim::proc::Closed().empty());
}

}  // namespace
