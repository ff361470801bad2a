// UTF-8 decoding as Windows does it (sim::Utf16), and the shell's path helpers.
#include <algorithm>
#include <string>

#include "file_tree.h"
#include "simulated/machine.h"
#include "simulated/text.h"

namespace {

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
    auto units = sim::Utf16(std::string_view(bytes, count));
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
