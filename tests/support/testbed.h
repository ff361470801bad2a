// What a test needs of the machine it runs on, in both builds: a scratch folder, files put
// there and read back, and the installation the test program lies in. On Windows this is the
// real file system; in the simulation the in-memory machine, reset before every test, whose
// accounts (heap blocks, handles, keys, COM references...) must all be back to zero after it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InstallSupport/platform/win32.h"

using WideString = std::basic_string<WCHAR>;
using WideStringView = std::basic_string_view<WCHAR>;

namespace testbed {

// A folder of this test's own, empty at the start, removed at the end. No trailing backslash.
WideString Scratch();

void WriteBytes(WideStringView path, std::string_view bytes);  // creates the parents
std::optional<std::string> ReadBytes(WideStringView path);
bool Exists(WideStringView path);
bool IsDirectory(WideStringView path);
void MakeDirectories(WideStringView path);
void Remove(WideStringView path);  // a file, or a directory with all it holds; missing is fine
std::vector<WideString> List(WideStringView directory);  // the names it holds, sorted
// Every file and folder below the directory, as paths relative to it ("Help",
// "Help\\x.lnk"): List's order, each folder followed by what it holds.
std::vector<WideString> Tree(WideStringView directory);

// A reparse point at the path (its parents made) that leads to the target, which need not
// exist: a folder link (directory) or a file link. In the simulation a junction or symbolic
// link. Under Wine a Unix symbolic link, made by the host's ln (Wine starts a Unix program
// as it starts a Windows one), since Wine 8 makes none itself: CreateSymbolicLinkW reports
// success and makes nothing, and FSCTL_SET_REPARSE_POINT is not supported. Wine shows such
// a link as a reparse point when it leads to a folder, as a plain file when it leads to a
// file, and as missing when it leads nowhere. On Windows a symbolic link (which needs the
// right to make one, or developer mode). False when it could not be made.
bool MakeLink(WideStringView path, WideStringView target, bool directory);
// Removes the link itself, never what it leads to (testbed::Remove, like Wine's own
// DeleteFileW and RemoveDirectoryW, would follow it there).
void RemoveLink(WideStringView path);

// Keys below HKEY_LOCAL_MACHINE, as the test program's own view shows them.
void CreateMachineKey(WideStringView path);  // with its parents
void DeleteMachineKey(WideStringView path);  // with everything below it; missing is fine
bool MachineKeyExists(WideStringView path);

// The installation root of the running test program: the program lies at
// root\d1\d2\d3\d4\<program>.exe. In the simulation this also places the program there.
WideString InstallRoot();

// A program of the tests' own, and the command line with which it ends at once with exit
// code 7. In the simulation this also installs it.
WideString ProgramThatEnds();
WideString ProgramThatEndsCommandLine();

// A program of the test's own that runs until it is ended, started hidden at the path (its
// folders are made): a copy of the tests' child program on Windows, an installed program in
// the simulation. Those still running when the test ends are ended then, and their handles
// closed. Returns the process handle, null when it could not be started.
HANDLE StartRunningProgram(WideStringView path);

// Whether the process has ended within that many milliseconds.
bool EndsWithin(HANDLE process, DWORD milliseconds);

// Ends the programs StartRunningProgram started that still run, and closes their handles:
// at the end of every test.
void EndStartedPrograms();

// The ring's own part of StartRunningProgram: puts a program that runs until it is ended at
// the path and gives the command line to start it with; empty when it could not.
WideString InstallRunningProgram(const WideString& path);

// The ring's own part of a test's or a case's start and end: the machine made fresh (the
// simulation's; Windows' own outlives every test), and after the end what is left judged (the
// simulation's accounts and fault rules, each failing the test) and the scratch folder removed.
void FreshMachine();
void JudgeMachine();

// The module that holds the tests' string table (string_cases.h): the test program itself on
// Windows, a module of the simulation filled with the table's stored texts.
HMODULE StringModule();

// Whether the machine is Wine rather than Windows or the simulation: for the cases where
// Wine's answer differs from Windows' documented one, which the simulation follows.
bool OnWine();

// UTF-8 of tests' texts to the platform's wide text and back.
WideString Wide(std::string_view utf8);
std::string Narrow(WideStringView wide);

}  // namespace testbed

// The base of every test: a fresh machine, and after the test the judgement that everything
// the library obtained was given back and every fault rule fired. A fixture lays what its
// tests start from in Arrange (calling its base first) and takes it away in TakeDown (calling
// its base last), never in SetUp or TearDown, so that each case of a table gets the same start.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() final { Begin(); }
    void TearDown() final { End(); }

    virtual void Arrange() {}
    virtual void TakeDown() {}

    // One case of a table, judged as a test of its own: whatever the test did so far is
    // judged first, then the case runs on a fresh machine arranged by the fixture, its name on
    // every failure, and is judged when it ends, before the next case begins. The test goes
    // on afterwards on a fresh machine again. The body does not run when arranging failed.
    template <class Name, class Body>
    void RunCase(const Name& name, Body&& body) {
        End();
        {
            ::testing::ScopedTrace trace(__FILE__, __LINE__, name);
            Begin();
            if (!FailedFatally()) body();
            End();
        }
        Begin();
    }

    // Whether a fatal failure happened since the test or the current case began (gtest's
    // HasFatalFailure counts the whole test, earlier cases too).
    bool FailedFatally() const;

private:
    void Begin();
    void End();

    int fatalFailuresBefore_ = 0;
};
