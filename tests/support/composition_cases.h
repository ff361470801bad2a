// The table of link paths composed below the Programs folder, shared by the tests that write
// links and those that delete them.
#pragma once

#include <vector>

#include "testbed.h"

// How a link's path below the Programs folder is composed from a subfolder, a name and a
// non-empty suffix: the same for the link written and the link deleted (for an empty suffix
// the two sides differ). Every folder lies in the product folder or is one ShortcutTest
// removes.
struct CompositionCase {
    const char* description;
    const WCHAR* subfolder;
    const WCHAR* name;
    const WCHAR* suffix;
    const WCHAR* link;  // below the Programs folder
};

inline const std::vector<CompositionCase>& CompositionCases() {
    static const std::vector<CompositionCase> cases = {
        {"subfolder with a trailing backslash", TEXT("\\InstallSupport Test Product\\Help\\"),
         TEXT("N"), TEXT("R"), TEXT("\\InstallSupport Test Product\\Help\\N R.lnk")},
        {"subfolder without one", TEXT("\\InstallSupport Test Product\\Help"), TEXT("N"), TEXT("R"),
         TEXT("\\InstallSupport Test Product\\Help\\N R.lnk")},
        {"no folder name", TEXT("\\\\Help\\"), TEXT("N"), TEXT("R"), TEXT("\\Help\\N R.lnk")},
        {"empty subfolder", TEXT(""), TEXT("N"), TEXT("R"), TEXT("\\N R.lnk")},
        {"folder of two components", TEXT("\\InstallSupport Test Product\\Suite\\Help\\"),
         TEXT("N"), TEXT("R"), TEXT("\\InstallSupport Test Product\\Suite\\Help\\N R.lnk")},
        {"non-ASCII", TEXT("\\InstallSupport Test Product\\Gr\u00fc\u00dfe \u65e5\\"),
         TEXT("N\u00e9"), TEXT("\u00df1"),
         TEXT("\\InstallSupport Test Product\\Gr\u00fc\u00dfe \u65e5\\N\u00e9 \u00df1.lnk")},
        {"revision with dots", TEXT("\\InstallSupport Test Product\\"), TEXT("N"), TEXT("18.1.2"),
         TEXT("\\InstallSupport Test Product\\N 18.1.2.lnk")},
    };
    return cases;
}
