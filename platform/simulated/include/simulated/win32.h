// The simulated Windows: every platform name the library calls, over an in-memory machine
// (see simulated/machine.h for the side that tests drive).
#pragma once

#include "simulated/types.h"
#include "simulated/heap.h"
#include "simulated/files.h"
#include "simulated/module.h"
#include "simulated/text.h"
#include "simulated/com.h"
#include "simulated/security.h"
#include "simulated/registry.h"
#include "simulated/environment.h"
#include "simulated/clock.h"
#include "simulated/processes.h"
#include "simulated/shell_execute.h"
#include "simulated/broadcast.h"
#include "simulated/code_pages.h"
#include "simulated/windows_ui.h"
#include "simulated/string_resources.h"
#include "simulated/messages.h"
#include "simulated/access_control.h"
