// The registry: keys with typed values, per-key refusals and the two views of a 64-bit
// machine (HKLM\SOFTWARE of 32-bit programs is HKLM\SOFTWARE\WOW6432Node).
//
// Accounts: "key" (keys opened or created and not yet closed).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulated/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;

#define HKEY_CLASSES_ROOT \
    (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000000))))
#define HKEY_CURRENT_USER \
    (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000001))))
#define HKEY_LOCAL_MACHINE \
    (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000002))))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000003))))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define MAXIMUM_ALLOWED 0x02000000

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY result);
LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subkey, PHKEY result);
LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD reserved, LPWSTR keyClass,
                               DWORD options, REGSAM access, struct SECURITY_ATTRIBUTES* security,
                               PHKEY result, LPDWORD disposition);
LSTATUS WINAPI RegCloseKey(HKEY key);
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size);
LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD size);
LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR name);
LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                                LPDWORD subkeys, LPDWORD maxSubkeyLength, LPDWORD maxClassLength,
                                LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                LPDWORD securityDescriptor, PFILETIME lastWrite);
LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength,
                             LPDWORD reserved, LPWSTR keyClass, LPDWORD classLength,
                             PFILETIME lastWrite);

namespace sim::registry {

struct Value {
    DWORD type;
    std::string data;
};

// Paths are below a predefined root, without a leading backslash, as the platform takes them.
void CreateKey(HKEY root, std::u16string_view path);
bool KeyExists(HKEY root, std::u16string_view path);
void DeleteKey(HKEY root, std::u16string_view path);  // with everything below it
void SetValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
              std::string_view data);  // creates the key
void SetText(HKEY root, std::u16string_view path, std::u16string_view name,
             std::u16string_view text, DWORD type = REG_SZ);  // with its terminator
std::optional<Value> GetValue(HKEY root, std::u16string_view path, std::u16string_view name);
std::vector<std::u16string> Subkeys(HKEY root, std::u16string_view path);
// Opening the key with any of these rights is refused with ERROR_ACCESS_DENIED.
void Refuse(HKEY root, std::u16string_view path, REGSAM rights);
// A 32-bit program sees HKLM\SOFTWARE as SOFTWARE\WOW6432Node unless it asks for the 64-bit
// view; a 64-bit one (the default) the other way round.
void SetProgram32Bit(bool is32Bit);

}  // namespace sim::registry
