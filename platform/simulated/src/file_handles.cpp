// Work through opened handles: ntdll's relative open, information set through a handle, hard
// links, renames, shlwapi's memory streams.
#include <algorithm>
#include <cstring>

#include "file_tree.h"
#include "open_files.h"
#include "simulated/com_objects.h"
#include "simulated/file_handles.h"
#include "simulated/loader.h"
#include "simulated/machine.h"

// Implements the file operations that act through an open handle or on a file's names, all against
// the shared tree of nodes. The handle functions look up the OpenFile behind a HANDLE and read or
// change its node, checking the access recorded when it was opened. Renames move a node between
// the children maps of two directories, while a hard link adds a second node that joins a shared
// list of names. Since such nodes hold separate copies of content and attributes, a change to one
// has to be followed by SyncNames. The two ntdll functions are reached through the loader's export
// table, and the memory stream stands apart from the tree.
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

template <>
const IID& sim::IidOf<IStream>() {
    return IID_IStream;
}

namespace sim::fs {
namespace {

// A node can outlive its place in the tree, for instance while a handle still holds it, so having
// a parent is not enough. The parent's map must hold this very node under its folded name, not a
// later one of the same name.
bool Attached(const std::shared_ptr<Node>& node) {
    auto parent = node->parent.lock();
    if (!parent) return false;
    auto found = parent->children.find(Fold(node->name));
    return found != parent->children.end() && found->second == node;
}

// Moves the entry at from to the name to; sharing decides only when asked to.
DWORD Move(std::u16string_view from, std::u16string_view to, bool replace, bool shared) {
    const Path source = Parse(from), target = Parse(to);
    // A root has no last component to take a name from, so neither side may be one.
    if (!source.valid || !target.valid || source.IsRoot() || target.IsRoot())
        return ERROR_INVALID_NAME;
    // FindEntry leaves the last component unfollowed, so renaming a link moves the link and not
    // what it leads to.
    auto node = FindEntry(source);
    if (!node) return MissingError(source);
    if (shared && !DeletionShared(node)) return ERROR_SHARING_VIOLATION;
    auto destination = FindParent(target);
    if (!destination) return ERROR_PATH_NOT_FOUND;
    auto parent = node->parent.lock();
    // Taking an entry out and putting one in both write to a directory, so both parents are
    // checked. The node's own read-only attribute does not stop a rename.
    if (!parent || !MayWrite(parent) || !MayWrite(destination)) return ERROR_ACCESS_DENIED;
    if (auto existing = FindEntry(target)) {
        // This test has to come before the replace logic, which would otherwise refuse the move as
        // a collision with itself or remove the node as its own obstacle.
        if (existing == node) return ERROR_SUCCESS;
        if (!replace) return ERROR_ALREADY_EXISTS;
        // Even with replace set, a directory is never overwritten; only a file, or a link that is
        // not a directory entry, gives way.
        if (existing->directory || (shared && !DeletionShared(existing)))
            return ERROR_ACCESS_DENIED;
        RemoveChild(existing);
    }
    // The node leaves its old directory while it still has its old name and parent, because
    // children are keyed by folded name. Changing the name first would leave the old key pointing
    // at it.
    RemoveChild(node);
    node->name = target.parts.back();
    node->parent = destination;
    destination->children[Fold(node->name)] = node;
    return ERROR_SUCCESS;
}

}  // namespace

// Pushes this node's content and attributes to the other names of the same file. The node passed
// in is the source, so call it with the one just changed; passing another name would overwrite the
// change with old data. A file of one name has no list and needs nothing.
void SyncNames(const std::shared_ptr<Node>& node) {
    if (!node || !node->names) return;
    for (const auto& weak : *node->names) {
        auto other = weak.lock();
        if (!other || other == node) continue;
        other->contents = node->contents;
        other->attributes = node->attributes;
    }
}

// Counts the names still present in the tree, 0 when the path names nothing. Deleted names may
// linger in the list as expired or detached nodes, so each is checked with Attached: a file with
// two links, one since deleted, gives 1.
DWORD NameCount(std::u16string_view path) {
    auto node = FindEntry(Parse(path));
    if (!node) return 0;
    if (!node->names) return 1;
    DWORD count = 0;
    for (const auto& weak : *node->names) {
        auto other = weak.lock();
        if (other && Attached(other)) ++count;
    }
    return count;
}

// Never replaces: an existing entry at the target makes it return false, as does any other error
// from Move.
bool RenameIgnoringSharing(std::u16string_view from, std::u16string_view to) {
    return Move(from, to, false, false) == ERROR_SUCCESS;
}

}  // namespace sim::fs

