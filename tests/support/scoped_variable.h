// An environment variable of the test process set (or removed) for one scope, and put back
// as it was afterwards: on Windows the process environment outlives a test.
#pragma once

#include <optional>

#include "testbed.h"

class ScopedVariable {
public:
    // A null value removes the variable.
    ScopedVariable(const WCHAR* name, const WCHAR* value) : name_(name) {
        DWORD capacity = GetEnvironmentVariableW(name, nullptr, 0);
        if (capacity != 0) {
            WideString old(capacity, 0);
            DWORD length = GetEnvironmentVariableW(name, old.data(), capacity);
            old.resize(length);
            saved_ = old;
        }
        Set(value);
    }
    ~ScopedVariable() {
        SetEnvironmentVariableW(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    void Set(const WCHAR* value) { SetEnvironmentVariableW(name_.c_str(), value); }

private:
    WideString name_;
    std::optional<WideString> saved_;
};
