// Wide-string buffers of the library's allocator.
//
// Ownership: a buffer an operation hands out belongs to the caller, who releases it with
// ReleaseString (ReleaseBytes for bytes). A buffer that a caller passes to be filled comes
// from AllocateString, so that the library knows its capacity.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"

// Buffers of the library's allocator. An exhausted allocator ends the program.
WCHAR* AllocateString(std::size_t capacity);  // holds the empty string
char* AllocateBytes(std::size_t count);
std::size_t StringCapacity(const WCHAR* buffer);  // of a buffer from AllocateString
void ReleaseString(WCHAR*& text);
void ReleaseBytes(char*& bytes);

// A new buffer holding the count strings one after another; null strings add nothing.
WCHAR* JoinStrings(unsigned count, ...);
