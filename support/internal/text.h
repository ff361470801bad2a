// The library's own wide-text helpers: the same code on Windows (wchar_t) and in the
// simulation (char16_t), which is why they go through char_traits, not the wcs functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32.h"

using WideView = std::basic_string_view<WCHAR>;
using WideTraits = std::char_traits<WCHAR>;

inline std::size_t TextLength(const WCHAR* text) { return text ? WideTraits::length(text) : 0; }

// Copies the text with its terminator.
inline void CopyText(WCHAR* destination, const WCHAR* source) {
    WideTraits::copy(destination, source, TextLength(source) + 1);
}
