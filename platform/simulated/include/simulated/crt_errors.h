// The C runtime's error numbers as msvcrt gives them. Up to ERANGE (34) they are the host's
// too; past it the host numbers otherwise (its ENOTEMPTY is 39, msvcrt's ENOLCK), and a
// number the library reports must read as it would on Windows.
#pragma once

#include <cerrno>

#undef EDEADLK
#undef ENAMETOOLONG
#undef ENOLCK
#undef ENOSYS
#undef ENOTEMPTY
#undef EILSEQ
#define EDEADLK 36
#define ENAMETOOLONG 38
#define ENOLCK 39
#define ENOSYS 40
#define ENOTEMPTY 41
#define EILSEQ 42