using namespace sim::fs;

namespace {

// The status an injected Win32 error stands for.
NTSTATUS InjectedStatus() {
    // NtCreateFile reports by status and not through the last error, so the injected error is read
    // back from there and translated.
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
            return STATUS_ACCESS_DENIED;
        case ERROR_SHARING_VIOLATION:
            return STATUS_SHARING_VIOLATION;
        case ERROR_FILE_NOT_FOUND:
            return STATUS_OBJECT_NAME_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
            return STATUS_OBJECT_PATH_NOT_FOUND;
        default:
            return static_cast<NTSTATUS>(0xC0000001u);  // STATUS_UNSUCCESSFUL
    }
}

// Any one of these bits makes an open count as writing, both for the permission check and for
// OpenFile's write flag.
constexpr DWORD kWriteData = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;

NTSTATUS WINAPI SimulatedNtCreateFile(PHANDLE file, ACCESS_MASK access,
                                      POBJECT_ATTRIBUTES attributes, PIO_STATUS_BLOCK status,
                                      PLARGE_INTEGER, ULONG fileAttributes, ULONG share,
                                      ULONG disposition, ULONG options, PVOID, ULONG) {
    // The checks run from the arguments to the directory handle, the name, the existing entry and
    // finally permissions and sharing. Nothing in the tree or in the output parameters changes
    // until all of them have passed.
    if (sim::Enter("NtCreateFile")) return InjectedStatus();
    if (!file || !attributes || !attributes->ObjectName || !status) return STATUS_INVALID_PARAMETER;
    // Only the form the library uses: one name relative to an open directory.
    auto root = sim::ObjectAs<OpenFile>(attributes->RootDirectory);
    if (!root) return STATUS_INVALID_HANDLE;
    if (!root->node->directory) return STATUS_INVALID_PARAMETER;
    const UNICODE_STRING& text = *attributes->ObjectName;
    // Length counts bytes and the text need not be terminated, so a Length of 10 makes a name of 5
    // characters.
    const std::u16string name(text.Buffer, text.Length / sizeof(WCHAR));
    // Refusing separators and the dot names keeps the result a direct child of the open directory.
    if (name.empty() || name == u"." || name == u".." ||
        std::any_of(name.begin(), name.end(), [](char16_t c) {
            return c < 32 || c == u'\\' || c == u'/' || c == u'<' || c == u'>' || c == u':' ||
                   c == u'"' || c == u'|' || c == u'?' || c == u'*';
        }))
        return STATUS_OBJECT_NAME_INVALID;
    if (disposition != FILE_OPEN && disposition != FILE_CREATE) return STATUS_INVALID_PARAMETER;

    const auto& directory = root->node;
    std::shared_ptr<Node> node;
    auto found = directory->children.find(Fold(name));
    // The map is keyed by folded name, so the lookup alone ignores case. Without
    // OBJ_CASE_INSENSITIVE the spelling must match too: asking for "README" does not open an entry
    // created as "Readme".
    if (found != directory->children.end() &&
        ((attributes->Attributes & OBJ_CASE_INSENSITIVE) || found->second->name == name))
        node = found->second;
    // Checked before links are followed, so a link whose target is gone still blocks creation
    // under its name.
    if (node && disposition == FILE_CREATE) return STATUS_OBJECT_NAME_COLLISION;
    // Without the option a link is followed to what it leads to.
    if (node && !node->linkTarget.empty() && !(options & FILE_OPEN_REPARSE_POINT)) {
        // The full path is resolved again through Find, which follows the whole chain of links.
        // From here on node is the target, and the checks below apply to it and not to the link.
        node = Find(Parse(NodePath(directory) + u"\\" + node->name));
        if (!node) return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    // Recorded now because node is filled in on both branches, and the caller is told at the end
    // which of the two happened.
    const bool created = !node;
    if (node) {
        if ((options & FILE_DIRECTORY_FILE) && !node->directory) return STATUS_NOT_A_DIRECTORY;
        if ((options & FILE_NON_DIRECTORY_FILE) && node->directory)
            return STATUS_FILE_IS_A_DIRECTORY;
        // Directories are exempt because on them the FILE_WRITE_DATA and FILE_APPEND_DATA bits
        // mean the right to add files and subdirectories.
        if (!node->directory && (access & kWriteData) && !MayWrite(node))
            return STATUS_ACCESS_DENIED;
        if (!SharingAllows(node, access, share)) return STATUS_SHARING_VIOLATION;
    } else {
        if (disposition == FILE_OPEN) return STATUS_OBJECT_NAME_NOT_FOUND;
        if (!MayWrite(directory)) return STATUS_ACCESS_DENIED;
        node = AddChild(directory, name, (options & FILE_DIRECTORY_FILE) != 0);
        // The read-only attribute is set after creation and does not limit this handle, whose
        // write flag comes from the requested access alone. So a file can be created read-only and
        // still be filled through the handle that made it.
        node->attributes = fileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                             FILE_ATTRIBUTE_SYSTEM);
    }
    auto open = std::make_shared<OpenFile>();
    open->node = node;
    open->write = !node->directory && (access & kWriteData) != 0;
    open->access = access;
    open->share = share;
    Opened(open);
    *file = sim::NewHandle(open);
    status->Status = STATUS_SUCCESS;
    status->Information = created ? 2 /* FILE_CREATED */ : 1 /* FILE_OPENED */;
    return STATUS_SUCCESS;
}

