// The library's own wide-text helpers: the same code on Windows (wchar_t) and in the
// simulation (char16_t), which is why they go through char_traits, not the wcs functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "InstallSupport/platform/win32.h"

using WideView = std::basic_string_view<WCHAR>;
using WideTraits = std::char_traits<WCHAR>;

inline std::size_t TextLength(const WCHAR* text) { return text ? WideTraits::length(text) : 0; }

// Copies the text with its terminator.
inline void CopyText(WCHAR* destination, const WCHAR* source) {
    WideTraits::copy(destination, source, TextLength(source) + 1);
}

// The giving side of the size-query convention: 0 when the text fits the capacity and was
// copied with its terminator, else the capacity it needs, and nothing is written.
inline int DeliverText(const WCHAR* text, WCHAR* buffer, int capacity) {
    const int needed = static_cast<int>(TextLength(text)) + 1;
    if (capacity < needed) return needed;
    CopyText(buffer, text);
    return 0;
}
