// The click wait fed through the input layer: the confirm and cancel inputs with their sounds,
// the input block after an answer, a refusing filter and the time limit.
#include "box_input.h"

#include <memory>

namespace halvex::Interface {
namespace {

class click_wait_fixture : public testing::box_input_fixture {
protected:
    std::shared_ptr<click_wait_t> start(click_wait_t::filter_t filter = {},
                                        double time_limit = std::numeric_limits<double>::max())
    {
        std::weak_ptr<click_wait_t> made = make_click_wait(
            &core, [this] { ++ended; }, std::move(filter), time_limit);
        return made.lock();
    }
    int ended = 0;
};

TEST_F(click_wait_fixture, a_confirm_on_the_first_frame_ends_it_and_blocks_input_for_a_quarter_second)
{
    std::weak_ptr<click_wait_t> wait = start();
    ASSERT_FALSE(wait.expired()) << "the core holds the wait";
    auto probe = std::make_shared<testing::input_probe_t>();
    core.inputters.add(probe);

    frame({"key down Return"});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(played(), std::vector<std::string>{"se001"});
    EXPECT_TRUE(wait.expired()) << "kept to the end of the frame, then let go";
    EXPECT_EQ(probe->heard, 0) << "the confirm is taken";
    EXPECT_TRUE(core.input_blocked());

    frame({"key up Return"});
    frame({"key down Return"});
    EXPECT_EQ(probe->heard, 0) << "a second Enter within the quarter second reaches no input node";
    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_FALSE(core.input_blocked());
    EXPECT_GT(probe->heard, 0) << "input flows again after the block";
    EXPECT_EQ(ended, 1);
}

TEST_F(click_wait_fixture, each_confirm_and_cancel_input_ends_it_with_its_sound)
{
    struct {
        const char* down;
        const char* up;
        const char* sound;
    } cases[] = {
        {"key down Return", "key up Return", "se001"},
        {"key down Keypad Enter", "key up Keypad Enter", "se001"},
        {"mouse down left", "mouse up left", "se001"},
        {"pad 0 down a", "pad 0 up a", "se001"},
        {"pad 0 down y", "pad 0 up y", "se001"},
        {"key down Escape", "key up Escape", "se002"},
        {"key down Backspace", "key up Backspace", "se002"},
        {"key down Space", "key up Space", "se002"},
        {"mouse down right", "mouse up right", "se002"},
        {"pad 0 down b", "pad 0 up b", "se002"},
        {"pad 0 down x", "pad 0 up x", "se002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.down);
        core::core_t fresh;
        played().clear();
        ended = 0;
        std::weak_ptr<click_wait_t> wait = make_click_wait(&fresh, [this] { ++ended; });
        feed({c.down});
        fresh.update(one_step());
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(played(), std::vector<std::string>{c.sound});
        EXPECT_TRUE(wait.expired());
        feed({c.up});
    }
}

TEST_F(click_wait_fixture, a_held_key_does_not_count_only_a_new_press_does)
{
    frame({"key down Return"});
    std::weak_ptr<click_wait_t> wait = start();
    frame();
    frame({"key down Y"});
    EXPECT_FALSE(wait.expired()) << "Return held from before and an unrelated key";
    EXPECT_EQ(ended, 0);
    frame({"key up Return"});
    frame({"key down Return"});
    EXPECT_EQ(ended, 1);
}

TEST_F(click_wait_fixture, a_refusing_filter_ends_it_without_the_callback_or_a_sound)
{
    int seen = 0;
    std::weak_ptr<click_wait_t> wait = start([&seen](inputter::state_t&) { return ++seen < 3; });
    frame();
    frame();
    EXPECT_FALSE(wait.expired()) << "the filter let two inputs through";
    frame({"key down Return"});
    EXPECT_EQ(seen, 3) << "the filter sees the input before the keys are read";
    EXPECT_TRUE(wait.expired());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(played().empty());
    EXPECT_FALSE(core.input_blocked());
}

TEST_F(click_wait_fixture, the_time_limit_runs_down_while_advancing_and_ends_it_while_playing)
{
    std::weak_ptr<click_wait_t> wait = start({}, 0.05);
    auto held = wait.lock();
    advancer::input_gate_t gate;
    gate.dt = 0.1;
    gate.advancing = false;
    core.advancers.advance_all(gate);
    EXPECT_EQ(held->time_left, 0.05) << "no time passes while the frame does not advance";
    gate.advancing = true;
    gate.playing = false;
    core.advancers.advance_all(gate);
    EXPECT_LT(held->time_left, 0.0);
    EXPECT_TRUE(held->attached()) << "run out, but a frame that does not play does not end it";
    EXPECT_EQ(ended, 0);
    gate.dt = 0.0;
    gate.playing = true;
    core.advancers.advance_all(gate);
    EXPECT_FALSE(held->attached());
    EXPECT_EQ(ended, 1) << "a time-out runs the callback";
    EXPECT_TRUE(played().empty()) << "silently";
}

TEST_F(click_wait_fixture, a_core_that_goes_first_runs_no_callback)
{
    auto gone = std::make_unique<core::core_t>();
    std::weak_ptr<click_wait_t> wait = make_click_wait(gone.get(), [this] { ++ended; });
    gone.reset();
    EXPECT_TRUE(wait.expired());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(played().empty());
}

} // namespace
} // namespace halvex::Interface
