// The process table, shared by the areas of the simulation that start programs (processes,
// the shell's execution of files).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simulated/processes.h"

namespace sim::proc {

// The installed program a path names, with the image path as given and the file's name as
// created; nothing when the path names no installed program. error tells why.
struct Program {
    std::u16string image;
    std::u16string exeFile;
    Behaviour behaviour;
};
std::optional<Program> FindProgram(std::u16string_view path, DWORD* error);

struct Started {
    DWORD processId;
    HANDLE process;  // all access
    HANDLE thread;
};
// Starts the program now; handles are made only where asked for (the caller's to close).
Started Start(const Program& program, bool withProcessHandle, bool withThreadHandle);

}  // namespace sim::proc
