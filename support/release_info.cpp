#include "support/release_info.h"

#include <cstring>
#include <string_view>

#include "support/holders.h"
#include "support/strings_paths.h"
#include "support/text.h"

namespace {

constexpr char kFolderNameAttribute[] = "startMenuFolderName";
constexpr char kRevisionAttribute[] = "startMenuShortcutAppendRevision";

// The installation's relinfo.xml, or null when the program's path is not available.
WCHAR* InstallationReleaseFile() {
    int capacity = GetInstallRoot(nullptr, 0);
    OwnedString root(AllocateString(static_cast<std::size_t>(capacity)));
    GetInstallRoot(root.get(), capacity);
    if (root.get()[0] == 0) return nullptr;
    return JoinStrings(2, root.get(), TEXT("\\commonfiles\\globalsettings\\relinfo.xml"));
}

// The relinfo.xml beside the running program, or null when its path is not available.
WCHAR* LocalReleaseFile() {
    WCHAR path[520];
    DWORD length = GetModuleFileNameW(nullptr, path, 520);
    if (length == 0 || length >= 520) return nullptr;
    StripLastComponent(path);
    return JoinStrings(2, path, TEXT("relinfo.xml"));
}

// The value of the attribute in the file: the capacity it needs (bytes between the quotes
// + 1, or 1 when absent), and when a buffer is given, the value decoded from UTF-8 into it.
int LookUp(WCHAR* releaseFile, const char* attribute, WCHAR** buffer) {
    OwnedString file(releaseFile);
    WCHAR* destination = buffer ? *buffer : nullptr;
    if (destination) destination[0] = 0;
    if (!file.get()) return 1;

    OwnedBytes contents;
    ReadFileWhole(file.get(), contents.ref());
    if (!contents.get()) return 1;

    // The search stops at the first zero byte, as a search of a C string does.
    std::string_view text(contents.get(), std::strlen(contents.get()));
    std::size_t name = text.find(attribute);
    if (name == std::string_view::npos) return 1;
    std::size_t open = text.find('"', name);
    if (open == std::string_view::npos) return 1;
    std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return 1;

    std::size_t length = close - open - 1;
    if (destination && length != 0) {
        // n bytes of UTF-8 never make more than n UTF-16 units, so cutting the bytes to the
        // buffer's room keeps the conversion inside it, even when the file has grown since
        // the query that sized the buffer.
        std::size_t room = StringCapacity(destination) - 1;
        int bytes = static_cast<int>(length < room ? length : room);
        int units = bytes ? MultiByteToWideChar(CP_UTF8, 0, text.data() + open + 1, bytes,
                                                destination, bytes)
                          : 0;
        destination[units] = 0;
    }
    return static_cast<int>(length + 1);
}

}  // namespace

int GetStartMenuFolderName(WCHAR** buffer) {
    return LookUp(InstallationReleaseFile(), kFolderNameAttribute, buffer);
}

int GetShortcutRevision(WCHAR** buffer) {
    return LookUp(InstallationReleaseFile(), kRevisionAttribute, buffer);
}

int GetLocalShortcutRevision(WCHAR** buffer) {
    return LookUp(LocalReleaseFile(), kRevisionAttribute, buffer);
}
