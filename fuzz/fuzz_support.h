// What the fuzz targets share: the shape of an input, checks that end the run with a report
// (libFuzzer keeps the input that made them fail), and oracles written apart from the library
// and the simulation, so that a target compares two independent answers.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InstallSupport/platform/win32.h"
#include "simulated/code_pages.h"
#include "simulated/machine.h"

namespace fuzz {

// --- the installation ---------------------------------------------------------------------
// Where the targets lay it: the program five levels below the root, the release information
// under the root and beside the program.
inline constexpr const char16_t* kProgram = u"C:\\Talvo Suite\\root\\d1\\d2\\d3\\d4\\program.exe";
inline constexpr const char16_t* kInstallationFile =
    u"C:\\Talvo Suite\\root\\commonfiles\\globalsettings\\relinfo.xml";
inline constexpr const char16_t* kLocalFile = u"C:\\Talvo Suite\\root\\d1\\d2\\d3\\d4\\relinfo.xml";

// A fresh machine with the program in its place and the process of these rights: an elevated
// administrator or a standard user. The Programs folder the library then uses. (The reset
// refuses a machine that still holds something: a target's rules are all MayNotFire, since
// an input decides which calls are made.)
inline std::u16string FreshMachine(bool administrator) {
    sim::Reset();
    sim::SetModulePath(kProgram);
    sim::tokens::SetProcessRights(administrator ? sim::tokens::Rights::ElevatedAdministrator
                                                : sim::tokens::Rights::StandardUser);
    return administrator ? sim::shell::kCommonPrograms : sim::shell::kUserPrograms;
}

// Whether a name begins with a device's (CON, PRN, AUX, NUL, COM, LPT), letters compared
// without regard to case: the Programs folder's rules refuse some of those.
inline bool BeginsWithDeviceName(std::u16string_view name) {
    std::u16string head;
    for (char16_t c : name.substr(0, 3))
        head.push_back(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
    for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL", u"COM", u"LPT"})
        if (head == device) return true;
    return false;
}

// --- inputs -------------------------------------------------------------------------------
// An input is a few control bytes, then the contents of a file; where the separator below
// appears, the contents before it are the file as first laid, those after it what the file
// becomes at a moment the target chooses. Seeds stay readable text: control bytes are digits.
inline constexpr std::string_view kSwap = "\n#swap#\n";

struct Input {
    std::string_view control;  // the first control bytes; missing ones read as '0'
    std::string_view before;
    std::optional<std::string_view> after;

    unsigned char Control(std::size_t index) const {
        return index < control.size() ? static_cast<unsigned char>(control[index]) : '0';
    }
};

inline Input Split(const std::uint8_t* data, std::size_t size, std::size_t controlBytes) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Input input;
    input.control = bytes.substr(0, controlBytes);
    bytes.remove_prefix(input.control.size());
    std::size_t swap = bytes.find(kSwap);
    input.before = bytes.substr(0, swap);
    if (swap != std::string_view::npos) input.after = bytes.substr(swap + kSwap.size());
    return input;
}

// --- checks -------------------------------------------------------------------------------

inline std::string Printable(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        char piece[8];
        if (unit >= 0x20 && unit < 0x7F) {
            out.push_back(static_cast<char>(unit));
        } else {
            std::snprintf(piece, sizeof piece, "\\u%04X", static_cast<unsigned>(unit));
            out += piece;
        }
    }
    return out;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                           \
    do {                                                                        \
        if (!(condition)) ::fuzz::Fail(__FILE__, __LINE__, #condition, detail); \
    } while (0)

// Everything the library obtained (heap blocks, handles, ...) was given back.
inline void CheckBalanced() {
    std::string open;
    for (const auto& [name, count] : sim::OpenAccounts())
        open += name + " " + std::to_string(count) + "; ";
    FUZZ_CHECK(open.empty(), "accounts left open: " + open);
}

// --- the file system ----------------------------------------------------------------------

// Every directory (no contents) and file (its bytes) of the simulated drive C:, by path.
// Hashed rather than ordered: comparisons of paths unit by unit would each be traced for the
// fuzzer's feedback, and a snapshot takes thousands.
using Tree = std::unordered_map<std::u16string, std::optional<std::string>>;

inline void AddTree(const std::u16string& directory, Tree& tree) {
    for (const auto& name : sim::fs::List(directory)) {
        std::u16string path = directory + u"\\" + name;
        auto contents = sim::fs::Read(path);  // nothing for a directory, as it is listed
        tree.emplace(path, contents);
        if (!contents) AddTree(path, tree);
    }
}

inline Tree Snapshot() {
    Tree tree;
    AddTree(u"C:", tree);
    return tree;
}

// Whether path is folder or lies below it, letters compared without regard to case; for a
// folder given with a trailing backslash, whether path lies below it.
inline bool IsWithin(std::u16string_view path, std::u16string_view folder) {
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    if (path.size() < folder.size()) return false;
    for (std::size_t i = 0; i < folder.size(); ++i)
        if (fold(path[i]) != fold(folder[i])) return false;
    if (!folder.empty() && folder.back() == u'\\') return path.size() > folder.size();
    return path.size() == folder.size() || path[folder.size()] == u'\\';
}

// The paths created, changed or removed between two snapshots that are not within folder
// (IsWithin).
inline std::string ChangesOutside(const Tree& before, const Tree& after,
                                  std::u16string_view folder) {
    std::string changes;
    auto note = [&](const std::u16string& path) {
        if (!IsWithin(path, folder)) changes += sim::Utf8(path) + "; ";
    };
    for (const auto& [path, contents] : before) {
        auto found = after.find(path);
        if (found == after.end() || found->second != contents) note(path);
    }
    for (const auto& [path, contents] : after)
        if (!before.count(path)) note(path);
    return changes;
}

// --- oracles ------------------------------------------------------------------------------

// The text between the two double quotes after the first occurrence of name in contents that
// stands whole (no letter, digit, "_", "-", ".", ":" or byte past ASCII right before or after
// it), contents ending at their first zero byte; nothing when a search fails. Found with the
// C library's searches, not the library's.
inline std::optional<std::string_view> AttributeValue(std::string_view contents,
                                                      std::string_view name) {
    const char* begin = contents.data();
    const void* zero = std::memchr(begin, 0, contents.size());
    std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : contents.size();
    const char* end = begin + length;
    // A UTF-8 byte-order mark at the file's start is no part of a name that follows it.
    if (length >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
    auto joins = [](const char* at) {
        unsigned char c = static_cast<unsigned char>(*at);
        return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
    };
    const char* at = begin;
    for (;; ++at) {
        at = static_cast<const char*>(
            memmem(at, static_cast<std::size_t>(end - at), name.data(), name.size()));
        if (!at) return std::nullopt;
        const char* after = at + name.size();
        if ((at == begin || !joins(at - 1)) && (after == end || !joins(after))) break;
    }
    const auto* open = static_cast<const char*>(std::memchr(at, '"', end - at));
    if (!open) return std::nullopt;
    const auto* close = static_cast<const char*>(std::memchr(open + 1, '"', end - open - 1));
    if (!close) return std::nullopt;
    return std::string_view(open + 1, static_cast<std::size_t>(close - open - 1));
}

// The UTF-16 that MultiByteToWideChar (CP_UTF8, no flags) makes of bytes, from the table of
// well-formed UTF-8 sequences: at each place the row whose first range holds the byte; a
// whole match is one character, anything less one U+FFFD for the bytes that did match, with
// Windows' one exception that a lead and a following continuation byte outside the lead's
// range are replaced together.
inline std::u16string ExpectedUtf16(std::string_view text) {
    struct Row {
        int length;
        unsigned char low[4], high[4];
    };
    static const Row rows[] = {
        {1, {0x00}, {0x7F}},
        {2, {0xC2, 0x80}, {0xDF, 0xBF}},
        {3, {0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}},
        {3, {0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}},
        {3, {0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}},
        {3, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}},
        {4, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}},
        {4, {0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}},
        {4, {0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto isContinuation = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };

    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const Row* row = nullptr;
        for (const Row& candidate : rows)
            if (byteAt(i) >= candidate.low[0] && byteAt(i) <= candidate.high[0]) row = &candidate;
        if (!row) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int matched = 1;
        while (matched < row->length && i + matched < text.size() &&
               byteAt(i + matched) >= row->low[matched] &&
               byteAt(i + matched) <= row->high[matched])
            ++matched;
        if (matched < row->length) {
            bool pairedLead = matched == 1 && i + 1 < text.size() && isContinuation(byteAt(i + 1));
            out.push_back(0xFFFD);
            i += pairedLead ? 2 : static_cast<std::size_t>(matched);
            continue;
        }
        char32_t code = row->length == 1 ? byteAt(i) : byteAt(i) & (0x7F >> row->length);
        for (int k = 1; k < row->length; ++k) code = (code << 6) | (byteAt(i + k) & 0x3F);
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 | ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(row->length);
    }
    return out;
}

// The first word of a file of the library's own 8-bit text, as msvcrt's fwscanf reads it in
// text mode: Ctrl-Z ends the file, a word runs from the first byte that is not white space
// (ASCII white space or the no-break space 0xA0) to the next that is, and each byte is the
// character of its value. Nothing when the file holds no word or its first word is longer
// than longest characters. A zero byte counts as a character of the word, and as a C string
// the word then ends before it.
inline std::optional<std::u16string> FirstWord(std::string_view file, std::size_t longest) {
    auto isWhite = [](unsigned char c) {
        return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0;
    };
    file = file.substr(0, file.find('\x1A'));
    std::size_t begin = 0;
    while (begin < file.size() && isWhite(static_cast<unsigned char>(file[begin]))) ++begin;
    std::size_t end = begin;
    while (end < file.size() && !isWhite(static_cast<unsigned char>(file[end]))) ++end;
    if (end == begin || end - begin > longest) return std::nullopt;
    std::u16string word;
    for (std::size_t i = begin; i < end && file[i] != 0; ++i)
        word.push_back(static_cast<unsigned char>(file[i]));
    return word;
}

// Windows-1252: the character of each byte. The bytes 0x80 to 0x9F have characters of their
// own, except five the code page leaves undefined, which stand for the control characters of
// their values; every other byte is the character of its value.
inline char16_t Windows1252Character(unsigned char byte) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : byte;
}

// The Windows-1252 bytes of wide text: for a character the code page does not have, the
// look-alike Windows' best fit gives it (the simulation's table, measured from Wine), else '?'.
inline std::string Windows1252(std::u16string_view text) {
    static const std::vector<int> byteOf = [] {
        std::vector<int> table(0x10000, -1);
        for (int byte = 0; byte < 256; ++byte)
            table[Windows1252Character(static_cast<unsigned char>(byte))] = byte;
        return table;
    }();
    std::string bytes;
    for (char16_t c : text) {
        int byte = byteOf[c] >= 0 ? byteOf[c] : sim::code_pages::LookAlike(c);
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

// The stored form of UTF-8 bytes in a string resource: each byte as its Windows-1252
// character.
inline std::u16string StoredForm(std::string_view bytes) {
    std::u16string stored;
    for (char b : bytes) stored.push_back(Windows1252Character(static_cast<unsigned char>(b)));
    return stored;
}

}  // namespace fuzz
