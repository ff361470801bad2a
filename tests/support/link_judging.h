// A link file judged as the programs judge it: opened, and read through its own handle.
#pragma once

#include "InstallSupportProgramInterface/holders.h"
#include "help_shortcut/help_links.h"
#include "testbed.h"

// Whose the link file at link is for the help viewer at viewer (ComposeHelpViewerPath).
// A file that cannot be opened fails the test and reads as Unread.
inline HelpLinkCheck JudgeLinkFile(const WideString& link, const WCHAR* viewer) {
    OwnedHandle file(CreateFileW(link.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!file) {
        ADD_FAILURE() << "cannot open " << testbed::Narrow(link) << ": " << GetLastError();
        return HelpLinkCheck{};
    }
    if (FAILED(CoInitialize(nullptr))) {
        ADD_FAILURE() << "COM cannot be had";
        return HelpLinkCheck{};
    }
    const HelpLinkCheck check = CheckHelpLinkFile(file.get(), viewer);
    CoUninitialize();
    return check;
}
