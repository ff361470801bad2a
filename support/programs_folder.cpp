// Whose Programs folder the shortcut operations work in, asked of the shell.
#include "support/internal/programs_folder.h"

#include "support/administrator_check.h"
#include "support/internal/holders.h"
#include "support/internal/operation_events.h"
#include "support/internal/text.h"
#include "support/shortcuts.h"

namespace {

// The working buffer SHGetSpecialFolderPathW fills: MAX_PATH characters and one more.
constexpr std::size_t kProgramsFolderCapacity = MAX_PATH + 1;

}  // namespace

WCHAR* TakeProgramsFolder() {
    int csidl = IsUserAdmin() ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS;
    OwnedString folder(AllocateString(kProgramsFolderCapacity));
    // On failure the buffer holds nothing defined. An empty text would have every
    // composition start at the drive's root; the shell does not report success with one, and
    // it counts as no folder all the same.
    folder.get()[kProgramsFolderCapacity - 1] = 0;
    if (!SHGetSpecialFolderPathW(nullptr, folder.get(), csidl, FALSE)) {
        // The call sets no error code of its own.
        ReportFailure("SHGetSpecialFolderPathW", 0, CodeKind::None);
        return nullptr;
    }
    if (folder.get()[0] == 0) return nullptr;
    return folder.release();
}

WCHAR* QueryProgramsFolder() {
    int capacity = GetProgramsFolder(nullptr, 0);
    // The query gives the length and the terminator, at least 1; a capacity that is not
    // positive cannot come back, and is refused rather than allocated.
    if (capacity <= 0) return nullptr;
    OwnedString folder(AllocateString(static_cast<std::size_t>(capacity)));
    if (GetProgramsFolder(folder.get(), static_cast<unsigned>(capacity)) != 0 ||
        folder.get()[0] == 0)
        return nullptr;
    return folder.release();
}

int GetProgramsFolder(WCHAR* buffer, unsigned int capacity) {
    if (capacity > 0) buffer[0] = 0;
    // A folder that cannot be had is the empty text, which the shortcut operations take as
    // "no Programs folder" and do nothing.
    OwnedString folder(TakeProgramsFolder());
    const WCHAR* text = folder.get() ? folder.get() : TEXT("");
    std::size_t needed = TextLength(text) + 1;
    if (capacity < needed) return static_cast<int>(needed);
    CopyText(buffer, text);
    return 0;
}
