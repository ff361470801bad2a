// The administrator test with its failure told apart from a "no": for a caller to which the
// difference matters, such as one that would otherwise write in the user's own Programs folder
// for an administrator whose test could not be made.
#pragma once

#include "InstallSupportProgramInterface/operation_events.h"

// IsUserAdmin's answer, 1 or 0, or -1 when a step of the test failed (reported to run).
int TestUserAdmin(OperationRun& run);
