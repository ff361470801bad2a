// The folders the system itself keeps in the Start Menu, by the shell's own paths for them
// (SystemFolders::kKinds). A folder name may happen to be one of theirs; they are not an
// installation's to remove, even when empty. Asking the shell for a path costs about a
// millisecond under Wine; a program that removes several folders takes them once for its run.
#pragma once

#include <cstddef>
#include <iterator>

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/shell_desktop.h"

class SystemFolders {
public:
    // The folders, by the CSIDL the shell knows each by.
    static constexpr int kKinds[] = {CSIDL_PROGRAMS,   CSIDL_COMMON_PROGRAMS,
                                     CSIDL_STARTUP,    CSIDL_COMMON_STARTUP,
                                     CSIDL_ADMINTOOLS, CSIDL_COMMON_ADMINTOOLS};
    static constexpr std::size_t kCount = std::size(kKinds);

    // Asks the shell for each folder but the one of kind known (a CSIDL, or 0 for none), whose
    // path knownPath is the caller's own answer for it. One the shell cannot give is not
    // there, and so never the folder at hand.
    void Ask(int known = 0, const WCHAR* knownPath = nullptr);
    // Whether the folder (a trailing backslash or none) is one of them, letters without
    // regard to case.
    bool Contains(const WCHAR* folder) const;

private:
    WCHAR paths_[kCount][MAX_PATH + 1] = {};
};

// The system folders as one run holds them for its length: the shell is asked when the first
// folder is judged, so that a run that removes none asks nothing. With them the shell's desktop
// that each folder's listing goes through, set up by the first listing. The run passes it to
// each removal it makes (RemoveHeldFolderIfEmpty); the public operations, which hold none, ask
// anew.
class HeldSystemFolders {
public:
    HeldSystemFolders() = default;
    // With the run's own answer for one of the folders (its CSIDL and path, which outlives
    // this), so that the shell is not asked for that one again.
    HeldSystemFolders(int known, const WCHAR* knownPath) : known_(known), knownPath_(knownPath) {}
    HeldSystemFolders(const HeldSystemFolders&) = delete;
    HeldSystemFolders& operator=(const HeldSystemFolders&) = delete;

    // The folders, asked at the first call.
    const SystemFolders& Folders();
    // The desktop the run's listings go through.
    ShellDesktop& Desktop() { return desktop_; }

private:
    SystemFolders folders_;
    bool asked_ = false;
    int known_ = 0;
    const WCHAR* knownPath_ = nullptr;
    ShellDesktop desktop_;
};
