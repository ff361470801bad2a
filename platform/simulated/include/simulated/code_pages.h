// Wide text to the single-byte code page Windows-1252 (the Western ANSI code page).
#pragma once

#include "simulated/types.h"

#define WC_NO_BEST_FIT_CHARS 0x00000400

// Code page 1252 only; flags 0 or WC_NO_BEST_FIT_CHARS. A count of -1 converts up to and
// including the terminator; a capacity of 0 asks for the bytes needed. A buffer too small
// receives what fits and the call fails with ERROR_INSUFFICIENT_BUFFER, as on Windows.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR bytes,
                               int capacity, LPCSTR defaultChar, BOOL* usedDefaultChar);

namespace sim::code_pages {
// The look-alike byte Windows-1252 gives a character it lacks when best fit is allowed, or -1
// when it has none (also for a character it has).
int LookAlike(char16_t character);
}  // namespace sim::code_pages
