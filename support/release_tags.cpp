#include "InstallSupport/release_tags.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupportPrivate/text_files.h"

namespace {

constexpr int kTagCapacity = 10;  // a tag of at most 9 characters

}  // namespace

int GetReleaseNumber(WCHAR* buffer, int capacity) {
    return DeliverText(ReleaseNumber, buffer, capacity);
}

int GetReleaseFolderName(WCHAR* buffer, int capacity) {
    OwnedString name(JoinTexts({TEXT("v"), ReleaseNumber}));
    return DeliverText(name.get(), buffer, capacity);
}

int GetRootVariable(WCHAR* buffer, int capacity) {
    // The release number as any caller of GetReleaseNumber obtains it.
    OwnedString name(JoinTexts({TEXT("ZEP_ROOT"), TakeText(GetReleaseNumber)}));
    int needed = static_cast<int>(GetEnvironmentVariableW(name.get(), nullptr, 0));
    if (capacity < needed) return needed;
    if (capacity == 0) return 0;  // not set, and no buffer to fill
    // A value that grew since the query does not fit and is not delivered: the capacity it
    // now needs is returned instead of a success.
    DWORD got = GetEnvironmentVariableW(name.get(), buffer, static_cast<DWORD>(capacity));
    return got >= static_cast<DWORD>(capacity) ? static_cast<int>(got) : 0;
}

int ReadMediumTag(const WCHAR* directory, WCHAR* buffer, int capacity) {
    OwnedString path(
        JoinTexts({directory, TEXT("\\"), TakeText(GetReleaseNumber), TEXT("-1.dvd")}));
    WCHAR tag[kTagCapacity];
    ReadFirstWord(path.get(), tag, kTagCapacity);
    return DeliverText(tag, buffer, capacity);
}
