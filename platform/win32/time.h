#pragma once
// Clocks: the high-resolution counter and the millisecond clock.
#include "platform/win32/types.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since the process started; wraps after 49.7 days like the original.
DWORD timeGetTime();
// Local wall-clock time as a FILETIME.
void GetSystemTimeAsFileTime(FILETIME* out);
