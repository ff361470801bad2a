// Telling the shell of the changes the programs make in the Start Menu. Explorer otherwise
// learns of them only when its own watching of the folders notices.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/operation_events.h"

// The changes of one run, told to the shell as they are reported.
class ShellChanges {
public:
    // Tells the shell of the change the report is of, if it is one (SHChangeNotify with
    // SHCNF_PATHW and the report's path).
    void Announce(const OperationReport& report);
    // Waits until the notifications queued so far are delivered (SHCNF_FLUSH): a program
    // calls it before it ends. Nothing when nothing was announced since the last flush.
    void Flush();

private:
    bool announced_ = false;
};
