// What a program tells whoever listens: debug output (what a debugger or a viewer of debug
// output shows) and the shell's change notifications. Nobody listens in the simulated
// machine: both are recorded, in order, for the tests to read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulated/types.h"

// Shell change events and the forms of their items, as published.
#define SHCNE_CREATE 0x00000002L
#define SHCNE_DELETE 0x00000004L
#define SHCNE_MKDIR 0x00000008L
#define SHCNE_RMDIR 0x00000010L
#define SHCNE_UPDATEDIR 0x00001000L
#define SHCNF_IDLIST 0x0000
#define SHCNF_PATHA 0x0001
#define SHCNF_PATHW 0x0005
#define SHCNF_TYPE 0x00FF
#define SHCNF_FLUSH 0x1000
#define SHCNF_FLUSHNOWAIT 0x3000

void WINAPI OutputDebugStringW(LPCWSTR text);
void WINAPI SHChangeNotify(LONG event, UINT flags, LPCVOID item1, LPCVOID item2);

namespace sim::notices {

// Every text given to OutputDebugStringW, in order.
const std::vector<std::u16string>& DebugOutput();

struct ShellNotice {
    LONG event;
    UINT flags;
    // The items as paths, for notifications whose items are paths (SHCNF_PATHW); none for
    // a null item or another form.
    std::optional<std::u16string> item1;
    std::optional<std::u16string> item2;
};
const std::vector<ShellNotice>& ShellNotices();

}  // namespace sim::notices