// Several statuses fall together as ERROR_ACCESS_DENIED, so a caller that must tell a pending
// deletion or a directory from a real denial has to look at the status itself. Statuses not
// listed, among them the STATUS_UNSUCCESSFUL that InjectedStatus falls back to, become
// ERROR_GEN_FAILURE.
ULONG WINAPI SimulatedRtlNtStatusToDosError(NTSTATUS status) {
    switch (status) {
        case STATUS_SUCCESS:
            return ERROR_SUCCESS;
        case STATUS_INVALID_HANDLE:
            return ERROR_INVALID_HANDLE;
        case STATUS_INVALID_PARAMETER:
            return ERROR_INVALID_PARAMETER;
        case STATUS_ACCESS_DENIED:
        case STATUS_CANNOT_DELETE:
        case STATUS_DELETE_PENDING:
            return ERROR_ACCESS_DENIED;
        case STATUS_OBJECT_NAME_INVALID:
            return ERROR_INVALID_NAME;
        case STATUS_OBJECT_NAME_NOT_FOUND:
            return ERROR_FILE_NOT_FOUND;
        case STATUS_OBJECT_NAME_COLLISION:
            return ERROR_ALREADY_EXISTS;
        case STATUS_OBJECT_PATH_NOT_FOUND:
            return ERROR_PATH_NOT_FOUND;
        case STATUS_SHARING_VIOLATION:
            return ERROR_SHARING_VIOLATION;
        case STATUS_FILE_IS_A_DIRECTORY:
            return ERROR_ACCESS_DENIED;
        case STATUS_NOT_A_DIRECTORY:
            return ERROR_DIRECTORY;
        case STATUS_DIRECTORY_NOT_EMPTY:
            return ERROR_DIR_NOT_EMPTY;
        default:
            return ERROR_GEN_FAILURE;
    }
}

