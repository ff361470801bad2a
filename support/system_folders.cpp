// The system's own Start Menu folders, asked of the shell once and compared by path.
#include "InstallSupportProgramInterface/system_folders.h"

#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/strings_paths.h"

void SystemFolders::Ask(int known, const WCHAR* knownPath) {
    for (std::size_t i = 0; i < kCount; ++i) {
        WCHAR* path = paths_[i];
        path[0] = 0;
        if (known != 0 && kKinds[i] == known) {
            // The caller's own answer, from the same request into a buffer of the same size.
            const std::size_t length = knownPath ? TextLength(knownPath) : MAX_PATH + 1;
            if (length <= MAX_PATH)
                for (std::size_t c = 0; c <= length; ++c) path[c] = knownPath[c];
            continue;
        }
        // On failure the buffer holds nothing defined: the folder counts as not there.
        if (!SHGetSpecialFolderPathW(nullptr, path, kKinds[i], FALSE)) path[0] = 0;
        path[MAX_PATH] = 0;
    }
}

bool SystemFolders::Contains(const WCHAR* folder) const {
    OwnedString compared(JoinTexts({folder}));
    PathRemoveBackslashW(compared.get());
    for (const WCHAR* path : paths_) {
        if (path[0] && CompareStringOrdinal(path, -1, compared.get(), -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

const SystemFolders& HeldSystemFolders::Folders() {
    if (!asked_) {
        folders_.Ask(known_, knownPath_);
        asked_ = true;
    }
    return folders_;
}
