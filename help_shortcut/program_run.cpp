#include "help_shortcut/program_run.h"

#include "help_shortcut/help_shortcut.h"
#include "help_shortcut/trace_words.h"

ProgramRun::ProgramRun(const WCHAR* program, TraceSink sink)
    : program_(program),
      sink_(sink),
      previous_(SetOperationObserver({&ProgramRun::Observe, this})) {
    Line().Text(TEXT("version ")).Text(HelpShortcutVersion).Text(TEXT(" starts")).Emit();
}

ProgramRun::~ProgramRun() {
    changes_.Flush();
    SetOperationObserver(previous_);
    Line().Text(TEXT("ends")).Emit();
}

// The run is known by its observer: no other record of it is kept.
const ProgramRun* ProgramRun::Current() {
    const OperationObserver observer = CurrentOperationObserver();
    if (observer.handler != &ProgramRun::Observe) return nullptr;
    return static_cast<const ProgramRun*>(observer.context);
}

void ProgramRun::Observe(void* context, const OperationReport& report) {
    ProgramRun& run = *static_cast<ProgramRun*>(context);
    TraceLine line = run.Line();
    WriteReport(line, report);
    line.Emit();
    run.changes_.Announce(report);
}

TraceLine ProgramLine() {
    const ProgramRun* run = ProgramRun::Current();
    return run ? run->Line() : TraceLine(TEXT(""), true);
}

void Say(const WCHAR* words) { ProgramLine().Text(words).Emit(); }

void Say(const WCHAR* words, const WCHAR* value) {
    ProgramLine().Text(words).Text(TEXT(" ")).Value(value).Emit();
}
