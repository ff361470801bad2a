// One line of the programs' debug trace, written through OutputDebugStringW, which a debugger
// or a viewer of debug output shows (under Wine the seh channel's warnings) and which goes
// nowhere while nobody listens. No file, no window, nothing kept by the trace itself; a run
// may hand each line to a sink as well (the custom actions' one writes it into the
// installer's log).
//
// A line begins with the program's name and ": ". Values come from the installation (its
// path, its release information) and may be of any length: a value is cut past
// kLongestTraceValue characters and says so, and a line never grows past kTraceLineCapacity
// characters.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/operation_events.h"

inline constexpr std::size_t kTraceLineCapacity = 512;  // with the terminator
inline constexpr std::size_t kLongestTraceValue = MAX_PATH;

// Where a run's lines go besides the debug output: write is called with each emitted line,
// whole, and its context. None when write is null.
struct TraceSink {
    void (*write)(void* context, const WCHAR* line) = nullptr;
    void* context = nullptr;
};

class TraceLine {
public:
    explicit TraceLine(const WCHAR* program, TraceSink sink = {});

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
        OutputDebugStringW(text_);
        if (sink_.write) sink_.write(sink_.context, text_);
    }

private:
    void Put(WCHAR character);
    void PutDigits(unsigned long number, unsigned base, std::size_t least);

    WCHAR text_[kTraceLineCapacity];
    std::size_t length_ = 0;
    bool full_ = false;
    TraceSink sink_;
};
