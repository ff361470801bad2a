// Window messages, recorded.
#include "simulated/broadcast.h"
#include "simulated/machine.h"

namespace sim::messages {
namespace {

// The log lives in a function-local static, so it exists as soon as anything asks for it, even
// during static initialisation.
std::vector<Message>& Log() {
    static std::vector<Message> log;
    return log;
}

const bool registered = [] {
    OnReset([] { Log().clear(); });
    return true;
}();

}  // namespace

const std::vector<Message>& Sent() { return Log(); }

}  // namespace sim::messages

LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT flags, UINT timeout, PDWORD_PTR result) {
    sim::messages::Message sent{window, message, wParam,           std::nullopt,
                                flags,  timeout, result != nullptr};
    if (message == WM_SETTINGCHANGE && lParam)
        sent.text = std::u16string(reinterpret_cast<LPCWSTR>(lParam));
    // Recorded before Enter is asked, so a call that is made to fail still shows up in Sent with
    // its arguments and its copy of the text.
    sim::messages::Log().push_back(sent);
    if (sim::Enter("SendMessageTimeoutW")) return 0;
    if (result) *result = 0;
    return 1;
}
