// The simulation's side of COM: a base for simulated objects, with their references counted
// in the "com_ref" account, and the table of classes CoCreateInstance can make.
#pragma once

#include <functional>
#include <tuple>

#include "simulated/com.h"
#include "simulated/machine.h"

namespace sim {

// The identifier of an interface; each area of the simulation specialises it for the
// interfaces it implements.
template <class Interface>
const IID& IidOf();
template <>
inline const IID& IidOf<IUnknown>() {
    return IID_IUnknown;
}

// The result a failure injected into a COM call gives: an HRESULT as it was injected, a
// Win32 error code turned into one.
HRESULT InjectedResult();

// A simulated object implementing the interfaces given. QueryInterface is failable under its
// own name, "QueryInterface".
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject() { Account("com_ref", +1); }
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_INVALIDARG;
        *object = nullptr;
        if (Enter("QueryInterface")) return InjectedResult();
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(
                static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this));
        } else {
            ((iid == IidOf<Interfaces>() ? (void)(*object = static_cast<Interfaces*>(this))
                                         : (void)0),
             ...);
        }
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        Account("com_ref", +1);
        return ++references_;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        Account("com_ref", -1);
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG references_ = 1;
};

// What CoCreateInstance makes for a class: a new object holding one reference, or null.
using ClassFactory = std::function<IUnknown*()>;
void RegisterClass(const CLSID& clsid, ClassFactory factory);

// Apartment state of the calling thread, for tests.
int ComInitializationDepth();

}  // namespace sim
