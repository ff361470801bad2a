// What a DLL custom action takes from its installer session and gives back to it: the
// installation root the package hands it, and the trace lines, which go into the installer's
// log (msiexec /l*v) beside the debug output.
#pragma once

#include "help_shortcut/trace_line.h"
#include "help_shortcut_actions/installer_session.h"
#include "InstallSupportProgramInterface/holders.h"

// The session's CustomActionData, which a deferred action reads as its only property (the
// package sets it from its installation directory, for example [INSTALLROOT]), or null when
// it cannot be read.
OwnedString TakeCustomActionData(MSIHANDLE install);

// Each line as an INSTALLMESSAGE_INFO message of the session: a record whose template is the
// line with its brackets and braces escaped, so that the log shows it as it stands (a path
// may hold "[name]", which the installer would format as a property).
class InstallerLog {
public:
    explicit InstallerLog(MSIHANDLE install) : install_(install) {}
    TraceSink Sink() { return {&InstallerLog::Write, this}; }

private:
    static void Write(void* context, const WCHAR* line);
    MSIHANDLE install_;
};
