// The shell link object's class and the interfaces the library asks it for, as published.
// Given here rather than taken from the SDK's identifier library, which keeps every
// identifier it knows in one object of some 40 KiB that a program would carry whole.
#pragma once

#include "platform/win32.h"

inline constexpr CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000,
                                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kShellLinkInterface = {0x000214F9, 0x0000, 0x0000,
                                            {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kPersistFileInterface = {0x0000010B, 0x0000, 0x0000,
                                              {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
