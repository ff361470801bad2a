#include "help_shortcut/shell_changes.h"

namespace {

bool announced = false;

}  // namespace

void AnnounceChange(LONG event, const WCHAR* path) {
    SHChangeNotify(event, SHCNF_PATHW, path, nullptr);
    announced = true;
}

void FlushChanges() {
    if (!announced) return;
    // An event of 0 with SHCNF_FLUSH carries no change of its own: it only waits for the
    // delivery of those before it.
    SHChangeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
    announced = false;
}
