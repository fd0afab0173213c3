// The layer in the shell's frame slots: the draw slot advances the root's frame numbers, the
// balloon reset clears every balloon's drawn flag.
#include "app/hooks.h"
#include "menu/balloon/balloon.h"
#include "menu/shell_hooks.h"
#include "menu_fixture.h"

namespace {

class MenuShellHooks : public menu_test::MenuLayerTest {
protected:
    void SetUp() override
    {
        MenuLayerTest::SetUp();
        halvex::app::clear_frame_hooks();
        halvex::menu::register_with_shell();
    }
    void TearDown() override
    {
        halvex::app::clear_frame_hooks();
        MenuLayerTest::TearDown();
    }
};

TEST_F(MenuShellHooks, FramesAdvanceTheDrawNumbersAndResetBalloons)
{
    using halvex::app::frame_slot;
    const halvex::app::frame_args_t args{1.0 / 60, 1.0 / 60, 1};
    auto w = menu_test::make_probe("menu");
    const std::uint32_t current = root().current_draw_frame;
    EXPECT_TRUE(halvex::app::run_frame_slot(frame_slot::widgets_update, args));
    EXPECT_TRUE(halvex::app::run_frame_slot(frame_slot::widgets_draw, args));
    EXPECT_EQ(w->colour_draws, 1);
    EXPECT_EQ(w->drawn_frame, current);
    EXPECT_EQ(root().last_draw_frame, current);
    EXPECT_EQ(root().current_draw_frame, current + 1);

    CBalloon balloon;
    balloon.flags = CBalloon::flag_drawn | CBalloon::flag_hidden;
    EXPECT_TRUE(halvex::app::run_frame_slot(frame_slot::balloons_reset, args));
    EXPECT_EQ(balloon.flags, CBalloon::flag_hidden);
}

TEST(MenuDrawFrames, TheFrameNumberSkipsZeroWhenItWraps)
{
    menu2::CWidgets& root = widget_root();
    const std::uint32_t saved = root.current_draw_frame;
    root.current_draw_frame = 0xFFFFFFFF;
    root.AdvanceDrawFrame();
    EXPECT_EQ(root.last_draw_frame, 0xFFFFFFFFu);
    EXPECT_EQ(root.current_draw_frame, 1u);
    root.current_draw_frame = saved;
}

} // namespace
