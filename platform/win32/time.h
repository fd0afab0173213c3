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

// Both follow the stepped clock while it is on.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since the process started; wraps after 49.7 days like the original.
DWORD timeGetTime();
// The current UTC time as a FILETIME.
void GetSystemTimeAsFileTime(FILETIME* out);

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
// UTC ⇄ the machine's local time zone.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
void GetLocalTime(SYSTEMTIME* out);

namespace platform {
// A clock for runs that must repeat exactly: while it is on, the counter and the millisecond
// clock stand still and move only when the frame loop advances them. Calendar time is untouched
// unless the stepped calendar below is on too.
// Turned on, it reads `start_seconds`; turned off, the real clock (time since the process
// started) takes over, so a stepped clock started early never makes time run backwards.
void use_stepped_clock(bool on, double start_seconds = 0.0);
bool stepped_clock();
void advance_stepped_clock(double seconds);
// The calendar of a run without a display: while it is on and the stepped clock runs,
// GetSystemTimeAsFileTime answers a fixed day (2026-04-01 10:00 UTC) plus the stepped clock's
// time, one tick later at every call, so that two reads never tie and the dates a run shows
// repeat run after run.
void use_stepped_calendar(bool on);
} // namespace platform
