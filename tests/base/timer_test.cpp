#include "base/timer.h"
#include "platform/win32/sync.h"
#include "platform/win32/time.h"
#include "platform/win32/timer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<UINT_PTR> fired;
void record(UINT_PTR id, void* context)
{
    fired.push_back(id);
    ++*static_cast<int*>(context);
}
} // namespace

TEST(Timer, StartTimerFiresFromTheMainLoopUntilStopped)
{
    fired.clear();
    int count = 0;
    const DWORD started = timeGetTime();
    const UINT_PTR id = start_timer(record, &count);
    ASSERT_NE(id, 0u);
    const int early = run_due_timers();
    // A loaded machine can stall the test past the period; only a quick turn proves anything.
    if (timeGetTime() - started < USER_TIMER_MINIMUM) {
        EXPECT_EQ(early, 0) << "nothing is due before 10 ms";
    }
    Sleep(15);
    run_due_timers();
    EXPECT_EQ(count, early + 1);
    ASSERT_EQ(fired.size(), static_cast<size_t>(early + 1));
    EXPECT_EQ(fired.back(), id);
    {
        critical_section_lock lock(timer_lock());
        stop_timer(id);
        KillTimer(nullptr, id);
    }
    Sleep(15);
    run_due_timers();
    EXPECT_EQ(count, early + 1) << "a stopped timer fired";
    EXPECT_EQ(start_timer(nullptr, nullptr), 0u);
}
