// The registry, over an in-memory tree of keys.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "file_tree.h"  // for Fold
#include "simulated/machine.h"
#include "simulated/registry.h"

namespace sim::registry {
namespace {

// Keeps the registry as a tree of Key nodes, with the roots, the open handles and the bitness flag
// together in the one object that State returns. The functions of sim::registry take a root and a
// path and work on the tree directly, without asking for rights or applying a 32-bit view. The Reg
// calls take handles: Base turns a handle into its key and granted rights, and the calls that read
// or change a key test those rights. Opening and creating share OpenKey, which applies the view,
// walks the path and gets a handle from Open. Fresh rebuilds the whole state at start and at each
// reset.
struct Key {
    std::u16string name;
    // Names that fold alike are one key, whose own name field keeps the spelling it was created
    // with. The map's order is also the order in which subkeys are listed and enumerated.
    std::map<std::u16string, std::shared_ptr<Key>> subkeys;             // by folded name
    // The first half of the pair is the name as last set, because a new value replaces the whole
    // pair and not just the data.
    std::map<std::u16string, std::pair<std::u16string, Value>> values;  // by folded name
    // Rights that OpenKey denies on this key. Handles opened earlier keep what they were granted.
    REGSAM refused = 0;
    // Set when DeleteKey takes the key out of the tree. Open handles still share the node, and
    // this flag is how the calls on them know to answer ERROR_INVALID_HANDLE.
    bool deleted = false;
};

struct Registry {
    // Roots are kept apart from opened handles, so they need no opening and closing them removes
    // nothing.
    std::map<HKEY, std::shared_ptr<Key>> roots;
    // Each handle with its key and the rights it was opened with. The shared pointer keeps a
    // deleted key alive until its last handle is closed.
    std::map<HKEY, std::pair<std::shared_ptr<Key>, REGSAM>> open;
    std::uintptr_t next = 0x2000;
    // Decides the view only when a call names none through KEY_WOW64_32KEY or KEY_WOW64_64KEY.
    bool program32Bit = false;
};

// Built on first use, so the static initializer below can already call Fresh.
Registry& State() {
    static Registry registry;
    return registry;
}

std::vector<std::u16string> Split(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : path) {
        if (c == u'\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    // The last part has no backslash after it to push it in the loop.
    if (!part.empty()) parts.push_back(part);
    return parts;
}

void Fresh() {
    // Drops all keys and open handles at once and puts the handle counter and the bitness flag
    // back, so a handle from before a reset is unknown afterwards.
    State() = Registry{};
    // The roots must be in place before the CreateKey calls below, since roots.at throws for a
    // root that is not there.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        State().roots[root] = std::make_shared<Key>();
    CreateKey(HKEY_CURRENT_USER, u"Environment");
    CreateKey(HKEY_LOCAL_MACHINE,
              u"System\\CurrentControlSet\\Control\\Session Manager\\Environment");
    CreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft");
    CreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WOW6432Node\\Microsoft");
}

// The variable exists to run this during static initialization: the tree is filled once right
// away, then again at each reset.
const bool registered = [] {
    Fresh();
    OnReset(Fresh);
    return true;
}();

// The key an open handle or a predefined root stands for.
std::shared_ptr<Key> Base(HKEY key, REGSAM* access = nullptr) {
    auto& state = State();
    // A root counts as open with all rights. What Refuse has set on it matters only inside
    // OpenKey.
    if (auto root = state.roots.find(key); root != state.roots.end()) {
        if (access) *access = KEY_ALL_ACCESS;
        return root->second;
    }
    auto open = state.open.find(key);
    // An unknown or closed handle gives null and leaves the access output as it was, which is why
    // callers start it at 0.
    if (open == state.open.end()) return nullptr;
    if (access) *access = open->second.second;
    return open->second.first;
}

// The path as the view of the access rights sees it.
std::vector<std::u16string> InView(HKEY key, std::u16string_view path, REGSAM access) {
    auto parts = Split(path);
    // The 32-bit flag wins if both are given. The 64-bit flag otherwise overrides a 32-bit
    // program's default.
    bool wants32 =
        (access & KEY_WOW64_32KEY) || (State().program32Bit && !(access & KEY_WOW64_64KEY));
    // Seen from 32 bits, Software\App becomes Software\WOW6432Node\App, while
    // SOFTWARE\WOW6432Node\App stays as it is and does not get the part twice. The size test comes
    // first so that parts[1] is read only when it exists. Only paths starting at
    // HKEY_LOCAL_MACHINE itself are changed, not those relative to an opened handle.
    if (key == HKEY_LOCAL_MACHINE && wants32 && !parts.empty() &&
        fs::Fold(parts[0]) == u"SOFTWARE" &&
        (parts.size() < 2 || fs::Fold(parts[1]) != u"WOW6432NODE"))
        parts.insert(parts.begin() + 1, u"WOW6432Node");
    return parts;
}

// Goes down one part at a time. Without create, the first missing part ends the walk with null;
// with create, each missing key on the way is made, not just the last. The created flag is only
// ever raised, so the caller must set it to false beforehand.
std::shared_ptr<Key> Walk(std::shared_ptr<Key> key, const std::vector<std::u16string>& parts,
                          bool create, bool* created = nullptr) {
    for (const auto& part : parts) {
        auto& subkeys = key->subkeys;
        auto found = subkeys.find(fs::Fold(part));
        if (found == subkeys.end()) {
            if (!create) return nullptr;
            auto made = std::make_shared<Key>();
            // The first spelling stays: a later walk with other capitals finds this key and does
            // not rename it.
            made->name = part;
            subkeys[fs::Fold(part)] = made;
            if (created) *created = true;
            key = made;
        } else {
            key = found->second;
        }
    }
    return key;
}

// Every handle gets a new number, 0x2000, then 0x2004 and so on, so a closed handle is not given
// out again before a reset. The count raised here is lowered by RegCloseKey.
HKEY Open(std::shared_ptr<Key> key, REGSAM access) {
    auto& state = State();
    auto handle = reinterpret_cast<HKEY>(state.next);
    state.next += 4;
    state.open[handle] = {std::move(key), access};
    Account("key", +1);
    return handle;
}

// The path is taken as written, so 32-bit data has to be asked for with WOW6432Node in it. The
// root must be one of the four that Fresh sets up.
std::shared_ptr<Key> Lookup(HKEY root, std::u16string_view path) {
    return Walk(State().roots.at(root), Split(path), false);
}

// A null name means the key's unnamed default value, which is stored under the empty name.
std::u16string NameOf(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }

}  // namespace

// Keys already on the path are kept with their values; only missing ones are added.
void CreateKey(HKEY root, std::u16string_view path) {
    Walk(State().roots.at(root), Split(path), true);
}
bool KeyExists(HKEY root, std::u16string_view path) { return Lookup(root, path) != nullptr; }

// Removes the key with everything below it. An empty path does nothing, so a root cannot be
// deleted, and a missing key is passed over silently.
void DeleteKey(HKEY root, std::u16string_view path) {
    auto parts = Split(path);
    if (parts.empty()) return;
    auto last = parts.back();
    parts.pop_back();
    if (auto parent = Walk(State().roots.at(root), parts, false)) {
        auto found = parent->subkeys.find(fs::Fold(last));
        if (found != parent->subkeys.end()) {
            // The mark has to come before the erase, which invalidates the iterator and may free
            // the key.
            found->second->deleted = true;
            parent->subkeys.erase(found);
        }
    }
}

// Makes the key and its parents if needed and ignores refused rights. An existing value loses its
// old type, data and spelling.
void SetValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
              std::string_view data) {
    auto key = Walk(State().roots.at(root), Split(path), true);
    key->values[fs::Fold(name)] = {std::u16string(name), Value{type, std::string(data)}};
}

void SetText(HKEY root, std::u16string_view path, std::u16string_view name,
             std::u16string_view text, DWORD type) {
    // Value data is bytes, two for each UTF-16 unit. With the terminator added below, "ab" is
    // stored as 6 bytes.
    std::string data(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    data.append(2, '\0');
    SetValue(root, path, name, type, data);
}

// A missing key and a missing value give the same empty answer; use KeyExists to tell them apart.
std::optional<Value> GetValue(HKEY root, std::u16string_view path, std::u16string_view name) {
    auto key = Lookup(root, path);
    if (!key) return std::nullopt;
    auto found = key->values.find(fs::Fold(name));
    if (found == key->values.end()) return std::nullopt;
    return found->second.second;
}

// Names come with their original spelling but in the order of their folded form. A missing key
// gives an empty list, as does a key without subkeys.
std::vector<std::u16string> Subkeys(HKEY root, std::u16string_view path) {
    std::vector<std::u16string> names;
    if (auto key = Lookup(root, path))
        for (const auto& [folded, subkey] : key->subkeys) names.push_back(subkey->name);
    return names;
}

// Replaces the earlier mask and does not add to it, so 0 lifts the refusal. The key is made if it
// is missing.
void Refuse(HKEY root, std::u16string_view path, REGSAM rights) {
    Walk(State().roots.at(root), Split(path), true)->refused = rights;
}

void SetProgram32Bit(bool is32Bit) { State().program32Bit = is32Bit; }

}  // namespace sim::registry

using namespace sim::registry;

namespace {

// These bits choose a view and are not rights, so OpenKey removes them before it compares or
// stores the access.
constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

// The output is cleared before anything else can fail, so a failed open leaves a null handle. A
// true answer from Enter ends the call with the last error as its status.
LSTATUS OpenKey(const char* api, HKEY key, LPCWSTR subkey, REGSAM access, PHKEY result, bool create,
                LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (sim::Enter(api)) return static_cast<LSTATUS>(GetLastError());
    auto base = Base(key);
    if (!base || base->deleted) return ERROR_INVALID_HANDLE;
    // A subkey is relative: the kernel refuses a leading backslash as a bad path (Wine;
    // Windows' documentation says only that the name may not begin with one). The classes
    // root alone takes and drops it.
    if (subkey && subkey[0] == u'\\' && key != HKEY_CLASSES_ROOT) return ERROR_BAD_PATHNAME;
    bool created = false;
    // Looks without creating first: a key that exists is opened even where its parent refuses new
    // subkeys.
    auto target = Walk(base, InView(key, subkey ? subkey : u"", access), false);
    if (!target && create) {
        // A key is created only where the parent may get subkeys.
        auto parts = InView(key, subkey ? subkey : u"", access);
        // The parent is the path without its last part; for a single part it is the base key
        // itself.
        auto parentParts = parts;
        if (!parentParts.empty()) parentParts.pop_back();
        auto parent = Walk(base, parentParts, false);
        if (parent && (parent->refused & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        target = Walk(base, parts, true, &created);
    }
    if (!target) return ERROR_FILE_NOT_FOUND;
    REGSAM rights = access & ~kViewFlags;
    // If only KEY_SET_VALUE is refused, the open succeeds with all other rights, and a later
    // RegSetValueExW on the handle answers ERROR_ACCESS_DENIED.
    if (rights == MAXIMUM_ALLOWED) {
        // Whatever is granted; a key that grants nothing cannot be opened at all.
        rights = KEY_ALL_ACCESS & ~target->refused;
        if (!rights) return ERROR_ACCESS_DENIED;
    }
    // One refused right among those asked for fails the whole open; rights are not trimmed to what
    // is allowed.
    if (target->refused & rights) return ERROR_ACCESS_DENIED;
    *result = Open(target, rights);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD, REGSAM access, PHKEY result) {
    return OpenKey("RegOpenKeyExW", key, subkey, access, result, false, nullptr);
}

// With no subkey path (null or empty) the caller's own handle comes back, as documented for
// this call: nothing new is opened, and nothing is the caller's to close twice.
LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subkey, PHKEY result) {
    // A null result falls through to OpenKey, which rejects it.
    if (result && (!subkey || !subkey[0])) {
        *result = nullptr;
        if (sim::Enter("RegOpenKeyW")) return static_cast<LSTATUS>(GetLastError());
        auto base = Base(key);
        if (!base || base->deleted) return ERROR_INVALID_HANDLE;
        *result = key;
        return ERROR_SUCCESS;
    }
    // This call has no access parameter, so it asks for whatever the key grants.
    return OpenKey("RegOpenKeyW", key, subkey, MAXIMUM_ALLOWED, result, false, nullptr);
}

// Options, class and security attributes are ignored. The disposition is written only on success
// and tells a new key from one that was there.
LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD, LPWSTR, DWORD, REGSAM access,
                               SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
    return OpenKey("RegCreateKeyExW", key, subkey, access, result, true, disposition);
}

// The answer of Enter is ignored, so a close still takes effect. Closing a root succeeds without
// effect, a second close of a handle gives ERROR_INVALID_HANDLE, and a handle to a deleted key can
// still be closed.
LSTATUS WINAPI RegCloseKey(HKEY key) {
    sim::Enter("RegCloseKey");
    auto& open = State().open;
    auto found = open.find(key);
    if (found == open.end()) return State().roots.count(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    open.erase(found);
    sim::Account("key", -1);
    return ERROR_SUCCESS;
}

// Serves the usual two-step read: ask with null data for the size, then again with a buffer. For a
// 6-byte value and a buffer of 4, the answer is ERROR_MORE_DATA with size set to 6 and the buffer
// untouched.
LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
    if (sim::Enter("RegQueryValueExW")) return static_cast<LSTATUS>(GetLastError());
    REGSAM access = 0;
    auto base = Base(key, &access);
    if (!base || base->deleted) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    auto found = base->values.find(sim::fs::Fold(NameOf(name)));
    if (found == base->values.end()) return ERROR_FILE_NOT_FOUND;
    const Value& value = found->second.second;
    // Written before the size tests, so the caller learns the type even with ERROR_MORE_DATA.
    if (type) *type = value.type;
    DWORD needed = static_cast<DWORD>(value.data.size());
    // Data is null here too, after the test above: the caller only wants to know the type or
    // whether the value exists.
    if (!size) return ERROR_SUCCESS;
    if (!data) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // The bytes go out exactly as stored. Text saved without a terminator comes back without one.
    std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data,
                              DWORD size) {
    if (sim::Enter("RegSetValueExW")) return static_cast<LSTATUS>(GetLastError());
    REGSAM access = 0;
    auto base = Base(key, &access);
    if (!base || base->deleted) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::u16string valueName = NameOf(name);
    // Creates or replaces the value. Null data stores an empty value, whatever size was passed.
    base->values[sim::fs::Fold(valueName)] = {
        valueName, Value{type, std::string(reinterpret_cast<const char*>(data), data ? size : 0)}};
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR name) {
    if (sim::Enter("RegDeleteValueW")) return static_cast<LSTATUS>(GetLastError());
    REGSAM access = 0;
    auto base = Base(key, &access);
    if (!base || base->deleted) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return base->values.erase(sim::fs::Fold(NameOf(name))) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Name lengths are in characters without the terminator, data length in bytes. For SOFTWARE as
// Fresh builds it, that is 2 subkeys and a longest name of 11, from WOW6432Node, so a buffer for
// RegEnumKeyExW needs 12.
LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR, LPDWORD, LPDWORD, LPDWORD subkeys,
                                LPDWORD maxSubkeyLength, LPDWORD, LPDWORD values,
                                LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD,
                                PFILETIME lastWrite) {
    if (sim::Enter("RegQueryInfoKeyW")) return static_cast<LSTATUS>(GetLastError());
    REGSAM access = 0;
    auto base = Base(key, &access);
    if (!base || base->deleted) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (subkeys) *subkeys = static_cast<DWORD>(base->subkeys.size());
    if (values) *values = static_cast<DWORD>(base->values.size());
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& [folded, subkey] : base->subkeys)
        longestKey = std::max(longestKey, static_cast<DWORD>(subkey->name.size()));
    for (const auto& [folded, value] : base->values) {
        longestName = std::max(longestName, static_cast<DWORD>(value.first.size()));
        longestData = std::max(longestData, static_cast<DWORD>(value.second.data.size()));
    }
    if (maxSubkeyLength) *maxSubkeyLength = longestKey;
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    // The tree keeps no times, so the last write is reported as zero.
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

// The index counts in the order of folded names at the moment of the call. Deleting subkey 0 moves
// subkey 1 to its place, so a loop that deletes while counting up would skip keys.
LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD,
                             LPWSTR, LPDWORD, PFILETIME lastWrite) {
    if (sim::Enter("RegEnumKeyExW")) return static_cast<LSTATUS>(GetLastError());
    REGSAM access = 0;
    auto base = Base(key, &access);
    if (!base || base->deleted) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    // Must come before the advance, which may not go past the end of the map.
    if (index >= base->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto at = base->subkeys.begin();
    std::advance(at, index);
    // Microsoft has 9 characters: a length of 9 on the way in gives ERROR_MORE_DATA and stays
    // unchanged, while 10 is enough and comes back as 9.
    const auto& subkeyName = at->second->name;
    // The length is in characters, the terminator included on the way in, excluded on the
    // way out.
    if (*nameLength <= subkeyName.size()) return ERROR_MORE_DATA;
    subkeyName.copy(name, subkeyName.size());
    // The copy above writes no terminator of its own.
    name[subkeyName.size()] = 0;
    *nameLength = static_cast<DWORD>(subkeyName.size());
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return ERROR_SUCCESS;
}
