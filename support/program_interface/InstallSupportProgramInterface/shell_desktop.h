// The shell's desktop, which a folder's listing by the shell goes through.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"

// What every listing of a folder by the shell needs, whichever folder it lists: COM, the
// desktop object made by class, the desktop folder and the shell's allocator. Each is obtained
// when a listing first comes to it, in the order of the check, and kept for the holder's
// length, so that a run listing several folders sets them up once; one that could not be had
// is asked for again by the next listing. Given back in the reverse order.
struct ShellDesktop {
    ShellDesktop() = default;
    ShellDesktop(const ShellDesktop&) = delete;
    ShellDesktop& operator=(const ShellDesktop&) = delete;

    ComInitialization com;
    ComPointer<IShellFolder> created;  // the desktop object made by class
    ComPointer<IShellFolder> desktop;  // the desktop folder, the one that is used
    ComPointer<IMalloc> allocator;
};
