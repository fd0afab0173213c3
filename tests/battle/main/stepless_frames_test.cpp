// The dungeon's keys as a window or a played log hands them over: events into the input layer,
// one poll a frame, and the battle core's sub-steps at their own rate, none in some frames. A function
// key tapped within a frame without a step still opens its box once, at the next step.
#include "battle/main/main_node.h"
#include "graphics/input/di_application.h"
#include "main_fixture.h"
#include "platform/input/input_events.h"
#include "released_input.h"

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
    // One frame as the shell runs it: the input poll, then the battle core with the time of
    // one sub-step or of none.
    void frame(bool with_step)
    {
        DI_PollInput();
        halvex::core::frame_context_t f;
        f.elapsed = with_step ? halvex::core::core_t::sub_step_seconds : 0.0;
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
