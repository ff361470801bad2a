// Code page conversion and the shell's path helpers.
#pragma once

#include "simulated/types.h"

#define CP_ACP 0
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount,
                               LPWSTR buffer, int capacity);
LPWSTR WINAPI PathRemoveBackslashW(LPWSTR path);
BOOL WINAPI PathFileExistsW(LPCWSTR path);
