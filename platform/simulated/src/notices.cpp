// Debug output and shell change notifications, recorded.
#include "simulated/notices.h"
#include "simulated/machine.h"

namespace sim::notices {
namespace {

std::vector<std::u16string>& Output() {
    static std::vector<std::u16string> output;
    return output;
}

std::vector<ShellNotice>& Notices() {
    static std::vector<ShellNotice> notices;
    return notices;
}

const bool registered = [] {
    OnReset([] {
        Output().clear();
        Notices().clear();
    });
    return true;
}();

std::optional<std::u16string> PathItem(UINT flags, LPCVOID item) {
    if (!item || (flags & SHCNF_TYPE) != SHCNF_PATHW) return std::nullopt;
    return std::u16string(static_cast<LPCWSTR>(item));
}

}  // namespace

const std::vector<std::u16string>& DebugOutput() { return Output(); }
const std::vector<ShellNotice>& ShellNotices() { return Notices(); }

}  // namespace sim::notices

// Neither call reports a failure to its caller: an injected fault makes it do nothing.
void WINAPI OutputDebugStringW(LPCWSTR text) {
    if (sim::Enter("OutputDebugStringW")) return;
    sim::notices::Output().emplace_back(text ? text : u"");
}

void WINAPI SHChangeNotify(LONG event, UINT flags, LPCVOID item1, LPCVOID item2) {
    if (sim::Enter("SHChangeNotify")) return;
    sim::notices::Notices().push_back(
        {event, flags, sim::notices::PathItem(flags, item1), sim::notices::PathItem(flags, item2)});
}
