#include "InstallSupport/string_buffers.h"

#include <cstdarg>

#include "InstallSupportProgramInterface/text.h"

namespace {

void* Allocate(std::size_t bytes) {
    // A request for zero bytes becomes one byte. Callers use the result unchecked, because a
    // failed allocation ends the process.
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes ? bytes : 1);
    if (!block) ExitProcess(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

}  // namespace

WCHAR* AllocateString(std::size_t capacity) {
    auto* text = static_cast<WCHAR*>(Allocate((capacity ? capacity : 1) * sizeof(WCHAR)));
    text[0] = 0;
    return text;
}

char* AllocateBytes(std::size_t count) { return static_cast<char*>(Allocate(count)); }

std::size_t StringCapacity(const WCHAR* buffer) {
    return HeapSize(GetProcessHeap(), 0, buffer) / sizeof(WCHAR);
}

void ReleaseString(WCHAR*& text) {
    if (!text) return;
    HeapFree(GetProcessHeap(), 0, text);
    text = nullptr;
}

void ReleaseBytes(char*& bytes) {
    if (!bytes) return;
    HeapFree(GetProcessHeap(), 0, bytes);
    bytes = nullptr;
}

// The arguments are walked twice, first to measure and then to copy. "ab" and "cde" give a total
// of 5 and a buffer of 6.
WCHAR* JoinStrings(unsigned count, ...) {
    std::va_list strings;
    va_start(strings, count);
    std::size_t total = 0;
    for (unsigned i = 0; i < count; ++i) total += TextLength(va_arg(strings, const WCHAR*));
    va_end(strings);

    WCHAR* joined = AllocateString(total + 1);
    WCHAR* end = joined;
    va_start(strings, count);
    for (unsigned i = 0; i < count; ++i) {
        const WCHAR* text = va_arg(strings, const WCHAR*);
        std::size_t length = TextLength(text);
        WideTraits::copy(end, text, length);
        end += length;
    }
    va_end(strings);
    *end = 0;
    return joined;
}
