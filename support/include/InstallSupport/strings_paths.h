// Wide-string buffers, path trimming, directory creation, files and the running program's
// path: one header for all of them, each concern declared in its own, found beside this one
// (installed or in the source tree).
#pragma once

#include "InstallSupport/directory_creation.h"
#include "InstallSupport/file_contents.h"
#include "InstallSupport/path_trimming.h"
#include "InstallSupport/program_path.h"
#include "InstallSupport/string_buffers.h"
