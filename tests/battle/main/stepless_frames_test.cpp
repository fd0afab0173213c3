// The dungeon's keys as a window or a played log hands them over: events into the input layer,
// one poll a frame, and the battle core's sub-steps at their own rate, none in some frames. A function
// key tapped within a frame without a step still opens its box once, at the next step.
#include "battle/data/indexed_variables.h"
#include "battle/main/main_node.h"
#include "graphics/input/di_application.h"
#include "graphics/input/frame_input_source.h"
#include "main_fixture.h"
#include "platform/input/input_events.h"
#include "released_input.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace halvex::battle;

namespace {

// An event in the words of an input log, handed over as a played log hands it.
void play(const char* words)
{
    platform::input::input_event_t event;
    std::string error;
    ASSERT_TRUE(platform::input::parse_input_event(words, event, error)) << error;
    platform::input::push_input_event(event);
}

} // namespace

class stepless_frames_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        platform::input::reset();
        release_all_input();
        player = player_at_turn();
        install_main_maker();
        battle->start_main_loop(player);
        node = std::static_pointer_cast<main_node_t>(battle->main.lock());
        ASSERT_TRUE(node);
    }
    void TearDown() override
    {
        platform::input::reset();
        release_all_input();
        if (node && node->attached()) node->kill();
        node.reset();
        main_fixture::TearDown();
    }
    // One frame as the shell runs it: the input poll and the frame's input record (the wheel's
    // notches), then the battle core with the time of one sub-step or of none.
    void frame(bool with_step)
    {
        DI_PollInput();
        halvex::core::frame_context_t f;
        f.elapsed = with_step ? halvex::core::core_t::sub_step_seconds : 0.0;
        halvex::input_info::update_shell_frame_input(f.elapsed);
        f.input = &halvex::input_info::shell_frame_input_record();
        battle->update(f);
    }
    // F2 goes down in a frame without a step, and up within it (a tap) or after the steps.
    void press_the_guide_key(bool tap)
    {
        play("key down F2");
        if (tap) play("key up F2");
        frame(false);
        EXPECT_TRUE(node->blocking_nodes.empty()) << "no step ran";
        frame(true);
        EXPECT_EQ(node->blocking_nodes.size(), 1u) << "the next step opened the guide";
        frame(false);
        frame(true);
        frame(true);
        play("key up F2");
        frame(true);
        EXPECT_EQ(node->blocking_nodes.size(), 1u) << "once";
    }

    std::shared_ptr<units::unit_t> player;
    std::shared_ptr<main_node_t> node;
};

TEST_F(stepless_frames_test, AGuideKeyTappedInAFrameWithoutAStepOpensTheGuideOnceAtTheNextStep)
{
    press_the_guide_key(true);
}

TEST_F(stepless_frames_test, AGuideKeyPressedInAFrameWithoutAStepAndHeldOpensTheGuideOnce)
{
    press_the_guide_key(false);
}

// The mouse's ways to the log history and the radar map, as the window hands them over: the
// wheel turned away opens the history on its newest line (toward the user, one line up from
// it), a right click closes it; the middle button steps the radar's mode forward, as End does.
TEST_F(stepless_frames_test, TheWheelOpensTheLogHistoryAndTheMiddleButtonStepsTheRadarMap)
{
    auto& secondary = battle->interface->secondary_container;
    for (int i = 0; i < 3; ++i)
        frame(true);
    ASSERT_TRUE(node->player_turn);
    for (const int notches : {1, -1}) {
        SCOPED_TRACE(notches);
        secondary.clear();
        play(("wheel " + std::to_string(notches)).c_str());
        frame(true);
        const auto logs = halvex::Interface::args_of<&halvex::Interface::interface_t::stand_in_log>(secondary);
        EXPECT_EQ(logs, (std::vector<std::tuple<std::int32_t>>{{-notches}}));
        EXPECT_TRUE(node->is_busy()) << "the history holds the input";
        play("mouse down right");
        frame(true);
        play("mouse up right");
        frame(true);
        EXPECT_FALSE(node->is_busy()) << "a right click closed it";
    }

    halvex::data::set_signed_variable(5, 1);
    for (const std::int32_t mode : {2, 3, 1}) {
        SCOPED_TRACE(mode);
        secondary.clear();
        play("mouse down middle");
        frame(true);
        play("mouse up middle");
        frame(true);
        EXPECT_EQ(halvex::data::signed_variable_at(5), mode);
        EXPECT_EQ(halvex::Interface::args_of<&halvex::Interface::interface_t::make_radar>(secondary),
                  (std::vector<std::tuple<std::int32_t>>{{mode}}));
        for (int i = 0; i < 3; ++i)
            frame(true);
    }
    halvex::data::set_signed_variable(5, 0);
}
