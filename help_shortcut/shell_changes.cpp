#include "help_shortcut/shell_changes.h"

namespace {

struct ShellChange {
    OperationEvent event;
    LONG change;
};

// Windows does not document that the link object's save tells the shell, and Wine's does
// not: a saved link is announced here (a second notice of the same creation costs the shell
// nothing).
constexpr ShellChange kShellChanges[] = {
    {OperationEvent::FolderCreated, SHCNE_MKDIR}, {OperationEvent::LinkSaved, SHCNE_CREATE},
    {OperationEvent::FileCreated, SHCNE_CREATE},  {OperationEvent::LinkDeleted, SHCNE_DELETE},
    {OperationEvent::FolderRemoved, SHCNE_RMDIR},
};

// The shell's kind of change a report is of, or 0 for a report of no change.
LONG ShellChangeOf(OperationEvent event) {
    for (const ShellChange& known : kShellChanges)
        if (known.event == event) return known.change;
    return 0;
}

}  // namespace

void ShellChanges::Announce(const OperationReport& report) {
    const LONG change = ShellChangeOf(report.event);
    if (change == 0) return;
    SHChangeNotify(change, SHCNF_PATHW, report.path, nullptr);
    announced_ = true;
}

void ShellChanges::Flush() {
    if (!announced_) return;
    // An event of 0 with SHCNF_FLUSH carries no change of its own: it only waits for the
    // delivery of those before it.
    SHChangeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
    announced_ = false;
}