template <class Function>
FARPROC Entry(Function function) {
    // Through void (*)(): a cast between unrelated function types, as GetProcAddress's
    // callers make it.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// The initialiser runs during static initialisation, so Export has to work before main starts.
const bool registered = [] {
    sim::loader::Export(u"ntdll.dll", "NtCreateFile", Entry(&SimulatedNtCreateFile),
                        [] { return true; });
    sim::loader::Export(u"ntdll.dll", "RtlNtStatusToDosError",
                        Entry(&SimulatedRtlNtStatusToDosError), [] { return true; });
    return true;
}();

// shlwapi's memory stream.
class MemoryStream final : public sim::ComObject<IStream> {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        // Cleared first so that every failure below reports no bytes read.
        if (read) *read = 0;
        if (sim::Enter("IStream::Read")) return sim::InjectedResult();
        if (!buffer) return static_cast<HRESULT>(0x80030009u);  // STG_E_INVALIDPOINTER
        // Seek may leave the position beyond the end, where the plain subtraction would wrap round
        // to a huge count.
        const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t count = std::min<std::size_t>(size, left);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read) *read = static_cast<ULONG>(count);
        // A short read is a success with S_FALSE: with 10 bytes and the position at 8, asking for
        // 4 gives 2.
        return count < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) override {
        if (written) *written = 0;
        if (sim::Enter("IStream::Write")) return sim::InjectedResult();
        if (!buffer) return static_cast<HRESULT>(0x80030009u);
        // Grows only when the write passes the end, and fills any gap with zeros. With 3 bytes and
        // the position at 5, writing 2 makes 7 bytes, of which the fourth and fifth are zero.
        if (bytes_.size() < position_ + size) bytes_.resize(position_ + size);
        std::memcpy(bytes_.data() + position_, buffer, size);
        position_ += size;
        if (written) *written = size;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override {
        if (sim::Enter("IStream::Seek")) return sim::InjectedResult();
        // The valid origins cannot give a negative base, so -1 marks an unknown one.
        long long base = origin == STREAM_SEEK_SET   ? 0
                         : origin == STREAM_SEEK_CUR ? static_cast<long long>(position_)
                         : origin == STREAM_SEEK_END ? static_cast<long long>(bytes_.size())
                                                     : -1;
        if (base < 0) return static_cast<HRESULT>(0x80030001u);  // STG_E_INVALIDFUNCTION
        const long long target = base + move.QuadPart;
        // A target before the start fails and leaves the position where it was, while one past the
        // end is accepted. From the end of 10 bytes, a move of -4 gives 6 and a move of -11 fails.
        if (target < 0) return static_cast<HRESULT>(0x80030001u);
        position_ = static_cast<std::size_t>(target);
        if (position) position->QuadPart = static_cast<ULONGLONG>(target);
        return S_OK;
    }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

}  // namespace

IStream* WINAPI SHCreateMemStream(const BYTE* bytes, UINT size) {
    if (sim::Enter("SHCreateMemStream")) return nullptr;
    // The bytes are copied, so the caller's buffer may go away afterwards. A null pointer gives an
    // empty stream whatever the size says.
    return new MemoryStream(bytes ? std::string(reinterpret_cast<const char*>(bytes), size)
                                  : std::string());
}

