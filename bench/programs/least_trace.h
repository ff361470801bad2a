// The shipped programs' debug trace, as the least programs give it: one OutputDebugStringW a
// line, as many lines as the shipped program writes for the same run, of about their length.
// The texts need not be theirs; what a run costs is the call per line.
#pragma once

#include <windows.h>

#include "layout.h"

static void Say(const WCHAR* line) { OutputDebugStringW(line); }

// The lines both programs begin with: name and version, the installation root, the two
// release information values, the Programs folder and the link.
static void SayTheStart(const WCHAR* program, const WCHAR* link) {
    Say(program);
    Say(L"Least: installation root \"" BENCH_ROOT L"\"");
    Say(L"Least: startMenuFolderName \"" BENCH_FOLDER L"\"");
    Say(L"Least: startMenuShortcutAppendRevision \"" BENCH_REVISION L"\"");
    Say(L"Least: Programs folder \"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\"");
    Say(link);
}
