// The clock. Time starts at 0 milliseconds with every fresh machine and moves only when the
// program waits: Sleep and the waits for processes advance it at once, so that a test of a
// half-minute time-out takes no real time.
#pragma once

#include <vector>

#include "simulated/types.h"

#define INFINITE 0xFFFFFFFFu

void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetTickCount();
ULONGLONG WINAPI GetTickCount64();

namespace sim::clock {
ULONGLONG Now();  // milliseconds since the machine was reset
void Advance(ULONGLONG milliseconds);
const std::vector<DWORD>& Sleeps();  // every Sleep of the program, in order
}  // namespace sim::clock
