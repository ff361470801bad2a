#include "support/internal/programs_paths.h"

#include "support/internal/text.h"

namespace {

bool IsForbiddenInNames(WCHAR c) {
    return c < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
           c == '*' || c == '/';
}

// The first count characters (at most all of them). Not substr, whose range check throws and
// would bring the C++ runtime's exception machinery into the programs.
WideView Head(WideView text, std::size_t count) {
    return WideView(text.data(), count < text.size() ? count : text.size());
}

WCHAR Upper(WCHAR c) { return c >= 'a' && c <= 'z' ? static_cast<WCHAR>(c - 32) : c; }

bool SameName(WideView name, const char* device) {
    std::size_t i = 0;
    for (; device[i]; ++i)
        if (i >= name.size() || Upper(name[i]) != static_cast<WCHAR>(device[i])) return false;
    return i == name.size();
}

// The name Windows' device lookup sees: up to the first dot, without trailing blanks.
bool IsDeviceName(WideView component) {
    WideView base = Head(component, component.find(WCHAR('.')));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (SameName(base, device)) return true;
    WideView stem = Head(base, 3);
    if (base.size() == 4 && (SameName(stem, "COM") || SameName(stem, "LPT"))) {
        // The digits 0 to 9 (0 is reserved too), and the superscripts one, two and three.
        WCHAR digit = base[3];
        return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

bool ArePlainComponents(WideView rest) {
    while (!rest.empty()) {
        std::size_t end = rest.find(WCHAR('\\'));
        WideView component = Head(rest, end);
        bool onlyDotsAndBlanks = !component.empty();
        for (WCHAR c : component) {
            if (IsForbiddenInNames(c)) return false;
            if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
        }
        if (onlyDotsAndBlanks || IsDeviceName(component)) return false;
        if (end == WideView::npos) break;
        rest.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

bool IsPlainRelativePath(const WCHAR* text) {
    if (!text || !text[0]) return true;
    return text[0] == '\\' && ArePlainComponents(WideView(text));
}

bool IsPlainLinkName(const WCHAR* text) {
    if (!text) return true;
    if (text[0] == '\\' && text[1] == '\\') return false;
    return ArePlainComponents(WideView(text));
}
