// The system's message table, read by FormatMessageW.
#pragma once

#include <string>

#include "simulated/types.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

using LANGID = WORD;
#define MAKELANGID(primary, sub) \
    (static_cast<WORD>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_GERMAN 0x07
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define LANG_USER_DEFAULT MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)

#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_RESOURCE_LANG_NOT_FOUND 15100L

// The system's texts only (FORMAT_MESSAGE_FROM_SYSTEM with FORMAT_MESSAGE_IGNORE_INSERTS),
// into the caller's buffer or, with FORMAT_MESSAGE_ALLOCATE_BUFFER, into a LocalAlloc block
// whose address is stored where `buffer` points (null there when the call fails).
// Language 0 and LANG_USER_DEFAULT both mean the user's default language.
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD code, DWORD language, LPWSTR buffer,
                            DWORD size, void* arguments);

namespace sim::messages {

// The machine comes with English texts for a few codes (0, 2, 3, 5) as Windows words them.
void SetText(DWORD code, LANGID language, std::u16string text);
void SetUserDefaultLanguage(LANGID language);  // English (United States), 0x0409, unless set

}  // namespace sim::messages
