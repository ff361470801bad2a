// The simulated file system's tree, shared by the areas of the simulation that look at files
// (file operations, the shell's folder listings, directory security).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simulated/types.h"

namespace sim::fs {

struct Node {
    std::u16string name;  // as created
    bool directory = false;
    std::string contents;
    DWORD attributes = 0;  // hidden, system, read-only, reparse point
    // A reparse point (a junction, mount point or symbolic link) leads to this path; empty for
    // an ordinary file or directory. A directory link is a directory entry, a file link not.
    std::u16string linkTarget;
    bool denyWrites = false;
    std::shared_ptr<void> security;  // a directory's access list, where one was given
    std::weak_ptr<Node> parent;
    std::uint64_t index = 0;  // the file's number on its volume (GetFileInformationByHandle)
    // A file of several names (hard links): every name's node, this one among them; null for
    // a file of one name. Each keeps the content and attributes (SyncNames).
    std::shared_ptr<std::vector<std::weak_ptr<Node>>> names;
    std::map<std::u16string, std::shared_ptr<Node>> children;  // by folded name
};

// A Windows path taken apart: drive, components ("." and ".." resolved, empty components
// from doubled separators dropped), and whether it ended in a separator.
struct Path {
    bool valid = false;  // false: a character Windows forbids, or no usable form
    char16_t drive = 0;
    std::vector<std::u16string> parts;
    bool trailingSeparator = false;
    bool IsRoot() const { return parts.empty(); }
};

// By Windows' path normalisation: a component followed by a separator loses one trailing
// dot, the last one (with no separator after it) all its trailing dots and blanks, so that
// "x\Acme " names x\Acme while "x\Acme \" and "x\Acme \y" name a folder "Acme " with the
// blank.
Path Parse(std::u16string_view path);
std::u16string Fold(std::u16string_view name);  // case folding for comparisons

// Path resolution as Windows does it: every reparse point on the way is followed, also the
// last component (Find), or every one but the last (FindEntry: the link itself, as
// FILE_FLAG_OPEN_REPARSE_POINT, GetFileAttributesW, DeleteFileW and RemoveDirectoryW see it).
// A link that leads nowhere, or through more links than Windows follows, resolves to null.
std::shared_ptr<Node> Find(const Path& path);       // the node, or null
std::shared_ptr<Node> FindEntry(const Path& path);  // the last component unfollowed, or null
// Where a file created at the path lands: the path itself, or for a link that leads nowhere
// (Windows creates its target) the path it leads to.
Path CreationPath(const Path& path);
// The node's full path as GetFinalPathNameByHandleW gives it, without the \\?\ prefix.
std::u16string NodePath(const std::shared_ptr<Node>& node);
std::shared_ptr<Node> FindParent(const Path& path);  // the directory that would hold it
bool MayWrite(const std::shared_ptr<Node>& node);    // not denied, not read-only
std::shared_ptr<Node> AddChild(const std::shared_ptr<Node>& directory, std::u16string_view name,
                               bool isDirectory);
void RemoveChild(const std::shared_ptr<Node>& node);

// The error Windows gives for a path that names nothing: the file or, when a directory on
// the way is missing, the path.
DWORD MissingError(const Path& path);

}  // namespace sim::fs
