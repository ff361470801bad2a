// Window messages sent to every top-level window. There are no windows in the simulated
// machine: a message is recorded and counts as answered at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulated/types.h"

using PDWORD_PTR = DWORD_PTR*;

#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0xFFFF)))
#define WM_SETTINGCHANGE 0x001A
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002

LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeout, PDWORD_PTR result);

namespace sim::messages {

struct Message {
    HWND window;
    UINT message;
    WPARAM wParam;
    std::optional<std::u16string> text;  // the second parameter as text (WM_SETTINGCHANGE)
    UINT flags;
    UINT timeout;
    bool answerWanted;  // a place for the answer was given
};
const std::vector<Message>& Sent();

}  // namespace sim::messages
