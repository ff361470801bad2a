#include "InstallSupport/program_path.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/text.h"
#include "InstallSupport/path_trimming.h"

namespace {

// The program's path, as GetModuleFileNameW gives it into 520 characters.
constexpr int kProgramPathCapacity = 520;

// The program's path into the caller's buffer under the size-query convention; the empty
// text when the platform cannot give it.
int DeliverProgramPath(WCHAR* buffer, int capacity) {
    OwnedString path(TakeProgramPath());
    return DeliverText(path ? path.get() : TEXT(""), buffer, capacity);
}

// The installation root: four folders above the program's own.
void CutToInstallRoot(WCHAR* path) {
    for (int pass = 0; pass < 5; ++pass) {
        StripLastComponent(path);
        PathRemoveBackslashW(path);
    }
}

}  // namespace

OwnedString TakeProgramPath() {
    return TakeText(FillByLength([](WCHAR* buffer, DWORD capacity) {
                        return GetModuleFileNameW(nullptr, buffer, capacity);
                    }),
                    {kProgramPathCapacity, 1});
}

int GetModulePath(WCHAR* buffer, int capacity) { return DeliverProgramPath(buffer, capacity); }

int GetInstallRoot(WCHAR* buffer, int capacity) {
    const int result = DeliverProgramPath(buffer, capacity);
    if (result != 0 || buffer[0] == 0) return result;  // no program path: no root either
    CutToInstallRoot(buffer);
    return 0;
}

OwnedString TakeProgramInstallRoot() {
    OwnedString root(TakeProgramPath());
    if (root) CutToInstallRoot(root.get());
    return root;
}
