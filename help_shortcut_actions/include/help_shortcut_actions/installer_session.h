// The Windows Installer's API as a DLL custom action reaches it: msi.dll's own headers on
// Windows, the simulated installer elsewhere.
#pragma once

#include "InstallSupport/platform/win32.h"

#ifdef _WIN32
#include <msi.h>
#include <msiquery.h>
#else
#include "simulated/msi.h"
#endif
