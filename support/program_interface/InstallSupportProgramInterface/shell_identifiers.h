// The shell's classes and interfaces the library asks COM for, as published. Defined here
// rather than taken from the SDK's identifier library, which keeps every identifier it knows
// in one object of some 40 KiB that a program would carry whole.
#pragma once

#include "InstallSupport/platform/win32.h"

// The shell link object, and its interfaces the library uses.
inline constexpr CLSID kShellLinkClass = {0x00021401,
                                          0x0000,
                                          0x0000,
                                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kShellLinkInterface = {0x000214F9,
                                            0x0000,
                                            0x0000,
                                            {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kPersistFileInterface = {0x0000010B,
                                              0x0000,
                                              0x0000,
                                              {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kPersistStreamInterface = {0x00000109,
                                                0x0000,
                                                0x0000,
                                                {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The shell's desktop and its folder interface.
inline constexpr CLSID kShellDesktop = {0x00021400,
                                        0x0000,
                                        0x0000,
                                        {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kShellFolder = {0x000214E6,
                                     0x0000,
                                     0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
