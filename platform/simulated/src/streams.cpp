// msvcrt's wide file streams: C library streams (fopencookie) over the simulated files.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <map>
#include <memory>

#include "file_tree.h"
#include "simulated/machine.h"
#include "simulated/streams.h"

namespace {

struct Stream {
    std::shared_ptr<sim::fs::Node> node;
    std::size_t position = 0;
    bool text = true;
    bool append = false;
    FILE* file = nullptr;
    int pushedBack = -1;  // a wide unit of a binary stream given back by fwscanf
};

// The simulation's streams by their FILE, for the wide functions, which treat a binary
// stream's units as UTF-16 of two bytes each.
std::map<FILE*, Stream*>& Streams() {
    static std::map<FILE*, Stream*> streams;
    return streams;
}

bool IsBinary(FILE* file) {
    auto found = Streams().find(file);
    return found != Streams().end() && !found->second->text;
}

std::vector<std::pair<std::u16string, std::u16string>>& OpenedLog() {
    static std::vector<std::pair<std::u16string, std::u16string>> opened;
    return opened;
}

const bool registered = [] {
    sim::OnReset([] { OpenedLog().clear(); });
    return true;
}();

[[noreturn]] void Unsimulated(const char* what) {
    std::fprintf(stderr, "simulated Windows: %s\n", what);
    std::abort();
}

constexpr char kEndOfText = 0x1A;  // Ctrl-Z: the end of a file read in text mode

ssize_t ReadStream(void* cookie, char* buffer, std::size_t size) {
    auto* stream = static_cast<Stream*>(cookie);
    const std::string& contents = stream->node->contents;
    std::size_t count = 0;
    while (count < size && stream->position < contents.size()) {
        char c = contents[stream->position];
        if (stream->text) {
            if (c == kEndOfText) break;
            if (c == '\r' && stream->position + 1 < contents.size() &&
                contents[stream->position + 1] == '\n') {
                ++stream->position;
                continue;
            }
        }
        buffer[count++] = c;
        ++stream->position;
    }
    return static_cast<ssize_t>(count);
}

ssize_t WriteStream(void* cookie, const char* buffer, std::size_t size) {
    auto* stream = static_cast<Stream*>(cookie);
    std::string& contents = stream->node->contents;
    if (stream->append) stream->position = contents.size();
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        if (stream->text && buffer[i] == '\n') bytes.push_back('\r');
        bytes.push_back(buffer[i]);
    }
    if (contents.size() < stream->position) contents.resize(stream->position);
    contents.replace(stream->position, bytes.size(), bytes);
    stream->position += bytes.size();
    return static_cast<ssize_t>(size);
}

int CloseStream(void* cookie) {
    sim::Enter("fclose");
    auto* stream = static_cast<Stream*>(cookie);
    Streams().erase(stream->file);
    delete stream;
    sim::Account("stream", -1);
    return 0;
}

// What msvcrt's iswspace calls white space among the characters of single bytes: the ASCII
// ones and U+00A0, the no-break space (measured under Wine 8.0; U+0085 and U+001C to U+001F
// are not).
bool IsWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0xA0;
}

// The next unit of the stream: a byte of a text stream, two bytes (little-endian) of a
// binary one; EOF at the end.
int GetUnit(FILE* file) {
    auto found = Streams().find(file);
    if (found == Streams().end() || found->second->text) return std::getc(file);
    Stream& stream = *found->second;
    if (stream.pushedBack >= 0) {
        int unit = stream.pushedBack;
        stream.pushedBack = -1;
        return unit;
    }
    int low = std::getc(file);
    int high = low == EOF ? EOF : std::getc(file);
    return high == EOF ? EOF : low | high << 8;
}

void UngetUnit(int unit, FILE* file) {
    auto found = Streams().find(file);
    if (found == Streams().end() || found->second->text) std::ungetc(unit, file);
    else found->second->pushedBack = unit;
}

// A directive's width and its l, after the %: returns the conversion character.
char16_t ParseDirective(const WCHAR*& format, int& width, bool& wide) {
    width = 0;
    while (*format >= u'0' && *format <= u'9') width = width * 10 + (*format++ - u'0');
    wide = false;
    if (*format == u'l') {
        wide = true;
        ++format;
    }
    return *format ? *format++ : 0;
}

}  // namespace

