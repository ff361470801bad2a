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
#include "simulated/loader.h"
#include "simulated/system_info.h"
#include "simulated/locale.h"
#include "simulated/streams.h"
