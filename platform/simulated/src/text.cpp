// UTF-8 decoding as Windows does it, and the shell's path helpers.
#include <algorithm>
#include <string>

#include "file_tree.h"
#include "simulated/machine.h"
#include "simulated/text.h"

namespace {

// Decodes UTF-8 as MultiByteToWideChar without flags, as measured under Wine: an invalid lead
// byte, and a sequence cut short, each become one U+FFFD; a lead followed by a continuation
// byte it does not allow (an overlong form, an encoded surrogate, a value beyond U+10FFFF)
// becomes one U+FFFD for the two, and the bytes after them are decoded anew.
std::u16string DecodeUtf8(const unsigned char* bytes, std::size_t count) {
    std::u16string out;
    std::size_t i = 0;
    while (i < count) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(length) && i + k < count; ++k) {
            unsigned char next = bytes[i + k];
            unsigned char from = k == 1 ? low : 0x80, to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                // A continuation byte that the lead does not allow (an overlong form, a
                // surrogate, a value past U+10FFFF) is replaced together with the lead.
                if (k == 1 && next >= 0x80 && next <= 0xBF) ++k;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (k < static_cast<std::size_t>(length)) {
            out.push_back(0xFFFD);
            i += k;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// PathIsRootW as Wine has it (Windows' documentation gives no rule for these forms): \ and
// X:\ , and \\ followed by at most one more separator: \\ , \\server\ and \\server\share are
// roots, \\server\share\ is not.
bool IsRootPath(std::u16string_view path) {
    if (path == u"\\") return true;
    if (path.size() == 3 && path[1] == u':' && path[2] == u'\\') return true;
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        auto separators = std::count(path.begin() + 2, path.end(), u'\\');
        return separators <= 1;
    }
    return false;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount,
                               LPWSTR buffer, int capacity) {
    if (sim::Enter("MultiByteToWideChar")) return 0;
    if (codePage != CP_UTF8 || flags != 0 || !bytes || capacity < 0 || (capacity && !buffer)) {
        SetLastError(codePage != CP_UTF8 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t count = byteCount < 0 ? std::char_traits<char>::length(bytes) + 1
                                      : static_cast<std::size_t>(byteCount);
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto units = DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes), count);
    if (capacity == 0) return static_cast<int>(units.size());
    if (units.size() > static_cast<std::size_t>(capacity)) {
        // Windows fills the buffer with what fits before it fails.
        units.copy(buffer, static_cast<std::size_t>(capacity));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    units.copy(buffer, units.size());
    return static_cast<int>(units.size());
}

LPWSTR WINAPI PathRemoveBackslashW(LPWSTR path) {
    if (sim::Enter("PathRemoveBackslashW") || !path) return nullptr;
    std::size_t length = std::char_traits<WCHAR>::length(path);
    if (length == 0) return path;
    if (path[length - 1] == u'\\' && !IsRootPath(std::u16string_view(path, length))) {
        path[length - 1] = 0;
        return path + length - 1;
    }
    return path + length - 1;
}

BOOL WINAPI PathFileExistsW(LPCWSTR path) {
    if (sim::Enter("PathFileExistsW") || !path) return FALSE;
    auto parsed = sim::fs::Parse(path);
    auto node = sim::fs::Find(parsed);
    return node && !(parsed.trailingSeparator && !node->directory) ? TRUE : FALSE;
}
