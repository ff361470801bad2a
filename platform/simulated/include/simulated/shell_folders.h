// The shell's special folders by CSIDL, as SHGetSpecialFolderPathW gives them.
//
// Every folder the simulation knows has a path; a test can move it or make it unavailable.
// As on Windows, a folder that does not exist on disk is not given unless it is to be
// created: the call then fails (the path is in the buffer all the same, as under Wine).
#pragma once

#include <optional>
#include <string>

#include "simulated/types.h"

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000b
#define CSIDL_COMMON_STARTMENU 0x0016
#define CSIDL_COMMON_PROGRAMS 0x0017
#define CSIDL_COMMON_STARTUP 0x0018
#define CSIDL_APPDATA 0x001a
#define CSIDL_COMMON_ADMINTOOLS 0x002f
#define CSIDL_ADMINTOOLS 0x0030

BOOL WINAPI SHGetSpecialFolderPathW(HWND window, LPWSTR path, int csidl, BOOL create);

namespace sim::shell {

inline constexpr const char16_t* kUserPrograms =
    u"C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
inline constexpr const char16_t* kCommonPrograms =
    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
// The system's folders inside them, there in a fresh profile (as Wine 8 makes one; the known
// folders' reference names StartUp so).
inline constexpr const char16_t* kUserStartup =
    u"C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
inline constexpr const char16_t* kCommonStartup =
    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
inline constexpr const char16_t* kUserAdminTools =
    u"C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"
    u"Administrative Tools";
inline constexpr const char16_t* kCommonAdminTools =
    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools";

// The folder's path, or no path: SHGetSpecialFolderPathW then fails for it.
void SetSpecialFolder(int csidl, std::optional<std::u16string> path);
std::optional<std::u16string> SpecialFolder(int csidl);

}  // namespace sim::shell
