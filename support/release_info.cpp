#include "InstallSupport/release_info.h"

#include <cstring>
#include <string_view>

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/release_values.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"

namespace {

// FindFirst's table holds moves of up to a name's length, in bytes.
static_assert(sizeof kStartMenuFolderNameAttribute - 1 >= 2 &&
              sizeof kStartMenuFolderNameAttribute - 1 <= 255);
static_assert(sizeof kShortcutRevisionAttribute - 1 >= 2 &&
              sizeof kShortcutRevisionAttribute - 1 <= 255);

// The first place of name in text, or npos. Horspool's search over pairs of bytes: the pair
// that ends a window tells how far the window may move on before name could stand there. A
// release file is mostly other text with name's letters all through it, where a search that
// looks at one letter at a time stops every few bytes; pairs of name are rarer, and on every
// other pair the window moves a whole name's length less one, by a step the processor can
// run ahead of.
unsigned PairSlot(const char* pair) {
    return ((static_cast<unsigned>(static_cast<unsigned char>(pair[0])) << 3) ^
            static_cast<unsigned char>(pair[1])) &
           0xFFu;
}

// name is 2 to 255 bytes long.
std::size_t FindFirst(std::string_view text, std::string_view name) {
    const std::size_t length = name.size();
    if (text.size() < length) return std::string_view::npos;

    // For each slot, the latest place in name where a pair of that slot ends (0: none). Pairs
    // that share a slot share the shortest move, which is always a safe one.
    unsigned char endsAt[256] = {};
    for (std::size_t end = 1; end + 1 < length; ++end)
        endsAt[PairSlot(name.data() + end - 1)] = static_cast<unsigned char>(end);
    const unsigned lastPair = PairSlot(name.data() + length - 2);
    const std::size_t afterMismatch = length - 1 - endsAt[lastPair];
    endsAt[lastPair] = static_cast<unsigned char>(length - 1);

    const char* const begin = text.data();
    const char* const lastByte = begin + text.size() - 1;
    const char* end = begin + length - 1;  // the last byte of the window
    while (end <= lastByte) {
        std::size_t at = endsAt[PairSlot(end - 1)];
        if (at == 0) {
            end += length - 1;  // no pair of name: only a window that begins at end may match
        } else if (at < length - 1) {
            end += length - 1 - at;  // the next window that puts that pair where name has it
        } else {
            const char* start = end - (length - 1);
            if (std::memcmp(start, name.data(), length) == 0)
                return static_cast<std::size_t>(start - begin);
            end += afterMismatch;
        }
    }
    return std::string_view::npos;
}

// A byte that may stand in an XML name: a letter, a digit, "_", "-", ".", ":", or a byte of
// a character past ASCII.
bool IsNameByte(char byte) {
    const auto c = static_cast<unsigned char>(byte);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':' || c >= 0x80;
}

// The first place of name in text where it stands as a whole name: no name byte right before
// or after it. A longer name that begins or ends with it is another attribute.
std::size_t FindWholeName(std::string_view text, std::string_view name) {
    for (std::size_t from = 0; from < text.size();) {
        std::size_t at = FindFirst(text.substr(from), name);
        if (at == std::string_view::npos) return at;
        at += from;
        const std::size_t end = at + name.size();
        const bool startsWhole = at == 0 || !IsNameByte(text[at - 1]);
        if (startsWhole && (end == text.size() || !IsNameByte(text[end]))) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// The installation's relinfo.xml, or none when the program's path is not available.
OwnedString InstallationReleaseFile() {
    OwnedString root(TakeText(GetInstallRoot));
    if (TextLength(root.get()) == 0) return OwnedString();
    return JoinTexts({root, kReleaseFileBelowRoot});
}

// The relinfo.xml beside the running program, or none when its path is not available.
OwnedString LocalReleaseFile() {
    OwnedString path(TakeProgramPath());
    if (!path) return OwnedString();
    StripLastComponent(path.get());
    return JoinTexts({path, TEXT("relinfo.xml")});
}

// The value of the attribute in the file: the capacity it needs, and when a buffer is given,
// the value in it (FindReleaseValue).
int LookUp(OwnedString file, const char* attribute, WCHAR** buffer) {
    WCHAR* destination = buffer ? *buffer : nullptr;
    if (destination) destination[0] = 0;
    if (!file.get()) return 1;

    OwnedBytes contents;
    ReadFileWhole(file.get(), *contents.put());
    if (!contents.get()) return 1;
    return FindReleaseValue(contents.get(), attribute, buffer);
}

}  // namespace

int FindReleaseValue(const char* contents, const char* attribute, WCHAR** buffer) {
    WCHAR* destination = buffer ? *buffer : nullptr;
    if (destination) destination[0] = 0;
    // The search stops at the first zero byte, as a search of a C string does.
    std::string_view text(contents, std::strlen(contents));
    // A UTF-8 byte-order mark at the start says how the file is encoded; it is no part of a
    // name that follows it. (By memcmp: substr and compare can throw, which would link the
    // runtime's exception reporting into the programs.)
    constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    constexpr std::size_t kMarkLength = sizeof kByteOrderMark - 1;
    if (text.size() >= kMarkLength && std::memcmp(text.data(), kByteOrderMark, kMarkLength) == 0)
        text.remove_prefix(kMarkLength);
    std::size_t name = FindWholeName(text, attribute);
    if (name == std::string_view::npos) return 1;
    std::size_t open = text.find('"', name);
    if (open == std::string_view::npos) return 1;
    std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return 1;

    std::size_t length = close - open - 1;
    const int capacity = ValueCapacity(length);
    if (capacity == 1) return 1;  // empty, or too long to be reported
    if (destination && length != 0) {
        // n bytes of UTF-8 never make more than n UTF-16 units, so cutting the bytes to the
        // buffer's room keeps the conversion inside it, even when the file has grown since
        // the query that sized the buffer.
        std::size_t room = StringCapacity(destination) - 1;
        int bytes = static_cast<int>(length < room ? length : room);
        int units = bytes ? MultiByteToWideChar(CP_UTF8, 0, text.data() + open + 1, bytes,
                                                destination, bytes)
                          : 0;
        destination[units] = 0;
        // A value that could not be decoded is not delivered as the empty text under the
        // value's capacity, which would pass for a complete fill: it counts as absent.
        if (units == 0 && bytes != 0) return 1;
    }
    return capacity;
}

int GetStartMenuFolderName(WCHAR** buffer) {
    return LookUp(InstallationReleaseFile(), kStartMenuFolderNameAttribute, buffer);
}

int GetShortcutRevision(WCHAR** buffer) {
    return LookUp(InstallationReleaseFile(), kShortcutRevisionAttribute, buffer);
}

int GetLocalShortcutRevision(WCHAR** buffer) {
    return LookUp(LocalReleaseFile(), kShortcutRevisionAttribute, buffer);
}
