// The files and directories open now, shared by the areas that open, share, delete and rename
// them (files.cpp, file_handles.cpp, the shell's link object).
#pragma once

#include <memory>
#include <vector>

#include "file_tree.h"
#include "simulated/machine.h"

namespace sim::fs {

struct OpenFile : Object {
    std::shared_ptr<Node> node;
    std::size_t position = 0;
    bool write = false;
    bool deleteOnClose = false;  // FILE_FLAG_DELETE_ON_CLOSE: the entry goes with the handle
    void Closing() override {
        if (deleteOnClose) RemoveChild(node);
    }
    DWORD access = 0;  // GENERIC_READ, GENERIC_WRITE, DELETE, ..., as asked for
    DWORD share = 0;   // FILE_SHARE_*, as given
};

// Registers an open handle's file for the sharing checks.
void Opened(const std::shared_ptr<OpenFile>& open);
// Whether an open of the node for access, sharing share, agrees with every handle open on
// it: it asks for nothing they do not share, and shares all they hold.
bool SharingAllows(const std::shared_ptr<Node>& node, DWORD access, DWORD share);
// The same for a call that opens the item for deletion and shares everything (DeleteFileW,
// RemoveDirectoryW, MoveFileExW).
inline bool DeletionShared(const std::shared_ptr<Node>& node) {
    return SharingAllows(node, 0x00010000u /* DELETE */, 0x7 /* every FILE_SHARE_* */);
}

// A file's other names (hard links) take its content and attributes after a change through
// one of them.
void SyncNames(const std::shared_ptr<Node>& node);

}  // namespace sim::fs
