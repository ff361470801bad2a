// The words the programs' trace tells the library's reports in: one line for each, which a
// reader of the trace understands without the code at hand.
#pragma once

#include "help_shortcut/trace_line.h"
#include "InstallSupportProgramInterface/operation_events.h"

// Writes what the report tells onto the line, after the program's name.
void WriteReport(TraceLine& line, const OperationReport& report);
