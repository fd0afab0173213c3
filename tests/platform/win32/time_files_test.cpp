#include "platform/win32/datetime.h"
#include "platform/win32/file.h"
#include "platform/win32/path.h"
#include "platform/win32/time.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Win32Time, FileTimesConvertToCalendarDatesAndBack)
{
    struct row {
        SYSTEMTIME date;
        std::uint64_t ticks;
    };
    // 1601-01-01 is tick 0; 1970-01-01 is 116444736000000000; 2024-02-29 12:34:56.789 a leap day.
    const row rows[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{2024, 2, 4, 29, 12, 34, 56, 789}, 133536836967890000ull},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.date.wYear);
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&r.date, &ft));
        EXPECT_EQ((std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, r.ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, r.date.wYear);
        EXPECT_EQ(back.wMonth, r.date.wMonth);
        EXPECT_EQ(back.wDay, r.date.wDay);
        EXPECT_EQ(back.wDayOfWeek, r.date.wDayOfWeek) << "0 is Sunday";
        EXPECT_EQ(back.wHour, r.date.wHour);
        EXPECT_EQ(back.wMilliseconds, r.date.wMilliseconds);
    }
    SYSTEMTIME bad{2024, 13, 0, 1, 0, 0, 0, 0};
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    FILETIME a{1, 0}, b{0, 1};
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(Win32Files, CopyAndReadOnlyAttribute)
{
    const std::string dir = testing_env::make_temp_dir("copy");
    testing_env::write_file_bytes(dir + "/save001.dat", "slot");
    const std::wstring from = platform::wide_from_utf8(dir) + L"\\save001.dat";
    const std::wstring to = platform::wide_from_utf8(dir) + L"\\save002.dat";
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), TRUE));
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/save002.dat"), "slot");
    EXPECT_FALSE(CopyFileW(from.c_str(), to.c_str(), TRUE)) << "an existing target is kept when asked";
    EXPECT_FALSE(CopyFileW((from + L"x").c_str(), to.c_str(), FALSE));
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/save002.dat"), "slot");
    ASSERT_TRUE(SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesW(to.c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(GetFileAttributesW(to.c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST(Win32Time, DateAndTimeTexts)
{
    const SYSTEMTIME t{2024, 2, 4, 9, 15, 4, 5, 0};
    char out[64];
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, out, 64), 11);
    EXPECT_STREQ(out, "2024/02/09");
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, out, 64);
    EXPECT_STREQ(out, "15:04:05");
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, "hh:mm tt", out, 64);
    EXPECT_STREQ(out, "03:04 PM");
    GetDateFormatA(LOCALE_USER_DEFAULT, 0, &t, "yy'-'M'-'d", out, 64);
    EXPECT_STREQ(out, "24-2-9");
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, out, 5), 0) << "too small a buffer";
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, nullptr, 0), 11);
}

TEST(Win32Time, TheSteppedCalendarStartsOnItsDayFollowsTheStepsAndNeverTies)
{
    auto ticks = [] {
        FILETIME t{};
        GetSystemTimeAsFileTime(&t);
        return std::uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime;
    };
    const std::uint64_t real_before = ticks();
    platform::use_stepped_clock(true, 90.0);
    platform::use_stepped_calendar(true);
    const std::uint64_t first = ticks();
    EXPECT_EQ(ticks(), first + 1) << "a second read is one tick later";
    const FILETIME at{DWORD(first), DWORD(first >> 32)};
    SYSTEMTIME day{};
    ASSERT_TRUE(FileTimeToSystemTime(&at, &day));
    EXPECT_EQ((std::vector<int>{day.wYear, day.wMonth, day.wDay, day.wHour, day.wMinute, day.wSecond}),
              (std::vector<int>{2026, 4, 1, 10, 1, 30}));
    platform::advance_stepped_clock(1.0);
    EXPECT_EQ(ticks(), first + 10000000 + 2) << "a stepped second later";

    // Off again, or with the stepped clock off, the calendar is the real one.
    platform::use_stepped_clock(false);
    EXPECT_GE(ticks(), real_before);
    platform::use_stepped_calendar(false);
    platform::use_stepped_clock(true, 90.0);
    EXPECT_GE(ticks(), real_before);
    platform::use_stepped_clock(false);
}
