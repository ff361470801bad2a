// The folders the system itself keeps in the Start Menu, by the shell's own paths for them
// (CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP, CSIDL_COMMON_STARTUP,
// CSIDL_ADMINTOOLS, CSIDL_COMMON_ADMINTOOLS). A folder name may happen to be one of theirs;
// they are not an installation's to remove, even when empty. Asking the shell for six paths
// costs about a millisecond each under Wine; a program that removes several folders takes
// them once for its run.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"

class SystemFolders {
public:
    // Asks the shell for each folder but the one of kind known (a CSIDL, or 0 for none), whose
    // path knownPath is the caller's own answer for it. One the shell cannot give is not
    // there, and so never the folder at hand.
    void Ask(int known = 0, const WCHAR* knownPath = nullptr);
    // Whether the folder (a trailing backslash or none) is one of them, letters without
    // regard to case.
    bool Contains(const WCHAR* folder) const;

private:
    static constexpr std::size_t kCount = 6;
    WCHAR paths_[kCount][MAX_PATH + 1] = {};
};

// While one lives, the removals below the Programs folder (RemoveFolderIfEmptyIn and the
// operations on it) judge by its answers instead of asking the shell at each folder: what a
// run holds for its length. The shell is asked when the first folder is judged, so that a run
// that removes none asks nothing. One held within another is the same: the outermost answers.
// The public operations outside one ask anew.
class HeldSystemFolders {
public:
    HeldSystemFolders();
    // With the run's own answer for one of the folders (its CSIDL and path, which outlives
    // this), so that the shell is not asked for that one again.
    HeldSystemFolders(int known, const WCHAR* knownPath);
    ~HeldSystemFolders();
    HeldSystemFolders(const HeldSystemFolders&) = delete;
    HeldSystemFolders& operator=(const HeldSystemFolders&) = delete;

    // The folders held now (asked at the first call), or null.
    static const SystemFolders* Current();

private:
    SystemFolders folders_;
    bool asked_ = false;
    bool outermost_;
    int known_ = 0;
    const WCHAR* knownPath_ = nullptr;
};
