#include <chrono>
#include <thread>

#include "platform/win32/sync.h"
#include "platform/win32/time.h"

namespace {
using clock_type = std::chrono::steady_clock;
const clock_type::time_point process_start = clock_type::now();
}  // namespace

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - process_start).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 1000000000;
    return TRUE;
}

DWORD timeGetTime()
{
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - process_start).count());
}

void GetSystemTimeAsFileTime(FILETIME* out)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t epoch_offset = 11644473600ull;
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    const std::uint64_t ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count() / 100 + epoch_offset * 10000000ull;
    out->dwLowDateTime = static_cast<DWORD>(ticks);
    out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}
