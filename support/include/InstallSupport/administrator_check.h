// Whether the caller counts as an administrator: the test by which the shortcut operations
// choose the all-users Programs folder or the user's own.
#pragma once

#include "InstallSupport/platform/win32.h"

// 1 when an access check of the caller's token (the thread's, else the process's) against a
// descriptor that grants read and write to BUILTIN\Administrators grants read; else 0.
int IsUserAdmin();
