#include "platform/win32/sync.h"
#include "platform/win32/time.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

namespace {
using clock_type = std::chrono::steady_clock;
const clock_type::time_point process_start = clock_type::now();
std::atomic<bool> stepped{false};
std::atomic<std::int64_t> stepped_ns{0};
std::atomic<bool> stepped_calendar{false};
std::atomic<std::uint64_t> calendar_reads{0};
// 2026-04-01 10:00:00 UTC in 100 ns ticks since 1601-01-01.
constexpr std::uint64_t calendar_start = 134195112000000000ull;

std::int64_t nanoseconds_now()
{
    if (stepped.load(std::memory_order_acquire)) return stepped_ns.load(std::memory_order_acquire);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - process_start).count();
}
} // namespace

namespace platform {

void use_stepped_clock(bool on, double start_seconds)
{
    if (on) stepped_ns.store(static_cast<std::int64_t>(start_seconds * 1e9));
    stepped.store(on, std::memory_order_release);
}

bool stepped_clock()
{
    return stepped.load(std::memory_order_acquire);
}

void advance_stepped_clock(double seconds)
{
    if (seconds > 0.0) stepped_ns.fetch_add(static_cast<std::int64_t>(seconds * 1e9 + 0.5));
}

void use_stepped_calendar(bool on)
{
    calendar_reads.store(0);
    stepped_calendar.store(on, std::memory_order_release);
}

} // namespace platform

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    count->QuadPart = nanoseconds_now();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = 1000000000;
    return TRUE;
}

DWORD timeGetTime()
{
    return static_cast<DWORD>(nanoseconds_now() / 1000000);
}

void GetSystemTimeAsFileTime(FILETIME* out)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t epoch_offset = 11644473600ull;
    std::uint64_t ticks = 0;
    if (stepped_calendar.load(std::memory_order_acquire) && stepped.load(std::memory_order_acquire)) {
        ticks = calendar_start + std::uint64_t(stepped_ns.load(std::memory_order_acquire)) / 100 +
                calendar_reads.fetch_add(1);
    } else {
        const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
        ticks =
            std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count() / 100 + epoch_offset * 10000000ull;
    }
    out->dwLowDateTime = static_cast<DWORD>(ticks);
    out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

namespace {
constexpr std::int64_t ticks_per_second = 10000000;
constexpr std::int64_t seconds_1601_to_1970 = 11644473600ll;

std::uint64_t ticks_of(const FILETIME& t)
{
    return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
FILETIME filetime_of(std::uint64_t ticks)
{
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}
} // namespace

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    const std::uint64_t x = ticks_of(*a), y = ticks_of(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out)
{
    if (!time || !out) return FALSE;
    const std::uint64_t ticks = ticks_of(*time);
    if (ticks > 0x7FFFFFFFFFFFFFFFull) return FALSE;
    const std::int64_t seconds = static_cast<std::int64_t>(ticks / ticks_per_second) - seconds_1601_to_1970;
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t in_day = seconds - days * 86400;
    std::int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    out->wYear = static_cast<WORD>(y);
    out->wMonth = static_cast<WORD>(m);
    out->wDay = static_cast<WORD>(d);
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    out->wHour = static_cast<WORD>(in_day / 3600);
    out->wMinute = static_cast<WORD>(in_day / 60 % 60);
    out->wSecond = static_cast<WORD>(in_day % 60);
    out->wMilliseconds = static_cast<WORD>(ticks % ticks_per_second / 10000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out)
{
    if (!time || !out || time->wMonth < 1 || time->wMonth > 12 || time->wDay < 1 || time->wDay > 31 ||
        time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999 || time->wYear < 1601)
        return FALSE;
    const std::int64_t days = days_from_civil(time->wYear, time->wMonth, time->wDay);
    const std::int64_t seconds = days * 86400 + time->wHour * 3600 + time->wMinute * 60 + time->wSecond;
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + seconds_1601_to_1970) * ticks_per_second +
                                std::uint64_t(time->wMilliseconds) * 10000;
    *out = filetime_of(ticks);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
    if (!utc || !local) return FALSE;
    const std::int64_t ticks = static_cast<std::int64_t>(ticks_of(*utc));
    const std::time_t seconds = static_cast<std::time_t>(ticks / ticks_per_second - seconds_1601_to_1970);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) return FALSE;
    *local = filetime_of(static_cast<std::uint64_t>(ticks + std::int64_t(parts.tm_gmtoff) * ticks_per_second));
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* out)
{
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
    FileTimeToSystemTime(&local, out);
}
