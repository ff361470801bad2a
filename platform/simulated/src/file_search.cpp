// Directory listings, full paths and ordinal comparison over the simulated file system.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_tree.h"
#include "simulated/file_search.h"
#include "simulated/files.h"
#include "simulated/machine.h"

namespace {

using sim::fs::Node;

// One listing: the entries still to give, first to last.
struct Listing {
    // Shared ownership keeps the directory's node alive for StillListed, even when the directory
    // is removed from the tree during the listing.
    std::shared_ptr<Node> directory;
    std::vector<std::u16string> dots;  // "." and "..", given first
    std::vector<std::shared_ptr<Node>> entries;
    // One index runs over both vectors, dots first. With two dots, a value of 3 means entries[1].
    std::size_t next = 0;
};

struct Listings {
    std::map<HANDLE, Listing> open;
    std::uintptr_t next = 0x7000;
};

Listings& State() {
    static Listings listings;
    return listings;
}

const bool registered = [] {
    sim::OnReset([] { State() = Listings{}; });
    return true;
}();

std::u16string_view View(LPCWSTR text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Where the root of an absolute path ends: after "X:" of a drive path, after the share of
// \\server\share, after the first component of a device path (\\?\X: or \\.\X:); npos for
// a rooted or relative path, which the current drive and directory (C:\ here) complete.
std::size_t RootLength(std::u16string_view text) {
    if (text.size() >= 2 && text[1] == u':') return 2;
    if (text.size() < 2 || !IsSeparator(text[0]) || !IsSeparator(text[1]))
        return std::u16string_view::npos;
    const bool device =
        text.size() >= 4 && (text[2] == u'?' || text[2] == u'.') && IsSeparator(text[3]);
    std::size_t at = device ? 4 : 2;
    for (int components = device ? 1 : 2; components > 0; --components) {
        while (at < text.size() && !IsSeparator(text[at])) ++at;
        if (components > 1 && at < text.size()) ++at;
    }
    return at;
}

// The full path as GetFullPathNameW makes it: the root as given (its separators made
// backslashes), the rest by the file system's rules ("." and ".." resolved, never above
// the root, doubled separators dropped, a last component's dots and blanks taken off).
std::optional<std::u16string> FullPath(std::u16string_view text) {
    const std::size_t rootLength = RootLength(text);
    std::u16string root = rootLength == std::u16string_view::npos
                              ? std::u16string(u"C:")
                              : std::u16string(text.substr(0, rootLength));
    for (auto& c : root)
        if (c == u'/') c = u'\\';
    const std::u16string_view rest =
        rootLength == std::u16string_view::npos ? text : text.substr(rootLength);
    const sim::fs::Path path = sim::fs::Parse(u"C:\\" + std::u16string(rest));
    if (!path.valid) return std::nullopt;
    std::u16string full = root;
    for (const auto& part : path.parts) full += u"\\" + part;
    if (path.parts.empty() || path.trailingSeparator) full += u"\\";
    return full;
}

void Fill(const std::u16string& name, DWORD attributes, std::size_t size, LPWIN32_FIND_DATAW data) {
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = attributes;
    data->nFileSizeLow = static_cast<DWORD>(size);
    // A longer name is cut to 259 characters, which leaves room in cFileName for the terminator.
    std::size_t count = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    name.copy(data->cFileName, count);
    data->cFileName[count] = 0;
}

DWORD AttributesOf(const Node& node) {
    DWORD attributes = node.attributes | (node.directory ? FILE_ATTRIBUTE_DIRECTORY : 0);
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Whether the node is still where the listing found it.
bool StillListed(const Listing& listing, const std::shared_ptr<Node>& node) {
    // Compares the node as well as the name. A file deleted and created again under the same name
    // during the listing is a new node, so the old entry is skipped.
    auto found = listing.directory->children.find(sim::fs::Fold(node->name));
    return found != listing.directory->children.end() && found->second == node;
}

// Gives the listing's next entry: false when none is left.
bool GiveNext(Listing& listing, LPWIN32_FIND_DATAW data) {
    if (listing.next < listing.dots.size()) {
        Fill(listing.dots[listing.next++], FILE_ATTRIBUTE_DIRECTORY, 0, data);
        return true;
    }
    while (listing.next - listing.dots.size() < listing.entries.size()) {
        // The index moves on before the check, so an entry that has gone is passed over once and
        // the loop always ends.
        const auto& node = listing.entries[listing.next++ - listing.dots.size()];
        if (!StillListed(listing, node)) continue;
        Fill(node->name, AttributesOf(*node), node->contents.size(), data);
        return true;
    }
    return false;
}

}  // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR text, LPWIN32_FIND_DATAW data) {
    if (sim::Enter("FindFirstFileW")) return INVALID_HANDLE_VALUE;
    std::u16string_view pattern = View(text);
    if (!data || pattern.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Listing listing;
    if (pattern.size() >= 2 && pattern.back() == u'*' && IsSeparator(pattern[pattern.size() - 2])) {
        sim::fs::Path path = sim::fs::Parse(pattern.substr(0, pattern.size() - 1));
        auto directory = sim::fs::Find(path);
        // A file's name before the pattern is an invalid name, as Wine answers.
        if (!directory || !directory->directory) {
            SetLastError(!path.valid || directory ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        listing.directory = directory;
        if (!path.IsRoot()) listing.dots = {u".", u".."};
        for (const auto& [folded, child] : directory->children) listing.entries.push_back(child);
    } else {
        sim::fs::Path path = sim::fs::Parse(pattern);
        auto node = sim::fs::Find(path);
        auto parent = node ? node->parent.lock() : nullptr;
        if (!node || !parent || path.trailingSeparator) {
            SetLastError(path.valid ? sim::fs::MissingError(path) : ERROR_INVALID_NAME);
            return INVALID_HANDLE_VALUE;
        }
        listing.directory = parent;
        listing.entries.push_back(node);
    }
    if (!GiveNext(listing, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto& state = State();
    auto handle = reinterpret_cast<HANDLE>(state.next);
    state.next += 4;
    state.open[handle] = std::move(listing);
    sim::Account("find_handle", +1);
    return handle;
}

BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    if (sim::Enter("FindNextFileW")) return FALSE;
    auto found = State().open.find(find);
    if (found == State().open.end() || !data) {
        SetLastError(found == State().open.end() ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!GiveNext(found->second, data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

// A failure injected here still ends the listing: only the result is false.
BOOL WINAPI FindClose(HANDLE find) {
    bool fail = sim::Enter("FindClose");
    auto found = State().open.find(find);
    if (found == State().open.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    State().open.erase(found);
    sim::Account("find_handle", -1);
    return fail ? FALSE : TRUE;
}

DWORD WINAPI GetFullPathNameW(LPCWSTR text, DWORD capacity, LPWSTR buffer, LPWSTR* filePart) {
    if (sim::Enter("GetFullPathNameW")) return 0;
    const auto made = FullPath(View(text));
    if (!text || !text[0] || !made) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const std::u16string& full = *made;
    if (full.size() + 1 > capacity) return static_cast<DWORD>(full.size() + 1);
    full.copy(buffer, full.size());
    buffer[full.size()] = 0;
    if (filePart) {
        std::size_t last = full.rfind(u'\\');
        *filePart = last + 1 < full.size() ? buffer + last + 1 : nullptr;
    }
    return static_cast<DWORD>(full.size());
}
