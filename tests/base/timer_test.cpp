#include "base/timer.h"
#include "platform/win32/sync.h"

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
    const UINT_PTR id = start_timer(record, &count);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(run_due_timers(), 0) << "nothing is due before 10 ms";
    Sleep(15);
    run_due_timers();
    EXPECT_EQ(count, 1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], id);
    {
        critical_section_lock lock(timer_lock());
        stop_timer(id);
        KillTimer(nullptr, id);
    }
    Sleep(15);
    run_due_timers();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(start_timer(nullptr, nullptr), 0u);
}
