// Starting other programs, waiting for them and ending them. Every operation blocks the
// calling thread while it waits; none keeps anything between calls or reports the exit code
// of the program it started. The program to start is the caller's text as it stands: a name
// without a full path, or a path with blanks that the command line does not quote, is looked
// for as CreateProcessW and ShellExecuteExW look for it (the caller's own folder, the current
// directory, the system folders, PATH), so an elevated caller gives full, quoted paths.
#pragma once

#include "InstallSupport/platform/win32.h"

// Ends, with exit code 0, every process other than the caller's own whose program file name
// (without its path) contains the text, compared case by case. Processes that may not be
// opened are passed over. 1 when every termination attempted succeeded (also when none was
// attempted), 0 when one failed or the process list could not be taken. The empty text (and
// a null one) matches no process.
int TerminateProcessesByName(const WCHAR* text);

// Starts the program (application name and/or command line) with the show state. Unless the
// no-wait flag is exactly 1 it then reads the exit code once a second; a program still
// running at the 30th reading is terminated with exit code 0. Always 0.
int RunProgramWithTimeout(const WCHAR* applicationName, const WCHAR* commandLine, WORD showState,
                          int noWait);

// Has the shell open the file with its default verb and waits, without a time limit, for
// the process it started, if any. The result of ShellExecuteExW: nonzero when it succeeded.
int ShellExecuteAndWait(const WCHAR* file, const WCHAR* parameters, WORD showState);

// Has the shell open the file with the verb "open" and returns at once with the result of
// ShellExecuteExW.
int ShellOpen(const WCHAR* file, const WCHAR* parameters, WORD showState);

// Starts the command line hidden, inheriting the caller's handles, and waits without a time
// limit for it to end. -1 when it cannot be started, else the result of closing the process
// handle (nonzero when closed).
int RunHiddenAndWait(const WCHAR* commandLine);

// Starts the command line hidden, in a new process group, inheriting the caller's handles,
// and does not wait. -1 when it cannot be started, else the result of closing the process
// handle.
int RunHiddenNoWait(const WCHAR* commandLine);
