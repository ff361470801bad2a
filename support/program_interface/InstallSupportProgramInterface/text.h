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

// a to z as A to Z, every other character as it is: for the fixed ASCII words the system
// itself matches that way (device names, "UNC", edition patterns), never for file names,
// which Windows compares with CompareStringOrdinal.
inline WCHAR AsciiUpper(WCHAR c) {
    return c >= 'a' && c <= 'z' ? static_cast<WCHAR>(c - 'a' + 'A') : c;
}

inline bool IsAsciiLetter(WCHAR c) {
    const WCHAR upper = AsciiUpper(c);
    return upper >= 'A' && upper <= 'Z';
}

// Whether the text begins with head, character for character. Not substr, whose range check
// throws and would bring the C++ runtime's exception machinery into the programs.
inline bool StartsWith(WideView text, WideView head) {
    return text.size() >= head.size() && WideView(text.data(), head.size()) == head;
}

// The same with a to z matching A to Z.
inline bool StartsWithAsciiBlind(WideView text, WideView head) {
    if (text.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (AsciiUpper(text[i]) != AsciiUpper(head[i])) return false;
    return true;
}

// Whether the text ends in suffix, letters without regard to case as Windows compares file
// names.
inline bool EndsWithIgnoringCase(WideView text, WideView suffix) {
    return text.size() >= suffix.size() &&
           CompareStringOrdinal(text.data() + text.size() - suffix.size(),
                                static_cast<int>(suffix.size()), suffix.data(),
                                static_cast<int>(suffix.size()), TRUE) == CSTR_EQUAL;
}
