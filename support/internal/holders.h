// Small owners of what the library holds, so that every path releases it.
#pragma once

#include "support/strings_paths.h"

// A buffer of the library's allocator.
class OwnedString {
public:
    explicit OwnedString(WCHAR* text = nullptr) : text_(text) {}
    ~OwnedString() { ReleaseString(text_); }
    OwnedString(const OwnedString&) = delete;
    OwnedString& operator=(const OwnedString&) = delete;

    WCHAR* get() const { return text_; }
    WCHAR** address() { return &text_; }

private:
    WCHAR* text_;
};

class OwnedBytes {
public:
    OwnedBytes() = default;
    ~OwnedBytes() { ReleaseBytes(bytes_); }
    OwnedBytes(const OwnedBytes&) = delete;
    OwnedBytes& operator=(const OwnedBytes&) = delete;

    char* get() const { return bytes_; }
    char*& ref() { return bytes_; }

private:
    char* bytes_ = nullptr;
};

// A kernel handle; INVALID_HANDLE_VALUE and null hold nothing.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return handle_; }
    HANDLE* address() { return &handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// A registry key opened or created by the library; the predefined roots are never held.
class OwnedKey {
public:
    OwnedKey() = default;
    ~OwnedKey() {
        if (key_) RegCloseKey(key_);
    }
    OwnedKey(const OwnedKey&) = delete;
    OwnedKey& operator=(const OwnedKey&) = delete;

    // Opens the key; false (and nothing held) when RegOpenKeyExW does not return 0.
    bool Open(HKEY root, const WCHAR* path, REGSAM access) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(root, path, 0, access, &opened) != ERROR_SUCCESS) return false;
        key_ = opened;
        return true;
    }
    HKEY get() const { return key_; }
    HKEY* address() { return &key_; }

private:
    HKEY key_ = nullptr;
};

// A block from LocalAlloc, or one that the platform allocated that way for the caller.
template <class T>
class OwnedLocal {
public:
    OwnedLocal() = default;
    ~OwnedLocal() {
        if (block_) LocalFree(block_);
    }
    OwnedLocal(const OwnedLocal&) = delete;
    OwnedLocal& operator=(const OwnedLocal&) = delete;

    T* get() const { return block_; }
    T** address() { return &block_; }
    void reset(T* block) {
        if (block_) LocalFree(block_);
        block_ = block;
    }

private:
    T* block_ = nullptr;
};

// A SID from AllocateAndInitializeSid.
class OwnedSid {
public:
    OwnedSid() = default;
    ~OwnedSid() {
        if (sid_) FreeSid(sid_);
    }
    OwnedSid(const OwnedSid&) = delete;
    OwnedSid& operator=(const OwnedSid&) = delete;

    PSID get() const { return sid_; }
    PSID* address() { return &sid_; }

private:
    PSID sid_ = nullptr;
};

// A C runtime file stream.
class OwnedStream {
public:
    explicit OwnedStream(FILE* stream = nullptr) : stream_(stream) {}
    ~OwnedStream() {
        if (stream_) fclose(stream_);
    }
    OwnedStream(const OwnedStream&) = delete;
    OwnedStream& operator=(const OwnedStream&) = delete;

    FILE* get() const { return stream_; }

private:
    FILE* stream_;
};

// A COM interface pointer, released once.
template <class Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    void** address() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

// CoInitialize on the calling thread, balanced by CoUninitialize only when it succeeded
// (S_OK, or S_FALSE when the thread was initialised already).
class ComInitialization {
public:
    ComInitialization() : result_(CoInitialize(nullptr)) {}
    ~ComInitialization() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;

private:
    HRESULT result_;
};

// A BSTR of SysAllocString.
class OwnedBstr {
public:
    explicit OwnedBstr(BSTR text) : text_(text) {}
    ~OwnedBstr() {
        if (text_) SysFreeString(text_);
    }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    BSTR get() const { return text_; }

private:
    BSTR text_;
};
