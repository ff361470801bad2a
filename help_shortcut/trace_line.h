// One line of the programs' debug trace, written through OutputDebugStringW, which a debugger
// or a viewer of debug output shows (under Wine the seh channel's warnings) and which goes
// nowhere while nobody listens. No file, no window, nothing kept.
//
// A line begins with the program's name and ": ". Values come from the installation (its
// path, its release information) and may be of any length: a value is cut past
// kLongestTraceValue characters and says so, and a line never grows past kTraceLineCapacity
// characters.
#pragma once

#include <cstddef>

#include "platform/win32.h"
#include "support/internal/operation_events.h"

inline constexpr std::size_t kTraceLineCapacity = 512;  // with the terminator
inline constexpr std::size_t kLongestTraceValue = MAX_PATH;

class TraceLine {
public:
    // silent: a line that Emit does not write.
    explicit TraceLine(const WCHAR* program, bool silent = false);

    // The program's own words, as given.
    TraceLine& Text(const WCHAR* text);
    // A value in double quotes; a control character shows as \xHH, so that the value stays
    // on its line. Past kLongestTraceValue characters it is cut: ..." (cut: N characters).
    // A null value shows as (none).
    TraceLine& Value(const WCHAR* value);
    // A platform code as its kind is read: "error 5", "0x80004005", "errno 41".
    TraceLine& Code(unsigned long code, CodeKind kind);
    TraceLine& Number(unsigned long number);
    // A name of the program's own, in ASCII (a platform call's).
    TraceLine& Name(const char* name);

    const WCHAR* text() const { return text_; }
    void Emit() const {
        if (!silent_) OutputDebugStringW(text_);
    }

private:
    void Put(WCHAR character);
    void PutDigits(unsigned long number, unsigned base, std::size_t least);

    WCHAR text_[kTraceLineCapacity];
    std::size_t length_ = 0;
    bool full_ = false;
    bool silent_;
};
