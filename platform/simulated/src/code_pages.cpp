// Windows-1252 as Windows maps it.
#include <string>

#include "simulated/code_pages.h"
#include "simulated/machine.h"

namespace {

// The characters of the bytes 0x80 to 0x9F. Windows gives the five bytes that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) the control characters of the same value;
// every other byte stands for the character of its own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// The byte of the character, or -1 when the code page has none. Windows without
// WC_NO_BEST_FIT_CHARS also replaces some characters by a look-alike (U+0100 by 'A', U+2212
// by '-'); that best-fit table is not simulated, so those characters get the default
// character here.
int ByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR bytes,
                               int capacity, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (sim::Enter("WideCharToMultiByte")) return 0;
    if (codePage != 1252 || (flags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) || !text ||
        count == 0 || count < -1 || capacity < 0 || (capacity && !bytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = count < 0 ? std::char_traits<char16_t>::length(text) + 1
                                   : static_cast<std::size_t>(count);
    char fallback = defaultChar ? *defaultChar : '?';
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < length; ++i) {
        int byte = ByteOf(text[i]);
        if (byte < 0) {
            used = true;
            out.push_back(fallback);
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    if (capacity == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(capacity)) {
        out.copy(bytes, static_cast<std::size_t>(capacity));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out.copy(bytes, out.size());
    return static_cast<int>(out.size());
}