BOOL WINAPI SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                       DWORD size) {
    if (sim::Enter("SetFileInformationByHandle")) return FALSE;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const auto& node = open->node;
    if (kind == FileDispositionInfo) {
        if (!info || size < sizeof(FILE_DISPOSITION_INFO)) {
            SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        // What counts is the access asked for when the handle was opened, not what the node would
        // allow now.
        if (!(open->access & (DELETE | GENERIC_ALL))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Withdrawing the mark needs none of the checks below, since nothing will be deleted.
        if (!static_cast<FILE_DISPOSITION_INFO*>(info)->DeleteFile) {
            open->deleteOnClose = false;
            return TRUE;
        }
        auto parent = node->parent.lock();
        if ((node->attributes & FILE_ATTRIBUTE_READONLY) || node->denyWrites ||
            (parent && parent->denyWrites)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Emptiness is tested when the mark is set, so a caller must delete the children before
        // marking the directory.
        if (node->directory && !node->children.empty()) {
            SetLastError(ERROR_DIR_NOT_EMPTY);
            return FALSE;
        }
        // The name goes with the handle, as Windows deletes the item when its last handle is
        // closed.
        open->deleteOnClose = true;
        return TRUE;
    }
    if (kind == FileBasicInfo) {
        if (!info || size < sizeof(FILE_BASIC_INFO)) {
            SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        if (!(open->access & (FILE_WRITE_ATTRIBUTES | GENERIC_WRITE | GENERIC_ALL))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        const DWORD attributes = static_cast<FILE_BASIC_INFO*>(info)->FileAttributes;
        // Zero means no change, so a caller clears the attributes by passing
        // FILE_ATTRIBUTE_NORMAL, which is masked out below and leaves none.
        if (attributes == 0) return TRUE;  // left as they are
        // As SetFileAttributesW: the directory and reparse flags are the item's own, and a
        // directory keeps no read-only attribute.
        const DWORD own = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        DWORD kept = own | FILE_ATTRIBUTE_NORMAL | (node->directory ? FILE_ATTRIBUTE_READONLY : 0);
        // The reparse flag comes from the node and never from the request, so a caller can neither
        // turn a file into a link nor undo one. Asking for hidden and read-only on a directory
        // stores hidden alone.
        node->attributes = (attributes & ~kept) | (node->attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        SyncNames(node);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                         DWORD size) {
    if (sim::Enter("GetFileInformationByHandleEx")) return FALSE;
    auto open = sim::ObjectAs<OpenFile>(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The item's attributes as GetFileInformationByHandle gives them.
    const Node& node = *open->node;
    DWORD attributes = node.attributes | (node.directory ? FILE_ATTRIBUTE_DIRECTORY : 0);
    // FILE_ATTRIBUTE_NORMAL is only valid alone, so it is given just when no other flag is set.
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    // Every class checks its own structure size through this before writing to info; on failure it
    // has already set the last error.
    const auto wanted = [&](std::size_t needed) {
        if (info && size >= needed) return true;
        SetLastError(ERROR_BAD_LENGTH);
        return false;
    };
    switch (kind) {
        case FileBasicInfo: {
            if (!wanted(sizeof(FILE_BASIC_INFO))) return FALSE;
            *static_cast<FILE_BASIC_INFO*>(info) = FILE_BASIC_INFO{};
            static_cast<FILE_BASIC_INFO*>(info)->FileAttributes = attributes;
            return TRUE;
        }
        case FileStandardInfo: {
            if (!wanted(sizeof(FILE_STANDARD_INFO))) return FALSE;
            auto& standard = *static_cast<FILE_STANDARD_INFO*>(info);
            standard = FILE_STANDARD_INFO{};
            standard.EndOfFile.QuadPart = static_cast<LONGLONG>(node.contents.size());
            standard.AllocationSize = standard.EndOfFile;
            // A file of one name keeps no list, so 1 is the answer unless there is one.
            standard.NumberOfLinks = 1;
            if (node.names)
                standard.NumberOfLinks = static_cast<DWORD>(
                    std::count_if(node.names->begin(), node.names->end(),
                                  [](const std::weak_ptr<Node>& name) { return !name.expired(); }));
            standard.DeletePending = open->deleteOnClose;
            standard.Directory = node.directory;
            return TRUE;
        }
        case FileAttributeTagInfo: {
            if (!wanted(sizeof(FILE_ATTRIBUTE_TAG_INFO))) return FALSE;
            auto& tagged = *static_cast<FILE_ATTRIBUTE_TAG_INFO*>(info);
            tagged.FileAttributes = attributes;
            tagged.ReparseTag = 0;
            // The node stores no tag, so it is derived: a directory link reports as a mount point,
            // a file link as a symbolic link.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                tagged.ReparseTag = static_cast<DWORD>(node.directory ? IO_REPARSE_TAG_MOUNT_POINT
                                                                      : IO_REPARSE_TAG_SYMLINK);
            return TRUE;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

BOOL WINAPI CreateHardLinkW(LPCWSTR link, LPCWSTR existing, LPSECURITY_ATTRIBUTES) {
    if (sim::Enter("CreateHardLinkW")) return FALSE;
    if (!link || !existing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Path from = Parse(existing), to = Parse(link);
    if (!from.valid || !to.valid || to.IsRoot()) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // Links are followed here, so the new name belongs to the target file and not to the link.
    auto node = Find(from);
    if (!node) {
        SetLastError(MissingError(from));
        return FALSE;
    }
    if (node->directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The new name is looked up unfollowed, so even a link that leads nowhere counts as taken.
    if (FindEntry(to)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    auto parent = FindParent(to);
    if (!parent) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!MayWrite(parent)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto name = AddChild(parent, to.parts.back(), false);
    name->contents = node->contents;
    name->attributes = node->attributes;
    // The shared file number is what shows two names to be one file.
    name->index = node->index;
    // The first extra link creates the list with the existing node in it; later links join that
    // same list. Linking b to a gives {a, b}, and then linking c to b gives {a, b, c}, seen alike
    // from all three.
    if (!node->names) node->names = std::make_shared<std::vector<std::weak_ptr<Node>>>(1, node);
    node->names->push_back(name);
    name->names = node->names;
    return TRUE;
}

BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR renamed, DWORD flags) {
    if (sim::Enter("MoveFileExW")) return FALSE;
    if (!existing || !renamed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the replace flag has an effect here. Unlike RenameIgnoringSharing, this honours the
    // share modes of open handles.
    const DWORD error = Move(existing, renamed, (flags & MOVEFILE_REPLACE_EXISTING) != 0, true);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
