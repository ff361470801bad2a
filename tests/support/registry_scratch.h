// Registry values that a test writes through the platform and removes afterwards.
#pragma once

#include <string>

#include "testbed.h"
#ifndef _WIN32
#include "simulated/machine.h"
#endif

namespace registry_scratch {

inline void SetValue(HKEY root, const WCHAR* path, const WCHAR* name, DWORD type,
                     const std::string& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A text value with its terminator.
inline void SetText(HKEY root, const WCHAR* path, const WCHAR* name, const WideString& text) {
    SetValue(root, path, name, REG_SZ,
             std::string(reinterpret_cast<const char*>(text.c_str()),
                         (text.size() + 1) * sizeof(WCHAR)));
}

// The key with everything below it; a missing key is fine.
inline void RemoveKey(HKEY root, const WCHAR* path) {
#ifdef _WIN32
    RegDeleteTreeW(root, path);
#else
    sim::registry::DeleteKey(root, path);
#endif
}

}  // namespace registry_scratch
