// The nine flags of a WindowsEdition as one array, in the record's order, for comparing an
// edition with the single flag a case expects.
#pragma once

#include <array>
#include <cstddef>

#include "InstallSupport/windows_edition.h"

enum Edition {
    kNone = -1,
    kWindows2000,
    kWindowsXP,
    kWindowsServer2003,
    kWindowsVista,
    kWindowsServer2008,
    kWindowsServer2008R2,
    kWindowsHpcServer,
    kWindows7,
    kWindows8,
};

inline std::array<bool, 9> FlagsOf(const WindowsEdition& edition) {
    return {edition.IsWindows2000(),       edition.IsWindowsXP(),
            edition.IsWindowsServer2003(), edition.IsWindowsVista(),
            edition.IsWindowsServer2008(), edition.IsWindowsServer2008R2(),
            edition.IsWindowsHpcServer(),  edition.IsWindows7(),
            edition.IsWindows8()};
}

// The flags of an edition with only that one set (none for kNone).
inline std::array<bool, 9> Only(Edition edition) {
    std::array<bool, 9> flags{};
    if (edition != kNone) flags[static_cast<std::size_t>(edition)] = true;
    return flags;
}
