// The installation's release information as the two programs read it. The library's lookups
// open relinfo.xml with OPEN_ALWAYS, wherever its name leads; the programs run elevated on an
// installation that a less trusted user may be able to shape, so they read it only through no
// reparse point, never create it, and tell a file they cannot read from one that is not there.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"

class ProgramRun;

// A file that another process holds (ERROR_SHARING_VIOLATION: opened without sharing reading;
// ERROR_LOCK_VIOLATION: a range of it locked) is tried again every kReleaseRetryInterval
// milliseconds, at most kReleaseRetries times, about a second in all: a scanner or a writer
// holds a file for moments, and an installer that waits longer seems to hang. Each read of
// the file waits at most that long.
inline constexpr DWORD kReleaseRetryInterval = 100;
inline constexpr int kReleaseRetries = 10;

// What a read of the release information found.
enum class ReleaseRead : unsigned char {
    Read,          // the bytes were read whole
    Missing,       // no file at its path (FileBelow::Missing): nothing, or a folder, is there
    ReparsePoint,  // it, or a folder on its way below the root, is a reparse point, or it lies
                   // elsewhere than its path says: not read
    Unreadable,    // it is there but could not be judged, opened or read (a holder outlasted
                   // the retries)
};

// root\commonfiles\globalsettings\relinfo.xml.
OwnedString ComposeReleaseFilePath(const WCHAR* root);

// Reads the release information file below root whole into contents (its bytes and a zero
// byte), through no reparse point below root (OpenFileBelow), trying again while another
// process holds it. Says in the program's trace when it waits, when it reads after waiting,
// and why it gives up on a file that is there.
ReleaseRead ReadReleaseFile(ProgramRun& run, const WCHAR* root, OwnedBytes& contents);
