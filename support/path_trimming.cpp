#include "InstallSupport/path_trimming.h"

#include "InstallSupportProgramInterface/text.h"

int StripLastComponent(WCHAR* path) {
    PathRemoveBackslashW(path);
    WideView text(path);
    std::size_t last = text.rfind(WCHAR('\\'));
    if (last == WideView::npos) return 0;
    path[last + 1] = 0;
    return 1;
}
