#include "app/settings.h"
#include "interface/implement.h"
#include "interface/presentation_fixture.h"
#include "testing/recording_interface.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

using implement_test = presentation_fixture;

TEST(implement, TheInstalledMakerFillsTheFacadeRecordAndRegistersWithTheCore)
{
    core::core_t core;
    script_event_queue_t queue;
    recording_interface_t record;
    make_implement(core, nullptr, &queue, nullptr, record);
    EXPECT_EQ(record.implement, nullptr) << "without the maker the record keeps no implement";

    install_implement_maker();
    make_implement(core, nullptr, &queue, nullptr, record);
    set_implement_maker(nullptr);
    ASSERT_NE(record.implement, nullptr);
    EXPECT_EQ(record.implement, record.implement_owner.get());
    EXPECT_EQ(record.core, &core);
    EXPECT_EQ(record.implement->record, &record);
    EXPECT_EQ(record.waits, record.implement) << "the timelines reach the waits through the record";
    EXPECT_EQ(record.primary, record.implement->primary_container().get());
    EXPECT_EQ(record.secondary, record.implement->secondary_container().get());
    EXPECT_EQ(record.primary->detail()->order(), std::int32_t(0x80000002u));
    EXPECT_EQ(record.secondary->detail()->order(), std::int32_t(0x80000003u));
    EXPECT_EQ(record.implement->order(), 0x7ffffffd);
    EXPECT_EQ(core.advancers.live_count(), 4u) << "the two containers, the implement and the facade's lane player";
    EXPECT_EQ(record.implement->display_flags, 0);
    for (std::int32_t id : {0, 1, -1, 0x7fffffff})
        EXPECT_EQ(record.implement->find_actor(id), nullptr) << "unit " << id;
}

TEST_F(implement_test, AJoinWaitsForTheUnitsRunningCommandsOrTheNextDrive)
{
    add_actor(5);
    add_actor(6);
    auto& primary = *implement->primary_container();
    implement->join_actor(5)->push(logging("idle join"));
    EXPECT_EQ(joined(), "");
    step();
    EXPECT_EQ(joined(), "idle join") << "with nothing running, the join finishes at the next drive";
    log.clear();

    primary.push(std::make_shared<actor_move_t>(log, "a", 3, implement.get(), 5));
    primary.push(std::make_shared<actor_move_t>(log, "b", 1, implement.get(), 6));
    implement->join_actor(5)->push(logging("after 5"));
    implement->join_actors(6, 0)->push(logging("after 6"));
    implement->join_actors(std::vector<std::int32_t>{5, 6})->push(logging("after both"));
    implement->join_actors_secondary(5, 6)->push(logging("secondary has none"));
    log.clear();
    step();
    EXPECT_EQ(joined(), "secondary has none b-6") << "the secondary is driven before the commands tick";
    step();
    EXPECT_EQ(joined(), "secondary has none b-6 after 6") << "a join ends at the drive after its leaves";
    step();
    step();
    EXPECT_EQ(joined(), "secondary has none b-6 after 6 a-5 after 5 after both")
        << "joins behind a leaf of unit 5 that is not its own command still wait for unit 5's move";
}

TEST_F(implement_test, ReleaseLaterKeepsItsObjectUntilItRuns)
{
    auto kept = std::make_shared<int>(1);
    std::weak_ptr<int> watch = kept;
    std::vector<std::shared_ptr<void>> list{std::make_shared<int>(2), std::make_shared<int>(3)};
    std::weak_ptr<void> in_list = list.front();
    auto wait = implement->primary_container()->push(std::make_shared<timed_t>(log, "wait", 2, implement.get()));
    wait->push(implement->release_later(std::move(kept)));
    wait->push(implement->release_list_later(std::move(list)));
    step();
    EXPECT_FALSE(watch.expired()) << "dropped by the caller but held until the wait is over";
    EXPECT_FALSE(in_list.expired());
    step();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(in_list.expired());
}

TEST_F(implement_test, SoundsAndScriptEventsGoOutWhenTheCommandRuns)
{
    int first = 0, second = 0;
    auto se = implement->play_se("ef098", 0.5f);
    auto quiet = implement->play_se("", 1.0f);
    auto event = implement->queue_script_event(
        "win_event", [&first] { ++first; }, [&second] { ++second; });
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(script_events.empty()) << "nothing happens before the commands run";

    auto& primary = *implement->primary_container();
    primary.push(se)->push(quiet)->push(event);
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef098@0.500000", "@1.000000"}));
    ASSERT_EQ(script_events.size(), 1u);
    EXPECT_EQ(script_events.front().name, "win_event");
    EXPECT_EQ(script_events.front().text, "");
    script_events.front().first();
    script_events.front().second();
    EXPECT_EQ(first + second, 2);

    auto headless = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    headless->primary_container()->push(headless->queue_script_event("kill", nullptr, nullptr));
    EXPECT_TRUE(headless->primary_container()->empty()) << "no battle queue: the event is dropped quietly";
}

TEST_F(implement_test, HoldFastForwardRegistersABlockerUnlessSkippingIsAllowed)
{
    const DWORD saved = app::shell_settings().BtlSkipEnable;
    for (DWORD skip : {0u, 1u}) {
        SCOPED_TRACE(skip ? "skip option on" : "skip option off");
        core::core_t fresh;
        auto local = make_pre_shared<implement_t>(fresh, nullptr, nullptr, nullptr, nullptr);
        app::shell_settings().BtlSkipEnable = skip;
        auto hold = std::make_shared<int>(0);
        local->primary_container()->push(local->hold_fast_forward(hold));
        EXPECT_EQ(fresh.any_fast_forward_hold(), skip == 0);
        hold.reset();
        EXPECT_FALSE(fresh.any_fast_forward_hold()) << "the blocker lasts as long as its object";
    }
    app::shell_settings().BtlSkipEnable = saved;
}

TEST_F(implement_test, ClearOverrunCarryZeroesEveryActor)
{
    add_actor(1);
    add_actor(2);
    implement->actors[1]->overrun_carry = 0.01;
    implement->actors[2]->overrun_carry = 0.02;
    auto clear = implement->clear_overrun_carry();
    EXPECT_EQ(implement->actors[2]->overrun_carry, 0.02);
    implement->primary_container()->push(clear);
    EXPECT_EQ(implement->actors[1]->overrun_carry, 0.0);
    EXPECT_EQ(implement->actors[2]->overrun_carry, 0.0);
}

TEST_F(implement_test, TeardownDropsRunningCommandsWithoutTheirEnd)
{
    add_actor(3);
    auto move = std::make_shared<actor_move_t>(log, "move", 0, implement.get(), 3);
    implement->primary_container()->push(move)->push(logging("never"));
    implement->secondary_container()->push(std::make_shared<timed_t>(log, "wait", 0, implement.get()));
    std::weak_ptr<driver::node_t> watch = move;
    move.reset();
    log.clear();
    implement.reset();
    EXPECT_TRUE(watch.expired()) << "the containers held the running command";
    EXPECT_EQ(joined(), "") << "no end, and the followers never start";
    step();
}

} // namespace
} // namespace halvex::Interface::testing
