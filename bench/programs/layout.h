// The installation the program benchmark lays out (tools/bench-programs.sh), written into the
// least programs as constants: they do the platform work of the shipped programs and nothing
// else, so they read the release information once (least_release.h) but take no values from
// it, and do not look at their own path.
#pragma once

#define BENCH_ROOT L"C:\\Talvo Suite"
#define BENCH_FOLDER L"Talvo Suite 18"
#define BENCH_REVISION L"18.1"
#define LEAST_LINK_NAME L"TALVO Help " BENCH_REVISION L".lnk"
