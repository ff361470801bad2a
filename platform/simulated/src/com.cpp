// COM initialisation, object creation by class and BSTR strings.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "simulated/com_objects.h"

// Keeps a count of COM initialisations, creates objects through factories registered by class, and
// hands out BSTR strings whose owners are remembered by address. CoCreateInstance works only while
// the count is above zero, so CoInitialize has to come first. Initialisations and strings are also
// reported to Account, one up and one down, and a reset returns both to nothing.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace sim {
namespace {

struct Apartment {
    int depth = 0;
    std::vector<std::pair<CLSID, ClassFactory>> classes;
};

Apartment& State() {
    static Apartment apartment;
    return apartment;
}

// Classes are registered once, at static initialisation, and survive resets.
std::vector<std::pair<CLSID, ClassFactory>>& Classes() {
    static std::vector<std::pair<CLSID, ClassFactory>> classes;
    return classes;
}

const bool registered = [] {
    OnReset([] { State() = Apartment{}; });
    return true;
}();

}  // namespace

HRESULT InjectedResult() {
    DWORD error = GetLastError();
    // An error that already has the top bit set passes unchanged as an HRESULT. A plain code is
    // wrapped, so 5 becomes 0x80070005, and 0 becomes E_FAIL so that a failure never looks like
    // success.
    if (error & 0x80000000u) return static_cast<HRESULT>(error);
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

void RegisterClass(const CLSID& clsid, ClassFactory factory) {
    Classes().emplace_back(clsid, std::move(factory));
}

int ComInitializationDepth() { return State().depth; }

}  // namespace sim

HRESULT WINAPI CoInitialize(LPVOID) {
    if (sim::Enter("CoInitialize")) return sim::InjectedResult();
    auto& apartment = sim::State();
    sim::Account("com_init", +1);
    // The first call gives S_OK and a nested one S_FALSE. Both raise the depth, so both need their
    // own CoUninitialize.
    return apartment.depth++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize() {
    sim::Enter("CoUninitialize");
    auto& apartment = sim::State();
    if (apartment.depth == 0) std::abort();  // unbalanced: a fault of the caller
    --apartment.depth;
    sim::Account("com_init", -1);
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD, REFIID iid,
                                LPVOID* object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (sim::Enter("CoCreateInstance")) return sim::InjectedResult();
    if (sim::State().depth == 0) return CO_E_NOTINITIALIZED;
    if (outer) return E_INVALIDARG;
    for (const auto& [registered, factory] : sim::Classes()) {
        if (registered != clsid) continue;
        IUnknown* created = factory();
        if (!created) return E_OUTOFMEMORY;
        // The query is the object's own business, not a failable call of the caller's.
        HRESULT result = created->QueryInterface(iid, object);
        // Gives back the factory's reference. After a successful query the caller's reference is
        // what keeps the object.
        created->Release();
        return result;
    }
    return REGDB_E_CLASSNOTREG;
}

namespace {

std::map<const WCHAR*, std::u16string*>& Strings() {
    static std::map<const WCHAR*, std::u16string*> strings;
    return strings;
}

const bool stringsRegistered = [] {
    sim::OnReset([] {
        for (auto& [text, owner] : Strings()) delete owner;
        Strings().clear();
    });
    return true;
}();

}  // namespace

BSTR WINAPI SysAllocString(const OLECHAR* text) {
    if (sim::Enter("SysAllocString") || !text) return nullptr;
    auto* owner = new std::u16string(text);
    // The key is the address of the characters, not their content, so two equal strings stay
    // separate entries.
    Strings()[owner->data()] = owner;
    sim::Account("bstr", +1);
    return owner->data();
}

void WINAPI SysFreeString(BSTR text) {
    sim::Enter("SysFreeString");
    if (!text) return;
    auto found = Strings().find(text);
    if (found == Strings().end()) std::abort();
    delete found->second;
    Strings().erase(found);
    sim::Account("bstr", -1);
}

UINT WINAPI SysStringLen(BSTR text) {
    auto found = Strings().find(text);
    return found == Strings().end() ? 0 : static_cast<UINT>(found->second->size());
}
