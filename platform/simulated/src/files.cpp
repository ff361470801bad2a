// Files and directories with Windows path rules, over an in-memory tree.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "directory_security.h"
#include "file_tree.h"
#include "open_files.h"
#include "uppercase_table.h"
#include "simulated/shell_folders.h"
#include "simulated/files.h"
#include "simulated/file_handles.h"
#include "simulated/machine.h"
#include "simulated/security.h"

namespace sim::fs {
namespace {

struct Disk {
    std::map<char16_t, std::shared_ptr<Node>> drives;
    // The most bytes one ReadFile call may give, to bring about short reads; 0 sets no limit.
    std::size_t readChunk = 0;
};

Disk& State() {
    static Disk disk;
    return disk;
}

void FreshDisk() {
    State() = Disk{};
    auto root = std::make_shared<Node>();
    root->name = u"C:";
    root->directory = true;
    State().drives[u'C'] = root;
    // Every installed Windows has its Start Menu's Programs folders, for the user and for all
    // users.
    sim::fs::MakeDirectories(sim::shell::kUserPrograms);
    sim::fs::MakeDirectories(sim::shell::kCommonPrograms);
    sim::fs::MakeDirectories(sim::shell::kUserStartup);
    sim::fs::MakeDirectories(sim::shell::kCommonStartup);
    sim::fs::MakeDirectories(sim::shell::kUserAdminTools);
    sim::fs::MakeDirectories(sim::shell::kCommonAdminTools);
}

const bool registered = [] {
    // Built once right away, so drive C: is there before the first reset has happened.
    FreshDisk();
    OnReset(FreshDisk);
    return true;
}();

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsForbidden(char16_t c) {
    return c < 32 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' ||
           c == u'*';
}

// Every file open now, for the sharing check: an open is refused when it asks for access that
// an open handle does not share, or shares less than an open handle holds.
std::vector<std::weak_ptr<OpenFile>>& OpenFiles() {
    // The pointers are weak so that this list does not keep a file open. Entries whose file has
    // gone are swept out by SharingAllows.
    static std::vector<std::weak_ptr<OpenFile>> files;
    return files;
}

// What each access needs the other handles to share: reading data, writing it, deleting.
DWORD SharingNeeded(DWORD access) {
    DWORD needed = 0;
    if (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) needed |= FILE_SHARE_READ;
    if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA))
        needed |= FILE_SHARE_WRITE;
    if (access & (DELETE | GENERIC_ALL)) needed |= FILE_SHARE_DELETE;
    return needed;
}

}  // namespace

void Opened(const std::shared_ptr<OpenFile>& open) { OpenFiles().push_back(open); }

bool SharingAllows(const std::shared_ptr<Node>& node, DWORD access, DWORD share) {
    auto& files = OpenFiles();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::weak_ptr<OpenFile>& f) { return f.expired(); }),
                files.end());
    for (const auto& weak : files) {
        auto other = weak.lock();
        // Files are matched by node, not by path, so opening a file through a link still conflicts
        // with a handle opened under its own name.
        if (!other || other->node != node) continue;
        DWORD wanted = SharingNeeded(access), held = SharingNeeded(other->access);
        // The test runs both ways. If a file is open for reading with FILE_SHARE_READ, a second
        // open for writing fails the first half, and a second open for reading with a share of 0
        // fails the second half.
        if ((wanted & ~other->share) || (held & ~share)) return false;
    }
    return true;
}

std::u16string Fold(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded) c = sim::text::Uppercase(c);
    return folded;
}

