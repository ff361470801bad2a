#include "InstallSupportPrivate/text_files.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/text.h"

namespace {

// The white space at which fwscanf's %ls ends a word, of the characters a byte of 8-bit text
// reads as: the ASCII ones and the no-break space U+00A0.
bool IsWhiteSpace(WCHAR c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0xA0;
}

// "%<width>ls%lc": a word of at most width characters, then the character after it. The
// width keeps the word inside its buffer; the l makes the targets wide for msvcrt and for a
// C99 library alike, where a plain %s would mean wide to one and narrow to the other.
void ComposeFormat(int width, WCHAR* format) {
    WCHAR digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<WCHAR>('0' + width % 10);
        width /= 10;
    } while (width > 0);
    *format++ = '%';
    while (count > 0) *format++ = digits[--count];
    for (const char* rest = "ls%lc"; *rest; ++rest) *format++ = static_cast<WCHAR>(*rest);
    *format = 0;
}

}  // namespace

bool ReadFirstWord(const WCHAR* path, WCHAR* word, int capacity) {
    if (capacity < 1) return false;
    word[0] = 0;
    if (capacity < 2) return false;
    OwnedStream file(_wfopen(path, TEXT("r")));
    if (!file.get()) return false;

    WCHAR format[24];
    ComposeFormat(capacity - 1, format);
    // The scan puts its terminator in the last place only when the word filled the buffer.
    // That place is marked first, with a character no byte reads as: a zero byte of the file
    // is a character of the word, so the text's length cannot tell.
    constexpr WCHAR kUnwritten = 0xFFFF;
    word[capacity - 1] = kUnwritten;
    WCHAR next = 0;
    int fields = fwscanf(file.get(), format, word, &next);
    if (fields < 1) {
        word[0] = 0;  // no word: the end of the file came first
        return false;
    }
    // A word that filled the buffer and is followed by more than white space is longer.
    bool filled = word[capacity - 1] != kUnwritten;
    if (fields == 2 && filled && !IsWhiteSpace(next)) {
        word[0] = 0;
        return false;
    }
    return true;
}
