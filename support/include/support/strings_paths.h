// Wide-string buffers, path trimming, directory creation, files and the running program's
// path: one header for all of them, each concern declared in its own, found beside this one
// (installed or in the source tree).
#pragma once

#include "directory_creation.h"
#include "file_contents.h"
#include "path_trimming.h"
#include "program_path.h"
#include "string_buffers.h"
