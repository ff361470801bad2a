// The system's message table.
#include <map>
#include <utility>

#include "simulated/machine.h"
#include "simulated/messages.h"
#include "simulated/security.h"

namespace sim::messages {
namespace {

// A text belongs to a code and a language together, so one code can have texts in several
// languages. userDefault is the language used when a caller names none.
struct Table {
    std::map<std::pair<DWORD, LANGID>, std::u16string> texts;
    LANGID userDefault = 0x0409;
};

Table& State() {
    static Table table;
    return table;
}

// Runs once during static initialisation and again at each reset, so texts and the default
// language set by a test last until the next reset.
void Fresh() {
    State() = Table{};
    auto& texts = State().texts;
    texts[{0, 0x0409}] = u"The operation completed successfully.\r\n";
    texts[{2, 0x0409}] = u"The system cannot find the file specified.\r\n";
    texts[{3, 0x0409}] = u"The system cannot find the path specified.\r\n";
    texts[{5, 0x0409}] = u"Access is denied.\r\n";
}

const bool registered = [] {
    Fresh();
    OnReset(Fresh);
    return true;
}();

}  // namespace

void SetText(DWORD code, LANGID language, std::u16string text) {
    State().texts[{code, language}] = std::move(text);
}

void SetUserDefaultLanguage(LANGID language) { State().userDefault = language; }

}  // namespace sim::messages

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID, DWORD code, DWORD language, LPWSTR buffer,
                            DWORD size, void*) {
    if (sim::Enter("FormatMessageW")) return 0;
    // Any flag outside this set is refused, not ignored, so a caller cannot come to rely on
    // behaviour that is not simulated.
    const DWORD simulated =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    if (!buffer || (flags & ~simulated) || !(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
        !(flags & FORMAT_MESSAGE_IGNORE_INSERTS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool allocate = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
    // With ALLOCATE_BUFFER, buffer is really the address of a pointer. It is cleared before the
    // lookup, so a failure from here on leaves null there and not a stale value.
    if (allocate) *reinterpret_cast<LPWSTR*>(buffer) = nullptr;
    auto& state = sim::messages::State();
    LANGID wanted = language == 0 || language == LANG_USER_DEFAULT ? state.userDefault
                                                                   : static_cast<LANGID>(language);
    auto found = state.texts.find({code, wanted});
    if (found == state.texts.end()) {
        // Nothing falls back to another language; the scan only picks the error. A code that has a
        // text in some other language gives ERROR_RESOURCE_LANG_NOT_FOUND, an unknown code
        // ERROR_MR_MID_NOT_FOUND.
        bool anyLanguage = false;
        for (const auto& [key, text] : state.texts) anyLanguage |= key.first == code;
        SetLastError(anyLanguage ? ERROR_RESOURCE_LANG_NOT_FOUND : ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    const std::u16string& text = found->second;
    auto length = static_cast<DWORD>(text.size());
    if (allocate) {
        // The allocated buffer holds at least `size` characters.
        DWORD capacity = length + 1 > size ? length + 1 : size;
        // The block passes to the caller, who releases it with LocalFree. capacity counts
        // characters, hence the multiplication.
        auto* block = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, capacity * sizeof(WCHAR)));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        text.copy(block, length);
        block[length] = 0;
        *reinterpret_cast<LPWSTR*>(buffer) = block;
        return length;
    }
    // The terminator needs room but is not counted in the result: "Access is denied.\r\n" returns
    // 19 and needs a size of at least 20. A smaller buffer is left untouched.
    if (size < length + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, length);
    buffer[length] = 0;
    return length;
}
