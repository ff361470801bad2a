// The shell's desktop folder and the folders of file-system directories, over the simulated
// file tree, with the shell allocator that owns the item identifier lists they hand out.
//
// What the simulation holds to, as the shell does it (checked against Wine 8.0 in the tests
// that run in both rings):
// - The desktop parses an absolute path with a drive; a trailing backslash is accepted. A
//   doubled separator, a "." or ".." component or a path that names nothing gives
//   HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); a forward slash or a path without a drive
//   gives E_INVALIDARG.
// - Binding gives a folder only for a directory; a file gives ERROR_FILE_NOT_FOUND.
// - A listing leaves out hidden items unless SHCONTF_INCLUDEHIDDEN is asked for, and items
//   both hidden and system unless SHCONTF_INCLUDESUPERHIDDEN is; folders and non-folders
//   each need their flag. A file that is only a system file is listed.
// - An item identifier list here is one item per path component (the desktop's parse gives
//   one item holding the whole path), each item holding the name as UTF-16 text.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "file_tree.h"
#include "simulated/com_objects.h"
#include "simulated/files.h"
#include "simulated/shell_namespace.h"

const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumIDList = {0x000214F2, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID CLSID_ShellDesktop = {0x00021400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace sim {

template <>
const IID& IidOf<IMalloc>() {
    return IID_IMalloc;
}
template <>
const IID& IidOf<IEnumIDList>() {
    return IID_IEnumIDList;
}
template <>
const IID& IidOf<IShellFolder>() {
    return IID_IShellFolder;
}

namespace {

// --- the shell allocator ----------------------------------------------------------------------

struct ShellState {
    std::map<const void*, SIZE_T> blocks;
    bool listWithoutEnumerator = false;
    HRESULT listWithoutEnumeratorResult = S_OK;
    std::string emptyHanded;  // the next call of this name succeeds and hands out nothing
};

ShellState& State() {
    static ShellState state;
    return state;
}

const bool registered = [] {
    OnReset([] {
        for (auto& [block, size] : State().blocks) std::free(const_cast<void*>(block));
        State() = ShellState{};
    });
    return true;
}();

void* AllocateBlock(SIZE_T bytes) {
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    std::memset(block, 0xA5, bytes);
    State().blocks[block] = bytes;
    Account("shell_alloc", +1);
    return block;
}

void FreeBlock(void* block) {
    if (!block) return;
    auto found = State().blocks.find(block);
    // Freeing a list twice, or memory this allocator never gave, is a fault of the caller.
    if (found == State().blocks.end()) std::abort();
    State().blocks.erase(found);
    std::free(block);
    Account("shell_alloc", -1);
}

// --- item identifier lists --------------------------------------------------------------------

ITEMIDLIST* NewItemList(const std::vector<std::u16string>& names) {
    std::size_t bytes = sizeof(USHORT);
    for (const auto& name : names) bytes += sizeof(USHORT) + name.size() * sizeof(char16_t);
    auto* list = static_cast<BYTE*>(AllocateBlock(bytes));
    if (!list) return nullptr;
    BYTE* at = list;
    for (const auto& name : names) {
        auto size = static_cast<USHORT>(sizeof(USHORT) + name.size() * sizeof(char16_t));
        std::memcpy(at, &size, sizeof size);
        std::memcpy(at + sizeof size, name.data(), name.size() * sizeof(char16_t));
        at += size;
    }
    USHORT end = 0;
    std::memcpy(at, &end, sizeof end);
    return reinterpret_cast<ITEMIDLIST*>(list);
}

std::vector<std::u16string> NamesOf(const ITEMIDLIST* list) {
    std::vector<std::u16string> names;
    auto* at = reinterpret_cast<const BYTE*>(list);
    for (;;) {
        USHORT size;
        std::memcpy(&size, at, sizeof size);
        if (size == 0) break;
        std::u16string name((size - sizeof size) / sizeof(char16_t), u'\0');
        std::memcpy(name.data(), at + sizeof size, name.size() * sizeof(char16_t));
        names.push_back(std::move(name));
        at += size;
    }
    return names;
}

bool IsLiveBlock(const void* block) { return State().blocks.count(block) != 0; }

// True, once, for the call named by sim::shell::SucceedEmptyHanded.
bool EmptyHanded(std::string_view call) {
    if (State().emptyHanded.empty() || State().emptyHanded != call) return false;
    State().emptyHanded.clear();
    return true;
}

// --- paths ------------------------------------------------------------------------------------

HRESULT NotFound() { return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); }

// The path a name parsed in the folder at base names ("" is the desktop), or the failure the
// shell gives for it.
HRESULT Resolve(const std::u16string& base, std::u16string_view name, std::u16string& path) {
    if (name.find(u'/') != std::u16string_view::npos) return E_INVALIDARG;
    std::u16string text(name);
    if (!text.empty() && text.back() == u'\\') text.pop_back();
    if (base.empty()) {
        bool drive = text.size() >= 2 && text[1] == u':' &&
                     ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
        if (!drive) return E_INVALIDARG;
    } else {
        if (text.empty() || text[0] == u'\\') return E_INVALIDARG;
        text = base + u"\\" + text;
    }
    // Component by component, past the drive: none may be empty, "." or "..".
    std::size_t start = text.find(u'\\');
    while (start != std::u16string::npos) {
        std::size_t end = text.find(u'\\', start + 1);
        std::u16string_view component =
            std::u16string_view(text).substr(start + 1, end == std::u16string::npos
                                                            ? std::u16string::npos
                                                            : end - start - 1);
        if (component.empty() || component == u"." || component == u"..") return NotFound();
        start = end;
    }
    // By the file functions' rules: a last component's trailing blanks and dots go, an inner
    // one's blank stays (measured under Wine).
    if (!fs::Find(fs::Parse(text))) return NotFound();
    path = text;
    return S_OK;
}

// --- the objects ------------------------------------------------------------------------------

// An object whose Release is logged under its own name.
template <class Interface>
class Logged : public ComObject<Interface> {
public:
    explicit Logged(std::string label) : label_(std::move(label)) {}
    ULONG STDMETHODCALLTYPE Release() override {
        Enter(label_.c_str());
        return ComObject<Interface>::Release();
    }

private:
    std::string label_;
};

class Allocator : public Logged<IMalloc> {
public:
    Allocator() : Logged("Release:allocator") {}
    void* STDMETHODCALLTYPE Alloc(SIZE_T bytes) override {
        if (Enter("IMalloc::Alloc")) return nullptr;
        return AllocateBlock(bytes);
    }
    void STDMETHODCALLTYPE Free(void* block) override {
        Enter("IMalloc::Free");
        FreeBlock(block);
    }
};

class Enumerator : public Logged<IEnumIDList> {
public:
    explicit Enumerator(std::vector<std::u16string> names)
        : Logged("Release:enumerator"), names_(std::move(names)) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (Enter("IEnumIDList::Next")) return InjectedResult();
        if (!items || (count > 1 && !fetched)) return E_INVALIDARG;
        ULONG got = 0;
        while (got < count && next_ < names_.size()) {
            ITEMIDLIST* item = NewItemList({names_[next_]});
            if (!item) {
                for (ULONG i = 0; i < got; ++i) FreeBlock(items[i]);
                if (fetched) *fetched = 0;
                return E_OUTOFMEMORY;
            }
            items[got++] = item;
            ++next_;
        }
        if (fetched) *fetched = got;
        return got == count ? S_OK : S_FALSE;
    }

private:
    std::vector<std::u16string> names_;
    std::size_t next_ = 0;
};

class Folder : public Logged<IShellFolder> {
public:
    // path: the directory, or "" for the desktop.
    Folder(std::u16string path, std::string label)
        : Logged(std::move(label)), path_(std::move(path)) {}

    // CoCreateInstance hands out what the object's query gives; an object that answers S_OK
    // and gives nothing stands for the desktop object by class handed out empty.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object && EmptyHanded("CoCreateInstance")) {
            *object = nullptr;
            return S_OK;
        }
        return Logged::QueryInterface(iid, object);
    }

    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR displayName, ULONG* eaten,
                                               PIDLIST_RELATIVE* items,
                                               ULONG* attributes) override {
        if (!items) return E_INVALIDARG;
        *items = nullptr;
        if (Enter("IShellFolder::ParseDisplayName")) return InjectedResult();
        if (EmptyHanded("IShellFolder::ParseDisplayName")) return S_OK;
        if (!displayName) return E_INVALIDARG;
        std::u16string path;
        std::u16string_view name(displayName);
        HRESULT resolved = Resolve(path_, name, path);
        if (FAILED(resolved)) return resolved;
        // The desktop's item holds the whole path; a directory's, its names below it.
        std::vector<std::u16string> names;
        if (path_.empty()) {
            names.push_back(path);
        } else {
            auto parsed = fs::Parse(std::u16string(name));
            names = parsed.parts;
        }
        *items = NewItemList(names);
        if (!*items) return E_OUTOFMEMORY;
        if (eaten) *eaten = static_cast<ULONG>(name.size());
        if (attributes) *attributes = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE items, IBindCtx*, REFIID iid,
                                           void** object) override {
        if (!object) return E_INVALIDARG;
        *object = nullptr;
        if (Enter("IShellFolder::BindToObject")) return InjectedResult();
        if (EmptyHanded("IShellFolder::BindToObject")) return S_OK;
        if (!items || !IsLiveBlock(items)) return E_INVALIDARG;
        if (iid != IID_IShellFolder) return E_NOINTERFACE;
        std::u16string path = path_;
        for (const auto& name : NamesOf(items)) path = path.empty() ? name : path + u"\\" + name;
        if (path.empty()) return E_INVALIDARG;
        auto node = fs::Find(fs::Parse(path));
        if (!node || !node->directory) return NotFound();
        *object = static_cast<IShellFolder*>(new Folder(path, "Release:directory folder"));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF flags, IEnumIDList** list) override {
        if (!list) return E_INVALIDARG;
        *list = nullptr;
        if (Enter("IShellFolder::EnumObjects")) return InjectedResult();
        if (State().listWithoutEnumerator) {
            State().listWithoutEnumerator = false;
            return State().listWithoutEnumeratorResult;
        }
        if (path_.empty()) return E_NOTIMPL;  // the desktop's own items are not simulated
        auto node = fs::Find(fs::Parse(path_));
        if (!node || !node->directory) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        std::vector<std::u16string> names;
        for (const auto& [folded, child] : node->children) {
            if (!(flags & (child->directory ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS))) continue;
            bool hidden = child->attributes & FILE_ATTRIBUTE_HIDDEN;
            bool system = child->attributes & FILE_ATTRIBUTE_SYSTEM;
            if (hidden && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
            if (hidden && system && !(flags & SHCONTF_INCLUDESUPERHIDDEN)) continue;
            names.push_back(child->name);
        }
        *list = new Enumerator(std::move(names));
        return S_OK;
    }

private:
    std::u16string path_;
};