Path Parse(std::u16string_view text) {
    Path path;
    std::size_t at = 0;
    // \\?\ before a drive path hands the rest to the file system as it is: only the
    // backslash separates, and no dot or blank is taken off (a slash is then no separator
    // but a character names cannot hold).
    const bool literal = text.size() >= 6 && text.substr(0, 4) == u"\\\\?\\" && text[5] == u':';
    if (literal) text.remove_prefix(4);
    auto separates = [literal](char16_t c) { return c == u'\\' || (!literal && c == u'/'); };
    if (text.size() >= 2 && text[1] == u':' &&
        ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'))) {
        path.drive = static_cast<char16_t>(text[0] & ~0x20);
        at = 2;
        // "C:name" is relative to the drive's current directory, its root here.
    } else if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        return path;  // network and device paths are not simulated
    } else {
        path.drive = u'C';  // rooted or relative: the current drive and directory, C:\ here
    }
    std::u16string part;
    bool literalDots = false;  // a "." or ".." component, which a literal path cannot hold
    auto trimmed = [&](bool last) {
        if (literal || part == u"." || part == u"..") return;
        if (!last) {
            // One dot, and only from a name that is not all dots ("..." is a name).
            if (!part.empty() && part.back() == u'.' &&
                part.find_first_not_of(u'.') != std::u16string::npos)
                part.pop_back();
            return;
        }
        while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.pop_back();
    };
    auto flush = [&] {
        if (literal && (part == u"." || part == u"..")) {
            literalDots = true;
        } else if (part.empty() || part == u".") {
        } else if (part == u"..") {
            if (!path.parts.empty()) path.parts.pop_back();
        } else {
            path.parts.push_back(part);
        }
        part.clear();
    };
    for (; at < text.size(); ++at) {
        char16_t c = text[at];
        if (separates(c)) {
            trimmed(false);
            flush();
            continue;
        }
        if (IsForbidden(c) || (literal && c == u'/')) return Path{};
        part.push_back(c);
    }
    path.trailingSeparator = !text.empty() && separates(text.back()) && part.empty();
    trimmed(true);
    flush();
    if (literalDots) return Path{};
    path.valid = true;
    return path;
}

namespace {

// Windows gives up after 63 reparse points on one path (ERROR_CANT_RESOLVE_FILENAME).
constexpr int kMostLinksFollowed = 63;

// Declared ahead because Follow and Resolve call each other. They share hops by reference, so
// links met inside a link's target count towards the same limit.
std::shared_ptr<Node> Resolve(const Path& path, bool followLast, int& hops);

// The node a link leads to, or null when it leads nowhere.
std::shared_ptr<Node> Follow(const std::shared_ptr<Node>& link, int& hops) {
    // This is what ends a circle of links: a link that points to itself is followed 63 times and
    // then resolves to null.
    if (++hops > kMostLinksFollowed) return nullptr;
    return Resolve(Parse(link->linkTarget), true, hops);
}

std::shared_ptr<Node> Resolve(const Path& path, bool followLast, int& hops) {
    if (!path.valid) return nullptr;
    auto drive = State().drives.find(path.drive);
    if (drive == State().drives.end()) return nullptr;
    auto node = drive->second;
    for (std::size_t i = 0; i < path.parts.size(); ++i) {
        // The node is null here when a link in the middle of the path led nowhere. A file in that
        // position cannot have anything below it either.
        if (!node || !node->directory) return nullptr;
        auto child = node->children.find(Fold(path.parts[i]));
        if (child == node->children.end()) return nullptr;
        node = child->second;
        const bool last = i + 1 == path.parts.size();
        // From here the walk goes on in the link's target. Without followLast a final link is kept
        // as it is, but links before it are still followed.
        if (!node->linkTarget.empty() && (!last || followLast)) node = Follow(node, hops);
    }
    return node;
}

}  // namespace

std::shared_ptr<Node> Find(const Path& path) {
    int hops = 0;
    return Resolve(path, true, hops);
}

std::shared_ptr<Node> FindEntry(const Path& path) {
    int hops = 0;
    return Resolve(path, false, hops);
}

// Follows only the links at the end of the path; FindEntry resolves those on the way. If C:\a
// links to C:\b and C:\b does not exist, the result is C:\b. A circle of links gives an invalid
// path, for which FindParent then returns null.
Path CreationPath(const Path& path) {
    Path landing = path;
    for (int hops = 0; hops < kMostLinksFollowed; ++hops) {
        auto entry = FindEntry(landing);
        if (!entry || entry->linkTarget.empty()) return landing;
        landing = Parse(entry->linkTarget);
    }
    return Path{};
}

// Climbs from the node to the root, putting each name in front. The root adds a separator only
// when it is the node asked for, so the results are "C:\" and "C:\a\b", without a doubled
// separator.
std::u16string NodePath(const std::shared_ptr<Node>& node) {
    std::u16string path;
    for (auto at = node; at; at = at->parent.lock()) {
        if (at->parent.lock()) path = u"\\" + at->name + path;
        else path = at->name + (path.empty() ? u"\\" : path);
    }
    return path;
}

