// Owners of what the library holds, so that every path releases it: one move-only template,
// and for each kind of thing the traits that say what holds nothing and how it is let go of.
#pragma once

#include <cstdint>

#include "InstallSupport/strings_paths.h"

// Traits give Held, Empty() (the value an owner holds when it holds nothing), IsEmpty(held)
// (true when there is nothing to release) and Release(held). Traits may carry state (an
// owner keeps its own copy); most are stateless.
template <class Traits>
class UniqueOwner : private Traits {
public:
    using Held = typename Traits::Held;

    UniqueOwner() = default;
    explicit UniqueOwner(Held held, Traits traits = Traits()) : Traits(traits), held_(held) {}
    ~UniqueOwner() { reset(); }
    UniqueOwner(UniqueOwner&& other) noexcept : Traits(other), held_(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept {
        if (this != &other) {
            reset();
            static_cast<Traits&>(*this) = other;
            held_ = other.release();
        }
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    Held get() const { return held_; }
    Held operator->() const { return held_; }
    explicit operator bool() const { return !Traits::IsEmpty(held_); }

    // Releases what is held, then gives the place for a call that hands out a new one.
    Held* put() {
        reset();
        return &held_;
    }
    // The same for calls that hand out an interface through void**.
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // The place of what is held, kept as it is: for calls that fill a held buffer in place.
    Held* addressof() { return &held_; }

    // Releases what is held and holds the new value instead. The thread's last error is kept
    // across the release: an owner let go of on a failure path (by reset, put, assignment or
    // its end) must not replace the error its caller is about to read or report.
    void reset(Held held = Traits::Empty()) {
        Held old = held_;
        held_ = held;
        if (Traits::IsEmpty(old)) return;
        const DWORD error = GetLastError();
        Traits::Release(old);
        SetLastError(error);
    }
    // Gives up what is held, unreleased, to the caller.
    Held release() {
        Held held = held_;
        held_ = Traits::Empty();
        return held;
    }

private:
    Held held_ = Traits::Empty();
};

// Traits of a pointer that null leaves empty.
template <class Pointer>
struct NullEmptyTraits {
    using Held = Pointer;
    static Held Empty() { return nullptr; }
    static bool IsEmpty(Held held) { return held == nullptr; }
};

// Buffers of the library's allocator.
struct StringTraits : NullEmptyTraits<WCHAR*> {
    static void Release(WCHAR* text) { ReleaseString(text); }
};
using OwnedString = UniqueOwner<StringTraits>;

struct BytesTraits : NullEmptyTraits<char*> {
    static void Release(char* bytes) { ReleaseBytes(bytes); }
};
using OwnedBytes = UniqueOwner<BytesTraits>;

// A kernel handle; INVALID_HANDLE_VALUE and null hold nothing.
struct HandleTraits : NullEmptyTraits<HANDLE> {
    static bool IsEmpty(HANDLE handle) { return !handle || handle == INVALID_HANDLE_VALUE; }
    static void Release(HANDLE handle) { CloseHandle(handle); }
};
using OwnedHandle = UniqueOwner<HandleTraits>;

// A registry key the library opened or created. The predefined roots are never closed, nor
// the key the traits keep for a caller: a key of the caller's that an open gives back as it
// is (RegOpenKeyW does so for an empty path) stays the caller's.
struct KeyTraits : NullEmptyTraits<HKEY> {
    explicit KeyTraits(HKEY callersKey = nullptr) : callers(callersKey) {}
    HKEY callers;

    // HKEY_CLASSES_ROOT to HKEY_NLSTEXT: 32-bit values from 0x80000000 on, sign-extended.
    static bool IsPredefined(HKEY key) {
        const auto value = reinterpret_cast<std::intptr_t>(key);
        return value >= static_cast<std::int32_t>(0x80000000) &&
               value <= static_cast<std::int32_t>(0x80000060);
    }
    bool IsEmpty(HKEY key) const { return !key || key == callers || IsPredefined(key); }
    static void Release(HKEY key) { RegCloseKey(key); }
};
using OwnedKey = UniqueOwner<KeyTraits>;

// A block from LocalAlloc, or one that the platform allocated that way for the caller.
template <class T>
struct LocalTraits : NullEmptyTraits<T*> {
    static void Release(T* block) { LocalFree(block); }
};
template <class T>
using OwnedLocal = UniqueOwner<LocalTraits<T>>;

// A SID from AllocateAndInitializeSid.
struct SidTraits : NullEmptyTraits<PSID> {
    static void Release(PSID sid) { FreeSid(sid); }
};
using OwnedSid = UniqueOwner<SidTraits>;

// A C runtime file stream.
struct StreamTraits : NullEmptyTraits<FILE*> {
    static void Release(FILE* stream) { fclose(stream); }
};
using OwnedStream = UniqueOwner<StreamTraits>;

// A BSTR of SysAllocString.
struct BstrTraits : NullEmptyTraits<BSTR> {
    static void Release(BSTR text) { SysFreeString(text); }
};
using OwnedBstr = UniqueOwner<BstrTraits>;

// A COM interface pointer, released once.
template <class Interface>
struct ComTraits : NullEmptyTraits<Interface*> {
    static void Release(Interface* pointer) { pointer->Release(); }
};
template <class Interface>
using ComPointer = UniqueOwner<ComTraits<Interface>>;

// The result of CoInitialize, balanced by CoUninitialize exactly when it succeeded (S_OK,
// or S_FALSE when the thread was initialised already).
struct ComInitializationTraits {
    using Held = HRESULT;
    static Held Empty() { return CO_E_NOTINITIALIZED; }
    static bool IsEmpty(HRESULT result) { return FAILED(result); }
    static void Release(HRESULT) { CoUninitialize(); }
};
using ComInitialization = UniqueOwner<ComInitializationTraits>;

// An item identifier list of the shell, given back to the shell's allocator; without one
// (SHGetMalloc failed, or it was not asked for yet) to the COM task allocator, which is the
// allocator the shell hands out.
struct ItemListTraits : NullEmptyTraits<LPITEMIDLIST> {
    explicit ItemListTraits(const ComPointer<IMalloc>* shellAllocator = nullptr)
        : allocator(shellAllocator) {}
    const ComPointer<IMalloc>* allocator;

    void Release(LPITEMIDLIST items) const {
        if (allocator && *allocator) {
            (*allocator)->Free(items);
        } else {
            CoTaskMemFree(items);
        }
    }
};
using OwnedItemList = UniqueOwner<ItemListTraits>;

// The two handles a started process brings; the thread's is closed before the process's.
struct OwnedProcessInformation {
    OwnedProcessInformation() = default;
    explicit OwnedProcessInformation(const PROCESS_INFORMATION& started)
        : process(started.hProcess), thread(started.hThread) {}

    OwnedHandle process;
    OwnedHandle thread;
};
