#include "support/programs_paths.h"

#include "support/text.h"

namespace {

bool IsForbiddenInNames(WCHAR c) {
    return c < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
           c == '*' || c == '/';
}

}  // namespace

bool IsPlainRelativePath(const WCHAR* text) {
    if (!text) return true;
    WideView rest(text);
    while (!rest.empty()) {
        std::size_t end = rest.find(WCHAR('\\'));
        WideView component = rest.substr(0, end);
        bool onlyDotsAndBlanks = !component.empty();
        for (WCHAR c : component) {
            if (IsForbiddenInNames(c)) return false;
            if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
        }
        if (onlyDotsAndBlanks) return false;
        if (end == WideView::npos) break;
        rest.remove_prefix(end + 1);
    }
    return true;
}

bool IsPlainLinkName(const WCHAR* text) {
    if (!text) return true;
    if (text[0] == '\\' && text[1] == '\\') return false;
    return IsPlainRelativePath(text);
}