namespace sim::streams {
const std::vector<std::pair<std::u16string, std::u16string>>& Opened() { return OpenedLog(); }
}  // namespace sim::streams

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
    if (sim::Enter("_wfopen")) {
        errno = EACCES;
        return nullptr;
    }
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    std::u16string_view modeText(mode);
    char kind = modeText.empty() ? 0 : static_cast<char>(modeText[0]);
    if (kind != 'r' && kind != 'w' && kind != 'a') Unsimulated("_wfopen: unsimulated mode");
    bool text = true;
    for (char16_t c : modeText.substr(1)) {
        if (c == u't') text = true;
        else if (c == u'b') text = false;
        else Unsimulated("_wfopen: unsimulated mode");
    }
    OpenedLog().emplace_back(path, mode);

    using namespace sim::fs;
    Path parsed = Parse(path);
    if (!parsed.valid) {
        errno = EINVAL;
        return nullptr;
    }
    // A name with a trailing separator is invalid unless it names a directory (refused as
    // any directory is) or, for reading, nothing.
    auto node = Find(parsed);
    if (node && (node->directory || parsed.trailingSeparator)) {
        errno = node->directory ? EACCES : EINVAL;
        return nullptr;
    }
    if (kind == 'r') {
        if (!node) {
            errno = ENOENT;
            return nullptr;
        }
    } else if (node) {
        if (!MayWrite(node)) {
            errno = EACCES;
            return nullptr;
        }
        if (kind == 'w') node->contents.clear();
    } else {
        auto parent = FindParent(parsed);
        if (!parent) {
            errno = ENOENT;
            return nullptr;
        }
        if (parsed.trailingSeparator) {
            errno = EINVAL;
            return nullptr;
        }
        if (!MayWrite(parent)) {
            errno = EACCES;
            return nullptr;
        }
        node = AddChild(parent, parsed.parts.back(), false);
    }

    auto* stream = new Stream{node, kind == 'a' ? node->contents.size() : 0, text, kind == 'a'};
    cookie_io_functions_t functions{};
    functions.read = ReadStream;
    functions.write = WriteStream;
    functions.close = CloseStream;
    FILE* file = fopencookie(stream, kind == 'r' ? "r" : "w", functions);
    if (!file) {
        delete stream;
        errno = ENOMEM;
        return nullptr;
    }
    stream->file = file;
    Streams()[file] = stream;
    sim::Account("stream", +1);
    return file;
}

int fwscanf(FILE* stream, const WCHAR* format, ...) {
    if (sim::Enter("fwscanf")) return EOF;
    std::va_list targets;
    va_start(targets, format);
    int assigned = 0;
    bool failed = false;  // an input failure: the end of the file before a conversion
    while (*format && !failed) {
        if (IsWhiteSpace(*format)) {
            ++format;
            int c;
            while ((c = GetUnit(stream)) != EOF && IsWhiteSpace(c)) {
            }
            if (c != EOF) UngetUnit(c, stream);
            continue;
        }
        if (*format != u'%' || format[1] == u'%') {
            char16_t expected = *format;
            format += expected == u'%' ? 2 : 1;
            int c = GetUnit(stream);
            if (c == EOF) {
                failed = true;
            } else if (static_cast<char16_t>(c) != expected) {
                UngetUnit(c, stream);
                break;  // a matching failure
            }
            continue;
        }
        ++format;
        int width = 0;
        bool wide = false;
        char16_t conversion = ParseDirective(format, width, wide);
        if (conversion == u's' && wide) {
            if (width == 0) Unsimulated("fwscanf: %ls without a width can overflow its buffer");
            WCHAR* target = va_arg(targets, WCHAR*);
            int c;
            while ((c = GetUnit(stream)) != EOF && IsWhiteSpace(c)) {
            }
            if (c == EOF) {
                failed = true;
                break;
            }
            // The word ends before white space, which stays unread, or at the width.
            int count = 0;
            for (;;) {
                target[count++] = static_cast<WCHAR>(c);
                if (count == width) break;
                c = GetUnit(stream);
                if (c == EOF) break;
                if (IsWhiteSpace(c)) {
                    UngetUnit(c, stream);
                    break;
                }
            }
            target[count] = 0;
            ++assigned;
        } else if (conversion == u'c' && wide && width <= 1) {
            WCHAR* target = va_arg(targets, WCHAR*);
            int c = GetUnit(stream);
            if (c == EOF) {
                failed = true;
                break;
            }
            *target = static_cast<WCHAR>(c);
            ++assigned;
        } else {
            Unsimulated("fwscanf: unsimulated directive (plain %s and %c are ambiguous)");
        }
    }
    va_end(targets);
    return failed && assigned == 0 ? EOF : assigned;
}

int fwprintf(FILE* stream, const WCHAR* format, ...) {
    if (sim::Enter("fwprintf")) return -1;
    std::va_list arguments;
    va_start(arguments, format);
    int written = 0;
    const bool binary = IsBinary(stream);
    auto put = [&](WCHAR c) {
        if (binary) {
            if (std::putc(c & 0xFF, stream) == EOF || std::putc(c >> 8, stream) == EOF)
                return false;
        } else if (c > 0xFF || std::putc(static_cast<unsigned char>(c), stream) == EOF) {
            return false;  // the "C" locale has no byte for a character above U+00FF
        }
        ++written;
        return true;
    };
    // mingw-w64's fwprintf (the one its C++ programs call) stops at a character it cannot
    // write and returns the count written before the directive that held it.
    int beforeDirective = 0;
    bool ok = true;
    while (*format && ok) {
        if (*format != u'%') {
            ok = put(*format++);
            continue;
        }
        ++format;
        if (*format == u'%') {
            ++format;
            ok = put(u'%');
            continue;
        }
        int width = 0;
        bool wide = false;
        beforeDirective = written;
        char16_t conversion = ParseDirective(format, width, wide);
        if (conversion != u's' || !wide || width != 0)
            Unsimulated("fwprintf: unsimulated directive (a plain %s is ambiguous)");
        const WCHAR* text = va_arg(arguments, const WCHAR*);
        for (; text && *text && ok; ++text) ok = put(*text);
    }
    va_end(arguments);
    return ok ? written : beforeDirective;
}
