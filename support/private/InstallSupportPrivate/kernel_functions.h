// Functions of kernel32 that older systems lack, bound by name so that a program calling them
// still starts there.
#pragma once

#include "InstallSupport/platform/win32.h"

// The named function of kernel32 as the function pointer type Function, or null where this
// kernel32 lacks it. kernel32 is mapped into every process: looking it up loads nothing.
template <class Function>
Function KernelFunction(const char* name) {
    HMODULE kernel = GetModuleHandleW(TEXT("kernel32.dll"));
    FARPROC address = kernel ? GetProcAddress(kernel, name) : nullptr;
    // Through void (*)(): a cast between unrelated function types, made explicit.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}
