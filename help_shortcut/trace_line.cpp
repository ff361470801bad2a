/*
 * Builds a trace line in a fixed buffer. Text, values and numbers all reach it through Put, one
 * character at a time, and Put alone guards the capacity; once it has cut the line, later appends
 * do nothing.
 */
#include "help_shortcut/trace_line.h"

#include "InstallSupportProgramInterface/text.h"

namespace {

// What ends a line that had no room left.
constexpr WCHAR kLineCut[] = TEXT(" [line cut]");
constexpr std::size_t kLineCutLength = sizeof kLineCut / sizeof kLineCut[0] - 1;

}  // namespace

TraceLine::TraceLine(const WCHAR* program, TraceSink sink) : sink_(sink) {
    text_[0] = 0;
    Text(program);
    Text(TEXT(": "));
}

void TraceLine::Put(WCHAR character) {
    if (full_) return;
    // Keeps room for the marker, 11 characters, and the terminator: text takes indices 0 to 499,
    // and a character that comes at length 500 is dropped for the marker, which fills 500 to 510,
    // with the zero at 511.
    if (length_ + 1 + kLineCutLength >= kTraceLineCapacity) {
        full_ = true;
        for (const WCHAR* at = kLineCut; *at; ++at) text_[length_++] = *at;
    } else {
        text_[length_++] = character;
    }
    text_[length_] = 0;
}

// The digits are found lowest first and put in reverse; least pads with zeros, so 10 in base 16
// with least 2 gives 0A.
void TraceLine::PutDigits(unsigned long number, unsigned base, std::size_t least) {
    WCHAR digits[24];
    std::size_t count = 0;
    do {
        const auto digit = static_cast<unsigned>(number % base);
        digits[count++] = static_cast<WCHAR>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        number /= base;
    } while (number != 0 || count < least);
    while (count > 0) Put(digits[--count]);
}

TraceLine& TraceLine::Text(const WCHAR* text) {
    for (const WCHAR* at = text; at && *at; ++at) Put(*at);
    return *this;
}

TraceLine& TraceLine::Value(const WCHAR* value) {
    if (!value) return Text(TEXT("(none)"));
    const std::size_t length = TextLength(value);
    Put('"');
    for (std::size_t i = 0; i < length && i < kLongestTraceValue; ++i) {
        const WCHAR character = value[i];
        if (character < 0x20 || character == 0x7F) {
            Text(TEXT("\\x"));
            PutDigits(character, 16, 2);
        } else {
            Put(character);
        }
    }
    if (length <= kLongestTraceValue) {
        Put('"');
        return *this;
    }
    Text(TEXT("...\" (cut: "));
    // The value's whole length, not the part dropped: a value of 300 characters shows 260 and says
    // 300.
    PutDigits(length, 10, 1);
    return Text(TEXT(" characters)"));
}

TraceLine& TraceLine::Code(unsigned long code, CodeKind kind) {
    switch (kind) {
        case CodeKind::HResult:
            Text(TEXT("0x"));
            // The mask keeps eight digits even where unsigned long has 64 bits and a failure code
            // was sign-extended.
            PutDigits(code & 0xFFFFFFFFUL, 16, 8);
            return *this;
        case CodeKind::Errno:
            Text(TEXT("errno "));
            break;
        case CodeKind::None:
        case CodeKind::Win32Error:
            Text(TEXT("error "));
            break;
    }
    PutDigits(code, 10, 1);
    return *this;
}

TraceLine& TraceLine::Name(const char* name) {
    for (const char* at = name; at && *at; ++at) Put(static_cast<WCHAR>(*at));
    return *this;
}

TraceLine& TraceLine::Number(unsigned long number) {
    PutDigits(number, 10, 1);
    return *this;
}
