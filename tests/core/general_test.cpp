#include "core/debugdraw.h"
#include "core/general/general.h"

#include <gtest/gtest.h>

using halvex::core::core_t;
using halvex::core::frame_context_t;

namespace {
void run(core_t& core, int sub_steps)
{
    frame_context_t f;
    f.elapsed = sub_steps * core_t::sub_step_seconds;
    core.update(f);
}
} // namespace

TEST(General, UnsellKeepsItsObjectForTheGivenTime)
{
    core_t core;
    auto object = std::make_shared<int>(1);
    std::weak_ptr<int> weak = object;
    halvex::general::unsell_t::make(core, std::move(object), 3 * core_t::sub_step_seconds);
    run(core, 2);
    EXPECT_FALSE(weak.expired());
    run(core, 1);
    EXPECT_TRUE(weak.expired()) << "released after three sub-steps";
    EXPECT_EQ(core.suiciders.size(), 0u);
}

TEST(General, WatcherReleasesItsObjectOnTheFirstSubStepAfterTheWatchedWent)
{
    core_t core;
    auto watched = std::make_shared<int>(0);
    auto object = std::make_shared<int>(1);
    std::weak_ptr<int> weak = object;
    halvex::general::watcher_1_t::make(core, watched, std::move(object));
    run(core, 2);
    EXPECT_FALSE(weak.expired());
    watched.reset();
    EXPECT_FALSE(weak.expired());
    run(core, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(core.suiciders.size(), 0u);
}

namespace {
struct counting_holder : halvex::core::TAKE_ALONG_HOLDER::take_along_holder_t {
    int items = 2;
    int prunes = 0;
    bool is_empty() const override { return items == 0; }
    void prune() override
    {
        ++prunes;
        --items;
    }
};
} // namespace

TEST(General, ATakenAlongHolderIsPrunedEachSubStepAndDroppedWhenEmpty)
{
    core_t core;
    auto holder = std::make_shared<counting_holder>();
    std::weak_ptr<counting_holder> weak = holder;
    halvex::core::TAKE_ALONG_HOLDER::take_along_holder_t::take_along(core, holder);
    EXPECT_FALSE(holder->node().expired());
    holder.reset();
    run(core, 1);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->prunes, 1);
    run(core, 1);
    EXPECT_TRUE(weak.expired());
}

TEST(Debugdraw, LinesLiveWhileTheirHandleDoes)
{
    auto a = halvex::debugdraw::add_text([](std::ostream& s) { s << "fps " << 60; });
    auto b = halvex::debugdraw::add_text([](std::ostream& s) { s << "nodes"; });
    EXPECT_EQ(halvex::debugdraw::lines(), (std::vector<std::string>{"fps 60", "nodes"}));
    a.reset();
    EXPECT_EQ(halvex::debugdraw::lines(), (std::vector<std::string>{"nodes"}));
}

TEST(Debugdraw, ALineMayAddAndDropLinesWhileTheLinesAreCollected)
{
    std::vector<std::shared_ptr<void>> added;
    std::shared_ptr<void> later;
    auto adder = halvex::debugdraw::add_text([&](std::ostream& s) {
        s << "adder";
        later.reset();
        // Enough lines that a list walked by reference would move under the walk.
        for (int i = 0; i < 64; ++i)
            added.push_back(halvex::debugdraw::add_text([](std::ostream& t) { t << "late"; }));
    });
    later = halvex::debugdraw::add_text([](std::ostream& s) { s << "later"; });
    EXPECT_EQ(halvex::debugdraw::lines(), (std::vector<std::string>{"adder"}))
        << "a line dropped meanwhile is left out; lines added meanwhile wait for the next call";
    adder.reset();
    EXPECT_EQ(halvex::debugdraw::lines(), std::vector<std::string>(64, "late"));
}
