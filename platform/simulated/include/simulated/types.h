// Basic types, constants and last-error handling of the simulated Windows. Widths follow the
// 64-bit Windows data model (LONG and DWORD are 32 bits); WCHAR is a 16-bit UTF-16 unit.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define STDMETHODCALLTYPE
#define CALLBACK
// The ## pastes the u straight onto the argument before macros expand, so it must be a literal
// itself: TEXT("a") gives u"a", but TEXT(NAME) gives the identifier uNAME.
#define TEXT(text) u##text
#define UNREFERENCED_PARAMETER(p) ((void)(p))

using BOOL = int;
using BOOLEAN = unsigned char;
using BYTE = unsigned char;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using SIZE_T = std::size_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using WCHAR = char16_t;
using CHAR = char;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPBYTE = BYTE*;
using PLONG = LONG*;
using HANDLE = void*;
using PHANDLE = HANDLE*;

// Left incomplete so that module handles have a pointer type of their own: they convert to HANDLE
// (void*) implicitly, but passing one where an HWND is expected does not compile.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HWND__;
using HWND = HWND__*;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
// All bits set, so not null: a null check does not catch it, and callers must compare with this
// value.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_DIRECTORY 267L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NO_TOKEN 1008L
#define ERROR_BAD_LENGTH 24L
#define ERROR_DISK_FULL 112L
#define ERROR_FILE_TOO_LARGE 223L

#define S_OK (static_cast<HRESULT>(0))
// Not negative, so SUCCEEDED accepts it; code that must tell it from S_OK has to compare the
// value.
#define S_FALSE (static_cast<HRESULT>(1))
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_ACCESSDENIED (static_cast<HRESULT>(0x80070005u))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Zero and negative values pass through, so S_OK and failed HRESULTs stay as they are; a positive
// code keeps its low 16 bits under 0x80070000. ERROR_ACCESS_DENIED (5) becomes 0x80070005, which
// is E_ACCESSDENIED. The argument is evaluated twice, so it must have no side effects.
#define HRESULT_FROM_WIN32(x)                               \
    (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                  : static_cast<HRESULT>(((x)&0x0000FFFFu) | 0x80070000u))

// Meaningful only after a call reported failure: WideCharToMultiByte, for one, leaves the old
// value in place when it succeeds.
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
