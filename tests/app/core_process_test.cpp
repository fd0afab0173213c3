#include "app/core_process.h"
#include "app/main_window.h"

#include <gtest/gtest.h>

using namespace halvex;

namespace {
struct advancing_step_counter : advancer::node_t {
    int steps = 0;
    void advance(const advancer::input_gate_t& gate) override
    {
        if (gate.advancing) ++steps;
    }
};
} // namespace

TEST(CoreProcess, TheSteppingBodyIsBuiltHiddenOnTopAndRunsOnlyOnceStarted)
{
    auto script = new CProcess("Script");
    process::stepping::process_t<core::core_t> battle("Battle");
    auto core = std::make_shared<core::core_t>();
    auto counter = std::make_shared<advancing_step_counter>();
    core->advancers.add(counter);

    EXPECT_EQ(start_stepping_process(battle, [&] { return core; }), 1);
    EXPECT_EQ(start_stepping_process(battle, [&] { return core; }), -1) << "a body already exists";
    ASSERT_NE(battle.body, nullptr);
    EXPECT_EQ(top_process(), battle.body);
    EXPECT_EQ(battle.body->active, 0);
    EXPECT_EQ(battle.body->visible, 0);
    EXPECT_EQ(process::process_advancer_stack().back(), core.get());

    EXPECT_EQ(battle.system(), core);
    battle.run();
    EXPECT_TRUE(battle.started);
    battle.body->Update(3 * core::core_t::sub_step_seconds);
    EXPECT_EQ(counter->steps, 3);

    battle.release();
    EXPECT_EQ(battle.body, nullptr);
    EXPECT_FALSE(battle.started);
    EXPECT_TRUE(process::process_advancer_stack().empty());
    EXPECT_EQ(top_process(), script);
    script->Release();
}

TEST(CoreProcess, OneImmediateBodyAtATimeAndSettingsClosedReachesItsCore)
{
    auto core = std::make_shared<core::core_t>();
    int notices = 0;
    auto token = core->settings_changed_subscribe([&] { ++notices; });
    EXPECT_EQ(start_immediate_process([&] { return core; }), 1);
    EXPECT_EQ(start_immediate_process([&] { return core; }), -1);
    auto* body = process::immediate::registered_body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, "Camp");
    CProcess system_menu("SystemMenu"); // on top while the settings dialog closes
    app::main_window_proc(nullptr, app::settings_closed_message, 0, 0);
    EXPECT_EQ(notices, 1) << "the camp core hears 1046 under the system menu";

    {
        process::immediate::process_t<core::core_t> camp;
        EXPECT_EQ(camp.system(), core);
        EXPECT_EQ(body->ref_count, 2);
    }
    EXPECT_EQ(body->ref_count, 1) << "dropping the wrapper drops its reference";
    release_immediate_process();
    EXPECT_EQ(process::immediate::registered_body(), nullptr);
    EXPECT_EQ(start_immediate_process([&] { return core; }), 1) << "a new body after the release";
    release_immediate_process();
}

TEST(CoreProcess, TheFrameRecordSuspendsAHaltedProcessAndMarksTheTop)
{
    CProcess below("Script");
    CProcess top("Camp");
    auto f = process::common::make_frame_context(&below, 0.1);
    EXPECT_FALSE(f.on_top);
    EXPECT_TRUE(process::common::make_frame_context(&top, 0.1).on_top);
    top.activity_state = -1;
    EXPECT_TRUE(process::common::make_frame_context(&top, 0.1).halted);
}

namespace {
// Counts its draws.
struct draw_counter : draw::node_t {
    int draws = 0;
    void draw(draw::state_t&) override { ++draws; }
};
// Draws the process on top as its backdrop before itself, as the scenario does.
struct scenario_like : CProcess {
    scenario_like() : CProcess("Script") {}
    bool Draw() override
    {
        ++draws;
        if (CProcess* top = top_process(); top && top != this) top->Draw();
        return true;
    }
    int draws = 0;
};
} // namespace

TEST(CoreProcess, ACoreInDrawModeDrawsOverTheProcessBeneathOnceAndWithoutLooping)
{
    auto* script = new scenario_like;
    auto core = std::make_shared<core::core_t>();
    auto counter = std::make_shared<draw_counter>();
    core->draws.add(counter);
    ASSERT_EQ(start_immediate_process([&] { return core; }), 1);
    auto* body = process::immediate::registered_body();
    ASSERT_NE(body, nullptr);

    body->Draw();
    EXPECT_EQ(script->draws, 0) << "without draw mode only the top process draws";
    EXPECT_EQ(counter->draws, 1);

    core->draw_mode = 1;
    body->Draw();
    EXPECT_EQ(script->draws, 1) << "the process beneath draws first";
    EXPECT_EQ(counter->draws, 2) << "its backdrop call into the top process draws nothing more";

    script->visible = 0;
    body->Draw();
    EXPECT_EQ(script->draws, 1) << "a hidden process beneath is left out";
    EXPECT_EQ(counter->draws, 3);
    release_immediate_process();
    script->Release();
}

TEST(CoreProcess, ACoreInDrawModeOverAnotherCoreDrawsThatCoreBeneathIt)
{
    // The dungeon's body lies under the camp: both are cores, and the camp's frame shows the
    // floor beneath its menus.
    auto floor = std::make_shared<core::core_t>();
    auto floor_draws = std::make_shared<draw_counter>();
    floor->draws.add(floor_draws);
    auto* dungeon = new process::common::process_t::body_t("Battle", floor);

    auto camp = std::make_shared<core::core_t>();
    auto camp_draws = std::make_shared<draw_counter>();
    camp->draws.add(camp_draws);
    camp->draw_mode = 1;
    ASSERT_EQ(start_immediate_process([&] { return camp; }), 1);
    process::immediate::registered_body()->Draw();
    EXPECT_EQ(floor_draws->draws, 1) << "the core beneath draws first";
    EXPECT_EQ(camp_draws->draws, 1);
    release_immediate_process();
    dungeon->Release();
}
