// The process heap, with an account of the blocks handed out.
#include <cstdlib>
#include <cstring>
#include <map>

#include "simulated/heap.h"
#include "simulated/machine.h"

namespace {

std::map<const void*, SIZE_T>& Blocks() {
    static std::map<const void*, SIZE_T> blocks;
    return blocks;
}

const bool registered = [] {
    // Blocks a failed test left behind are freed so that the next test starts clean.
    sim::OnReset([] {
        for (auto& [block, size] : Blocks()) std::free(const_cast<void*>(block));
        Blocks().clear();
    });
    return true;
}();

int processHeap;

}  // namespace

HANDLE WINAPI GetProcessHeap() { return &processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE, DWORD flags, SIZE_T bytes) {
    if (sim::Enter("HeapAlloc")) return nullptr;
    void* block = std::malloc(bytes ? bytes : 1);
    if (!block) return nullptr;
    // Fresh blocks hold garbage, as on Windows, so that an unset read shows.
    std::memset(block, (flags & HEAP_ZERO_MEMORY) ? 0 : 0xA5, bytes);
    Blocks()[block] = bytes;
    sim::Account("heap", +1);
    return block;
}

BOOL WINAPI HeapFree(HANDLE, DWORD, LPVOID block) {
    if (!block) return TRUE;
    auto found = Blocks().find(block);
    if (found == Blocks().end()) {
        // Freeing a block twice, or one the heap never gave, is a fault of the caller.
        std::abort();
    }
    Blocks().erase(found);
    std::free(block);
    sim::Account("heap", -1);
    return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE, DWORD, LPCVOID block) {
    auto found = Blocks().find(block);
    if (found == Blocks().end()) std::abort();
    return found->second;
}
