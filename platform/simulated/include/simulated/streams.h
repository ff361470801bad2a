// msvcrt's wide file streams over the simulated files.
//
// A stream is a real FILE of the C library (made with fopencookie) over a simulated file, so
// that fclose, fgetc and the rest are the C library's own. What is simulated is what msvcrt
// does and the C library does not:
//   - text mode (the default, or "t"): CR LF reads as LF, Ctrl-Z (0x1A) ends the file, LF is
//     written as CR LF; "b" opens in binary mode;
//   - the wide functions on a stream that is not in a Unicode mode: each byte reads as the
//     character of the same value, and each character up to U+00FF is written as one byte
//     (the conversions of the "C" locale, in which a program starts); a character above it
//     ends the write with an error. White space is that of msvcrt's iswspace: the ASCII
//     white space and U+00A0.
// fwscanf and fwprintf take the platform's 16-bit wide text. Only the directives a portable
// caller needs are simulated: %ls with a width, %lc, %% and white space for fwscanf, %ls and
// %% for fwprintf. A plain %s or %c means a wide target to msvcrt but a narrow one to a C99
// library (mingw-w64's), and a %s without a width can overflow its buffer: the simulation
// stops the program on either, and on any directive it does not simulate.
//
// Accounts: "stream" (streams opened and not yet closed).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "simulated/crt_errors.h"
#include "simulated/types.h"

// Modes "r", "w" and "a", each optionally followed by "t" or "b". Null, with errno set, when
// the file cannot be opened: ENOENT for a missing file (or, when writing, a missing folder),
// EACCES for a directory or a file or folder that refuses writes.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
int fwscanf(FILE* stream, const WCHAR* format, ...);
int fwprintf(FILE* stream, const WCHAR* format, ...);
// fclose is the C library's own; it closes the simulated file (logged as "fclose").

namespace sim::streams {

// Every _wfopen call that reached the file system: (path, mode) as passed.
const std::vector<std::pair<std::u16string, std::u16string>>& Opened();

}  // namespace sim::streams
