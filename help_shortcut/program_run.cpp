/*
 * Turns each operation report of a run into a trace line and then a shell notification, and frames
 * the run with a start and an end line.
 */
#include "help_shortcut/program_run.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/trace_words.h"

ProgramRun::ProgramRun(const WCHAR* program, TraceSink sink)
    : OperationRun({&ProgramRun::Observe, this}), program_(program), sink_(sink) {
    Line().Text(TEXT("version ")).Text(HelpShortcutVersion).Text(TEXT(" starts")).Emit();
}

ProgramRun::~ProgramRun() {
    // Comes before the last line, so that "ends" is traced once the shell has its notifications.
    changes_.Flush();
    Line().Text(TEXT("ends")).Emit();
}

void ProgramRun::Observe(void* context, const OperationReport& report) {
    ProgramRun& run = *static_cast<ProgramRun*>(context);
    TraceLine line = run.Line();
    WriteReport(line, report);
    line.Emit();
    run.changes_.Announce(report);
}

void ProgramRun::Say(const WCHAR* words) const { Line().Text(words).Emit(); }

void ProgramRun::Say(const WCHAR* words, const WCHAR* value) const {
    Line().Text(words).Text(TEXT(" ")).Value(value).Emit();
}
