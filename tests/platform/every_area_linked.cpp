// A program that references no area of the simulation but the one it calls: the shell's link
// class (which registers itself from an area this program does not name) must be there.
#include <cstdio>

#include "InstallSupport/platform/win32.h"
#include "simulated/machine.h"

namespace {
// The link class's own identifier, spelled here: the simulation's constant would bring the
// area in by reference.
const CLSID kShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}  // namespace

int main() {
    sim::Reset();
    if (CoInitialize(nullptr) != S_OK) return 2;
    IUnknown* link = nullptr;
    HRESULT result = CoCreateInstance(kShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&link));
    if (link) link->Release();
    CoUninitialize();
    if (result != S_OK) {
        std::fprintf(stderr, "no link class: CoCreateInstance gave 0x%08lx\n",
                     static_cast<unsigned long>(result));
        return 1;
    }
    return 0;
}
