// One run of a program as the trace and the shell see it, from its start to its end. It is
// the run the library's operations work for when the program passes it to them: each report
// becomes a trace line (trace_words.h), and each change one is of is announced to the shell
// (shell_changes.h). Its end flushes the announcements, on every way out of the program.
#pragma once

#include "help_shortcut/shell_changes.h"
#include "help_shortcut/trace_line.h"
#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/operation_events.h"

class ProgramRun : public OperationRun {
public:
    // Traces the name, the version, "starts"; every line of the run goes to sink as well.
    explicit ProgramRun(const WCHAR* program, TraceSink sink = {});
    ~ProgramRun();  // flushes, traces "ends"
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // A line of this program's trace, to be filled and emitted.
    TraceLine Line() const { return TraceLine(program_, sink_); }
    // A line of the words, and the value after them when one is given.
    void Say(const WCHAR* words) const;
    void Say(const WCHAR* words, const WCHAR* value) const;

private:
    static void Observe(void* context, const OperationReport& report);

    const WCHAR* program_;
    TraceSink sink_;
    ShellChanges changes_;
};
