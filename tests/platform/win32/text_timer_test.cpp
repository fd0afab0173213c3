#include "platform/win32/sync.h"
#include "platform/win32/text.h"
#include "platform/win32/timer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {
std::wstring decode(const std::string& bytes, UINT cp = CP_THREAD_ACP)
{
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}
std::string encode(const std::wstring& text, UINT cp = CP_THREAD_ACP)
{
    const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}
} // namespace

TEST(Win32Text, Cp932RoundTripAndBadBytes)
{
    // "あ表" and the CP932-only NEC numeral ①.
    EXPECT_EQ(decode("\x82\xA0\x95\x5C\x87\x40"), L"\u3042\u8868\u2460");
    EXPECT_EQ(encode(L"\u3042\u8868\u2460"), "\x82\xA0\x95\x5C\x87\x40");
    EXPECT_EQ(decode("a\xFF"
                     "b"),
              L"a\xFFFD"
              L"b")
        << "undecodable byte becomes U+FFFD";
    EXPECT_EQ(decode("a\x82"), L"a\xFFFD") << "a lead byte cut off at the end";
    EXPECT_EQ(encode(L"a\U0001F600"), "a?") << "characters without a CP932 form become '?'";
    EXPECT_EQ(decode("\xE3\x81\x82", CP_UTF8), L"\u3042");
    wchar_t small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0) << "no room";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4) << "counts the terminator";
    // A long text (past the converter's chunks) and then a short one: nothing of the first is
    // left in the second.
    std::string long_bytes;
    for (int i = 0; i < 700; ++i)
        long_bytes += "\x82\xA0";
    EXPECT_EQ(decode(long_bytes), std::wstring(700, L'\u3042'));
    EXPECT_EQ(decode("ab"), L"ab");
    EXPECT_EQ(encode(std::wstring(700, L'\u3042')), long_bytes);
    EXPECT_EQ(encode(L"ab"), "ab");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"ab", -1, nullptr, 0, nullptr, nullptr), 3) << "counts the terminator";
}

TEST(Win32Text, LeadBytesAndCharNext)
{
    EXPECT_TRUE(IsDBCSLeadByteEx(CP_THREAD_ACP, 0x81));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0xFC));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA0));
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0x81));
    const char* text = "\x95\x5C"
                       "a";
    EXPECT_EQ(CharNextExA(CP_THREAD_ACP, text, 0), text + 2);
    EXPECT_EQ(CharNextExA(CP_THREAD_ACP, text + 2, 0), text + 3);
}

namespace {
std::vector<UINT_PTR> calls;
void on_timer(HWND, UINT message, UINT_PTR id, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    calls.push_back(id);
}
void kill_self(HWND, UINT, UINT_PTR id, DWORD)
{
    calls.push_back(id);
    KillTimer(nullptr, id);
}
} // namespace

TEST(Win32Timer, SettingAnIdAgainReplacesTheTimer)
{
    calls.clear();
    const UINT_PTR id = SetTimer(nullptr, 0, 0, on_timer);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(SetTimer(nullptr, id, 1000, on_timer), id) << "same id, new period";
    Sleep(20);
    EXPECT_EQ(platform::run_due_timers(), 0) << "the 1 s period replaced the 10 ms one";
    EXPECT_GT(platform::next_timer_due_ms(), 0);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    EXPECT_EQ(platform::next_timer_due_ms(), -1);

    const UINT_PTR once = SetTimer(nullptr, 0, 10, kill_self);
    Sleep(15);
    platform::run_due_timers();
    Sleep(15);
    platform::run_due_timers();
    EXPECT_EQ(calls, std::vector<UINT_PTR>{once}) << "a timer that kills itself fires once";
}

TEST(Win32Timer, WindowTimersWithoutAProcedureReachTheMessageSink)
{
    HWND window = reinterpret_cast<HWND>(0x10);
    struct sink_t final : platform::timer_message_sink_t {
        std::vector<std::pair<HWND, UINT_PTR>> got;
        void timer(HWND w, UINT_PTR id) override { got.emplace_back(w, id); }
    } sink;
    platform::set_timer_message_sink(&sink);
    EXPECT_EQ(SetTimer(window, 3, 10, nullptr), 3u);
    Sleep(15);
    platform::run_due_timers();
    KillTimer(window, 3);
    platform::set_timer_message_sink(nullptr);
    EXPECT_EQ(sink.got, (std::vector<std::pair<HWND, UINT_PTR>>{{window, 3}}));
}

TEST(Win32Timer, ManyTimersDueTogetherEachFireOnceInOrder)
{
    // More than a frame usually has due, and one killed by an earlier one's call.
    calls.clear();
    std::vector<UINT_PTR> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(SetTimer(nullptr, 0, 10, i == 0 ? kill_self : on_timer));
    const UINT_PTR killed = ids[30];
    const UINT_PTR first = ids[0];
    ASSERT_TRUE(KillTimer(nullptr, killed));
    Sleep(15);
    EXPECT_EQ(platform::run_due_timers(), 39);
    ids.erase(ids.begin() + 30);
    EXPECT_EQ(calls, ids) << "every timer still set fired once, in the order set";
    for (const UINT_PTR id : ids)
        KillTimer(nullptr, id);
    EXPECT_FALSE(KillTimer(nullptr, first)) << "the first killed itself";
}
