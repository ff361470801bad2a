// Small owners of what the library holds, so that every path releases it.
#pragma once

#include "support/strings_paths.h"

// A buffer of the library's allocator.
class OwnedString {
public:
    explicit OwnedString(WCHAR* text = nullptr) : text_(text) {}
    ~OwnedString() { ReleaseString(text_); }
    // A copy would release the same buffer a second time. Declaring these also suppresses moving,
    // so a holder stays in the scope that made it.
    OwnedString(const OwnedString&) = delete;
    OwnedString& operator=(const OwnedString&) = delete;

    WCHAR* get() const { return text_; }
    // Storing a new pointer through this address does not release the text held before.
    WCHAR** address() { return &text_; }

private:
    WCHAR* text_;
};

// Owns a byte buffer such as the one ReadFileWhole stores in its contents argument.
class OwnedBytes {
public:
    OwnedBytes() = default;
    ~OwnedBytes() { ReleaseBytes(bytes_); }
    OwnedBytes(const OwnedBytes&) = delete;
    OwnedBytes& operator=(const OwnedBytes&) = delete;

    char* get() const { return bytes_; }
    // Binds to a char*& parameter, so a buffer left by a failed read is still released here.
    char*& ref() { return bytes_; }

private:
    char* bytes_ = nullptr;
};

// A kernel handle; INVALID_HANDLE_VALUE and null hold nothing.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~OwnedHandle() {
        // CreateFileW signals failure with INVALID_HANDLE_VALUE, other calls with null; neither
        // may be closed.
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

// An open registry key.
class OwnedKey {
public:
    OwnedKey() = default;
    ~OwnedKey() {
        // Stays null if no key was ever stored, and then there is nothing to close.
        if (key_) RegCloseKey(key_);
    }
    OwnedKey(const OwnedKey&) = delete;
    OwnedKey& operator=(const OwnedKey&) = delete;

    HKEY get() const { return key_; }
    HKEY* address() { return &key_; }

private:
    HKEY key_ = nullptr;
};

// A C runtime file stream.
class OwnedStream {
public:
    explicit OwnedStream(FILE* stream = nullptr) : stream_(stream) {}
    ~OwnedStream() {
        // fclose must not get the null of a failed open; it also writes out text still buffered.
        if (stream_) fclose(stream_);
    }
    OwnedStream(const OwnedStream&) = delete;
    OwnedStream& operator=(const OwnedStream&) = delete;

    FILE* get() const { return stream_; }

private:
    FILE* stream_;
};