const bool desktopRegistered = [] {
    RegisterClass(CLSID_ShellDesktop, [] {
        return static_cast<IUnknown*>(new Folder(u"", "Release:ShellDesktop object"));
    });
    return true;
}();

}  // namespace

namespace shell {

void SucceedEmptyHanded(std::string call) { State().emptyHanded = std::move(call); }

void ListNextWithoutEnumerator(HRESULT result) {
    State().listWithoutEnumerator = true;
    State().listWithoutEnumeratorResult = result;
}

}  // namespace shell
}  // namespace sim

HRESULT WINAPI SHGetDesktopFolder(IShellFolder** folder) {
    if (!folder) return E_INVALIDARG;
    *folder = nullptr;
    if (sim::Enter("SHGetDesktopFolder")) return sim::InjectedResult();
    if (sim::EmptyHanded("SHGetDesktopFolder")) return S_OK;
    *folder = new sim::Folder(u"", "Release:desktop folder");
    return S_OK;
}

HRESULT WINAPI SHGetMalloc(IMalloc** allocator) {
    if (!allocator) return E_INVALIDARG;
    *allocator = nullptr;
    if (sim::Enter("SHGetMalloc")) return sim::InjectedResult();
    if (sim::EmptyHanded("SHGetMalloc")) return S_OK;
    *allocator = new sim::Allocator();
    return S_OK;
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes) {
    if (sim::Enter("CoTaskMemAlloc")) return nullptr;
    return sim::AllocateBlock(bytes);
}

void WINAPI CoTaskMemFree(LPVOID block) {
    sim::Enter("CoTaskMemFree");
    sim::FreeBlock(block);
}
