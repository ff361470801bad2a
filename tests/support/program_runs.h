// The two programs' work run in the test's own process, as the shipped entries start it: no
// instance, the command line given (none unless a test gives one), shown normally. Both end
// with 0 whatever happens. Overloads rather than a default argument, so that a table can hold
// Install or Remove as an int (*)().
#pragma once

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"

inline int Install(LPWSTR commandLine) {
    return AddHelpShortcutMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
}
inline int Install() { return Install(nullptr); }

inline int Remove(LPWSTR commandLine) {
    return RemoveHelpShortcutMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
}
inline int Remove() { return Remove(nullptr); }