// The last part is cut off and the rest is resolved with links followed, so a new entry lands in
// the folder a link leads to. A root has no parent and gives null, as does a parent that is a
// file.
std::shared_ptr<Node> FindParent(const Path& path) {
    if (!path.valid || path.parts.empty()) return nullptr;
    Path parent = path;
    parent.parts.pop_back();
    auto node = Find(parent);
    return node && node->directory ? node : nullptr;
}

// The read-only attribute is not honoured on directories: creating and deleting inside one
// goes on as without it.
bool MayWrite(const std::shared_ptr<Node>& node) {
    return !node->denyWrites && (node->directory || !(node->attributes & FILE_ATTRIBUTE_READONLY));
}

std::shared_ptr<Node> AddChild(const std::shared_ptr<Node>& directory, std::u16string_view name,
                               bool isDirectory) {
    static std::uint64_t made = 0;
    auto node = std::make_shared<Node>();
    node->index = ++made;
    node->name = std::u16string(name);
    node->directory = isDirectory;
    // A new file is marked for archiving, as every file Windows creates or writes.
    if (!isDirectory) node->attributes = FILE_ATTRIBUTE_ARCHIVE;
    node->parent = directory;
    directory->children[Fold(name)] = node;
    return node;
}

// Only the node itself: a handle closed late (delete on close) must not take what has come to
// lie at its old name since.
void RemoveChild(const std::shared_ptr<Node>& node) {
    auto parent = node->parent.lock();
    if (!parent) return;
    auto found = parent->children.find(Fold(node->name));
    if (found != parent->children.end() && found->second == node) parent->children.erase(found);
}

