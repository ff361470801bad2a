// Locales: the user's default locale and the locales installed.
#pragma once

#include "simulated/types.h"

using LCID = DWORD;

#define LCID_INSTALLED 0x00000001
#define LCID_SUPPORTED 0x00000002

LCID WINAPI GetUserDefaultLCID();
// Nonzero when the locale is installed (LCID_INSTALLED) or known (LCID_SUPPORTED).
BOOL WINAPI IsValidLocale(LCID locale, DWORD flags);

namespace sim::locale {

// The user's default locale; 0x0409 (en-US) unless set.
void SetUserDefault(LCID locale);
// Every locale counts as installed unless a test says otherwise.
void SetInstalled(LCID locale, bool installed);

}  // namespace sim::locale
