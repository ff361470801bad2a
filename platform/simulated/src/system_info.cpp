// Version information and product information of the simulated Windows.
#include <algorithm>
#include <cstring>

#include "simulated/loader.h"
#include "simulated/machine.h"
#include "simulated/system_info.h"

// Reports a configurable Windows version and product type through GetVersionExW and an exported
// GetProductInfo. The setters write one shared state that both functions read when called, so a
// change takes effect at the next call, and a machine reset restores the defaults. GetProductInfo
// also logs its arguments there for ProductInfoQueries to return.
static_assert(sizeof(OSVERSIONINFOW) == 276, "the record of Windows' own headers");
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "the record of Windows' own headers");

namespace sim::version {
namespace {

struct State {
    WindowsVersion version;
    // Empty makes the export's condition below false; a call through a pointer already held then
    // yields PRODUCT_UNDEFINED.
    std::optional<DWORD> productInfo = PRODUCT_ULTIMATE;
    std::vector<std::tuple<DWORD, DWORD, DWORD, DWORD>> queries;
};

State& Current() {
    static State state;
    return state;
}

BOOL WINAPI SimulatedGetProductInfo(DWORD major, DWORD minor, DWORD servicePackMajor,
                                    DWORD servicePackMinor, PDWORD productType) {
    // Even this early failure writes the output, so the caller does not read a stale product type.
    if (sim::Enter("GetProductInfo")) {
        if (productType) *productType = PRODUCT_UNDEFINED;
        return FALSE;
    }
    if (!productType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Current().queries.emplace_back(major, minor, servicePackMajor, servicePackMinor);
    *productType = Current().productInfo.value_or(PRODUCT_UNDEFINED);
    return TRUE;
}

const bool registered = [] {
    OnReset([] { Current() = State{}; });
    // Through void (*)(): a cast between unrelated function types, as GetProcAddress's
    // callers make it.
    sim::loader::Export(u"kernel32.dll", "GetProductInfo",
                        reinterpret_cast<FARPROC>(
                            reinterpret_cast<void (*)()>(&SimulatedGetProductInfo)),
                        [] { return Current().productInfo.has_value(); });
    return true;
}();

}  // namespace

void SetWindowsVersion(const WindowsVersion& version) { Current().version = version; }
void SetProductInfo(std::optional<DWORD> productType) { Current().productInfo = productType; }
std::vector<std::tuple<DWORD, DWORD, DWORD, DWORD>> ProductInfoQueries() {
    return Current().queries;
}

}  // namespace sim::version

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
    if (sim::Enter("GetVersionExW")) return FALSE;
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller must set the size first: it tells which of the two records the memory holds.
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const auto& version = sim::version::Current().version;
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // The field holds 128 units; at most 127 are copied, so the last zero written by memset ends
    // even the longest text.
    std::size_t length = std::min<std::size_t>(version.servicePack.size(), 127);
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    version.servicePack.copy(info->szCSDVersion, length);
    // These fields lie past the 276 bytes of the short record and may be written only when the
    // caller declared 284.
    if (size == sizeof(OSVERSIONINFOEXW)) {
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
        ex->wServicePackMajor = version.servicePackMajor;
        ex->wServicePackMinor = version.servicePackMinor;
        ex->wSuiteMask = 0;
        ex->wProductType = version.productType;
        ex->wReserved = 0;
    }
    return TRUE;
}