// For C:\a\b.txt the answer is ERROR_FILE_NOT_FOUND when C:\a is a directory and
// ERROR_PATH_NOT_FOUND when it is not there.
DWORD MissingError(const Path& path) {
    if (!path.valid) return ERROR_INVALID_NAME;
    return FindParent(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// --- the test side ------------------------------------------------------------------------

namespace {

// The text of a parsed path, with a separator after the drive.
std::u16string NodePathOf(const Path& path) {
    std::u16string text(1, path.drive);
    text += u":";
    for (const auto& part : path.parts) text += u"\\" + part;
    // The final separator matters when the text is parsed again: without it Parse would strip a
    // blank from the end of the last folder's name.
    return text + u"\\";
}

}  // namespace

// Walks down from the drive, using the folders that exist and adding the others, so repeating a
// call changes nothing. A file in the way gives false.
bool MakeDirectories(std::u16string_view text) {
    Path path = Parse(text);
    if (!path.valid) return false;
    auto node = State().drives.at(path.drive);
    for (const auto& part : path.parts) {
        auto child = node->children.find(Fold(part));
        if (child == node->children.end()) {
            node = AddChild(node, part, true);
        } else if (!child->second->directory) {
            return false;
        } else {
            node = child->second;
        }
    }
    return true;
}

bool Write(std::u16string_view text, std::string_view bytes) {
    Path path = Parse(text);
    if (!path.valid || path.parts.empty()) return false;
    Path parent = path;
    parent.parts.pop_back();
    if (!MakeDirectories(NodePathOf(parent))) return false;
    auto node = Find(path);
    if (node && node->directory) return false;
    if (!node) node = AddChild(FindParent(path), path.parts.back(), false);
    node->contents = std::string(bytes);
    SyncNames(node);
    return true;
}

std::optional<std::string> Read(std::u16string_view text) {
    auto node = Find(Parse(text));
    // A missing file and a folder both give nullopt, which keeps them apart from an empty file,
    // whose result is an empty string.
    if (!node || node->directory) return std::nullopt;
    return node->contents;
}

bool Exists(std::u16string_view text) { return Find(Parse(text)) != nullptr; }

bool IsDirectory(std::u16string_view text) {
    auto node = Find(Parse(text));
    return node && node->directory;
}

// Removes a link itself rather than its target, and a folder together with what it holds. A root
// is refused because it has no parent.
bool Remove(std::u16string_view text) {
    auto node = FindEntry(Parse(text));
    if (!node || !node->parent.lock()) return false;
    RemoveChild(node);
    return true;
}

std::vector<std::u16string> List(std::u16string_view text) {
    std::vector<std::u16string> names;
    auto node = Find(Parse(text));
    if (node && node->directory)
        for (const auto& [folded, child] : node->children) names.push_back(child->name);
    // The map is ordered by folded names, but the result is sorted by the names as created, so "B"
    // comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

void SetAttributes(std::u16string_view text, DWORD attributes) {
    if (auto node = Find(Parse(text))) node->attributes = attributes;
}

void DenyWrites(std::u16string_view text, bool deny) {
    if (auto node = Find(Parse(text))) node->denyWrites = deny;
}

void SetReadChunk(std::size_t bytes) { State().readChunk = bytes; }

bool MakeLink(std::u16string_view text, std::u16string_view target, bool directory) {
    Path path = Parse(text);
    // The target only has to be a well-formed path. It need not exist, which lets tests build
    // links that lead nowhere.
    if (!path.valid || path.parts.empty() || !Parse(target).valid) return false;
    Path parent = path;
    parent.parts.pop_back();
    // FindEntry sees the name itself, so an existing link is refused even when its target is
    // missing.
    if (!MakeDirectories(NodePathOf(parent)) || FindEntry(path)) return false;
    auto link = AddChild(FindParent(path), path.parts.back(), directory);
    link->linkTarget = std::u16string(target);
    link->attributes = FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
}

bool IsLink(std::u16string_view text) {
    auto entry = FindEntry(Parse(text));
    return entry && !entry->linkTarget.empty();
}

namespace {

void Describe(const std::shared_ptr<Node>& directory, const std::u16string& prefix,
              std::map<std::u16string, std::string>& found) {
    for (const auto& [folded, child] : directory->children) {
        const std::u16string path = prefix + u"\\" + child->name;
        // Links are tested before folders and are not entered, so a link back to a folder above
        // cannot make the recursion endless.
        if (!child->linkTarget.empty()) {
            found[path] = "link to " + Utf8(child->linkTarget);
        } else if (child->directory) {
            found[path] = "folder";
            Describe(child, path, found);
        } else {
            found[path] = "file " + child->contents;
        }
    }
}

}  // namespace

std::map<std::u16string, std::string> Snapshot(std::u16string_view text) {
    std::map<std::u16string, std::string> found;
    Path path = Parse(text);
    auto node = FindEntry(path);
    if (node && node->directory && node->linkTarget.empty()) {
        // The keys begin with the caller's own spelling of the path. Trailing backslashes are
        // removed because Describe puts one before each name.
        std::u16string prefix(text);
        while (!prefix.empty() && prefix.back() == u'\\') prefix.pop_back();
        Describe(node, prefix, found);
    }
    return found;
}

}  // namespace sim::fs

// --- the platform side --------------------------------------------------------------------

using namespace sim::fs;

namespace {

std::u16string_view View(LPCWSTR text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

HANDLE WINAPI CreateFileW(LPCWSTR text, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE) {
    if (sim::Enter("CreateFileW")) return INVALID_HANDLE_VALUE;
    Path path = Parse(View(text));
    if (!path.valid || path.IsRoot()) {
        SetLastError(path.valid ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // The flag opens a reparse point itself, and cannot replace one.
    const bool linkItself = (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    if (linkItself && disposition == CREATE_ALWAYS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto node = linkItself ? FindEntry(path) : Find(path);
    // A trailing separator names a directory: after a file's name, or a name to be created,
    // the name is invalid.
    if (path.trailingSeparator && !(node && node->directory)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // The name is taken, by a file or a directory alike.
    if (node && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    bool writing = (access & GENERIC_WRITE) != 0;
    // A directory opens only for backup semantics, and not for writing its data.
    if (node && node->directory &&
        (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || writing || disposition != OPEN_EXISTING)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (node && writing && !MayWrite(node)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (node && !SharingAllows(node, access, share)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_SUCCESS;
    if (!node) {
        if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
            SetLastError(MissingError(path));
            return INVALID_HANDLE_VALUE;
        }
        // A link that leads nowhere has its target created.
        path = CreationPath(path);
        auto parent = FindParent(path);
        if (!parent) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        if (!MayWrite(parent)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (!AcceptsSecurity(security, false)) return INVALID_HANDLE_VALUE;
        node = AddChild(parent, path.parts.back(), false);
        node->attributes |=
            flags & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        AssignSecurity(node, security);
    } else {
        if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
            node->contents.clear();
            SyncNames(node);
        }
        if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
            error = ERROR_ALREADY_EXISTS;
    }
    auto open = std::make_shared<OpenFile>();
    open->node = node;
    open->write = writing;
    open->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    open->access = access;
    open->share = share;
    Opened(open);
    HANDLE handle = sim::NewHandle(open);
    SetLastError(error);
    return handle;
}

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR buffer, DWORD capacity, DWORD flags) {
    if (sim::Enter("GetFinalPathNameByHandleW")) return 0;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open || flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
        SetLastError(open ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    // For C:\a this makes 8 characters. A capacity of 8 returns 9, the size with the terminator,
    // and a capacity of 9 copies the path and returns 8.
    const std::u16string path = u"\\\\?\\" + NodePath(open->node);
    // As GetFullPathNameW: the length with the terminator when it does not fit, else without.
    if (!buffer || capacity <= path.size()) return static_cast<DWORD>(path.size() + 1);
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    if (sim::Enter("GetFileInformationByHandle")) return FALSE;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open || !information) {
        SetLastError(open ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *information = BY_HANDLE_FILE_INFORMATION{};
    const auto& node = *open->node;
    const DWORD attributes = node.attributes | (node.directory ? FILE_ATTRIBUTE_DIRECTORY : 0);
    information->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    const auto size = static_cast<unsigned long long>(node.contents.size());
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size);
    information->nNumberOfLinks = node.names ? NameCount(NodePath(open->node)) : 1;
    // Each file's own number on the volume, which its hard links share.
    information->dwVolumeSerialNumber = 0x5151u;
    information->nFileIndexHigh = static_cast<DWORD>(node.index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(node.index);
    return TRUE;
}

int WINAPI CompareStringOrdinal(LPCWSTR first, int firstCount, LPCWSTR second, int secondCount,
                                BOOL ignoreCase) {
    if (sim::Enter("CompareStringOrdinal")) return 0;
    if (!first || !second) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto text = [](LPCWSTR at, int count) {
        // A negative count means that the text ends at its terminator; otherwise exactly that many
        // characters are taken.
        return count < 0 ? std::u16string(at) : std::u16string(at, static_cast<std::size_t>(count));
    };
    std::u16string a = text(first, firstCount), b = text(second, secondCount);
    if (ignoreCase) {
        a = Fold(a);
        b = Fold(b);
    }
    const int order = a.compare(b);
    // The three results are all above zero, which leaves 0 to mean failure.
    return order < 0 ? CSTR_LESS_THAN : order == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
    if (sim::Enter("SetFilePointer")) return INVALID_SET_FILE_POINTER;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    long long base = method == FILE_BEGIN     ? 0
                     : method == FILE_CURRENT ? static_cast<long long>(open->position)
                                              : static_cast<long long>(open->node->contents.size());
    // Without a high part the distance is a signed 32-bit number, so its sign must fill the upper
    // half: -10 gets a high part of -1 and the two join to -10. With a high part given, the low
    // part counts as unsigned.
    long long high = distanceHigh ? *distanceHigh : (distance < 0 ? -1 : 0);
    long long target = base + static_cast<long long>((static_cast<unsigned long long>(high) << 32) |
                                                     static_cast<DWORD>(distance));
    if (target < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // A position beyond the end is accepted. ReadFile then gives no bytes, and WriteFile fills the
    // gap.
    open->position = static_cast<std::size_t>(target);
    if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
    // INVALID_SET_FILE_POINTER can also be the low half of a real position, so the cleared error
    // is what tells such a success from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
    if (read) *read = 0;
    if (sim::Enter("ReadFile")) return FALSE;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const auto& contents = open->node->contents;
    // The comparison comes first because the sizes are unsigned: with the position past the end,
    // the subtraction would wrap to a huge count.
    std::size_t available = open->position < contents.size() ? contents.size() - open->position : 0;
    std::size_t count = std::min<std::size_t>(toRead, available);
    // With a chunk of 4, a request for 10 bytes from a file of 10 gives 4, and further calls give
    // 4, 2 and then 0. The end of the file is TRUE with a count of 0.
    if (sim::fs::State().readChunk) count = std::min(count, sim::fs::State().readChunk);
    std::memcpy(buffer, contents.data() + open->position, count);
    open->position += count;
    if (read) *read = static_cast<DWORD>(count);
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
    if (written) *written = 0;
    if (sim::Enter("WriteFile")) return FALSE;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open || !open->write) {
        SetLastError(open ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto& contents = open->node->contents;
    if (contents.size() < open->position + toWrite) contents.resize(open->position + toWrite);
    std::memcpy(contents.data() + open->position, buffer, toWrite);
    SyncNames(open->node);
    open->position += toWrite;
    if (written) *written = toWrite;
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR text, LPSECURITY_ATTRIBUTES security) {
    if (sim::Enter("CreateDirectoryW")) return FALSE;
    Path path = Parse(View(text));
    if (!path.valid) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (path.IsRoot()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A link of that name exists, whether or not it leads anywhere.
    if (FindEntry(path)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    auto parent = FindParent(path);
    if (!parent) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!MayWrite(parent)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The descriptor is judged before AddChild, so a refused one leaves no directory.
    // AssignSecurity needs the node already in place, since it also draws on the parent's list.
    if (!AcceptsSecurity(security, true)) return FALSE;
    AssignSecurity(AddChild(parent, path.parts.back(), true), security);
    return TRUE;
}

// A directory link is removed itself, whatever its target holds; a file link is no directory.
BOOL WINAPI RemoveDirectoryW(LPCWSTR text) {
    if (sim::Enter("RemoveDirectoryW")) return FALSE;
    Path path = Parse(View(text));
    auto node = FindEntry(path);
    if (!node || !node->directory) {
        SetLastError(node ? ERROR_DIRECTORY : MissingError(path));
        return FALSE;
    }
    if (!DeletionShared(node)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    auto parent = node->parent.lock();
    if (!parent || !MayWrite(parent) || node->denyWrites) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!node->children.empty()) {
        SetLastError(ERROR_DIR_NOT_EMPTY);
        return FALSE;
    }
    RemoveChild(node);
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR text) {
    if (sim::Enter("DeleteFileW")) return FALSE;
    Path path = Parse(View(text));
    if (!path.valid) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // A file link is deleted itself, not what it leads to.
    auto node = FindEntry(path);
    if (!node || path.trailingSeparator) {
        SetLastError(node ? ERROR_INVALID_NAME : MissingError(path));
        return FALSE;
    }
    // Opened for deletion first: a handle that does not share it refuses before anything else.
    if (!node->directory && !DeletionShared(node)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    auto parent = node->parent.lock();
    if (node->directory || !parent || !MayWrite(node) || parent->denyWrites) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    RemoveChild(node);
    return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR text) {
    if (sim::Enter("GetFileAttributesW")) return INVALID_FILE_ATTRIBUTES;
    Path path = Parse(View(text));
    // A link's own attributes, with the reparse point among them.
    // A file's name with a backslash after it names a folder on the way that is not there,
    // as Wine answers (CreateFileW and DeleteFileW call the name invalid).
    auto node = FindEntry(path);
    if (!node || (path.trailingSeparator && !node->directory)) {
        SetLastError(node ? ERROR_PATH_NOT_FOUND : MissingError(path));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = node->attributes | (node->directory ? FILE_ATTRIBUTE_DIRECTORY : 0);
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// msvcrt reports a directory named with a trailing separator as missing, except a drive root.
int _wstat64(const WCHAR* text, struct _stat64* status) {
    if (sim::Enter("_wstat64")) {
        errno = ENOENT;
        return -1;
    }
    Path path = Parse(View(text));
    auto node = Find(path);
    if (!node || (path.trailingSeparator && !path.IsRoot())) {
        errno = ENOENT;
        return -1;
    }
    std::memset(status, 0, sizeof *status);
    status->st_mode = node->directory ? _S_IFDIR : _S_IFREG;
    status->st_size = static_cast<long long>(node->contents.size());
    status->st_nlink = 1;
    return 0;
}

int _wrmdir(const WCHAR* text) {
    if (sim::Enter("_wrmdir")) {
        errno = EACCES;
        return -1;
    }
    // RemoveDirectoryW's rules: a directory link goes itself.
    Path path = Parse(View(text));
    auto node = FindEntry(path);
    // msvcrt makes ERROR_DIRECTORY, which it has no number of its own for, EINVAL.
    if (!node || !node->directory) {
        errno = node ? EINVAL : ENOENT;
        return -1;
    }
    auto parent = node->parent.lock();
    // msvcrt gives EACCES for a sharing violation too.
    if (!parent || !MayWrite(parent) || node->denyWrites || !DeletionShared(node)) {
        errno = EACCES;
        return -1;
    }
    if (!node->children.empty()) {
        errno = ENOTEMPTY;
        return -1;
    }
    RemoveChild(node);
    return 0;
}
