#include "app/cursor.h"
#include "graphics/texture/texture.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "scenario_fixture.h"
#include "script/process/save_point.h"
#include "script/stage/layers.h"

#include <cmath>

namespace {

using namespace halvex::script;

POINT centre(int button)
{
    const RECT r = MessageButtonRect(button);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT system_cursor()
{
    POINT p{-1, -1};
    GetCursorPos(&p);
    return p;
}

bool same(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

class ScenarioBarKeys : public scenario_window_fixture {
protected:
    // A typed page waiting for its click, with the bar shown and its buttons ordered by x.
    void page_up()
    {
        enter("keys", "_text(\"abc\") _page(1, 0, false) wait()");
        frame();
        click();
        frames(2);
        ASSERT_TRUE(IsMessageWindowActive());
        const int side = message_bar_side();
        ASSERT_TRUE(side == 1 || side == 2) << "the sample bar is horizontal";
        order.clear();
        for (int i = 0; i < message_button_count; ++i)
            if (MessageButtonRect(i).left < MessageButtonRect(i).right) order.push_back(i);
        std::sort(order.begin(), order.end(), [](int a, int b) { return centre(a).x < centre(b).x; });
        ASSERT_GE(order.size(), 3u);
        halvex::app::cursor_glide.clear();
        button_bar().cursor_move = 0;
    }
    void TearDown() override
    {
        halvex::app::cursor_glide.clear();
        set_scenario_active_window(nullptr);
        scenario_window_fixture::TearDown();
    }
    std::vector<int> order;
};

TEST_F(ScenarioBarKeys, ArrowsWalkTheBarAndWrapByWarping)
{
    page_up();
    halvex::app::shell_settings().CursorAutoMove = 1;
    // Left from the leftmost button wraps to the rightmost, warped although gliding is on.
    scenario_test::mouse = centre(order.front());
    press(DIK_LEFT);
    EXPECT_TRUE(same(system_cursor(), centre(order.back())));
    EXPECT_EQ(button_bar().cursor_move, 1);
    EXPECT_FALSE(halvex::app::cursor_glide.pending());
    // Right from the leftmost glides to its neighbour.
    press(DIK_RIGHT);
    ASSERT_TRUE(halvex::app::cursor_glide.pending());
    EXPECT_EQ(halvex::app::cursor_glide.x, centre(order[1]).x);
    EXPECT_EQ(button_bar().cursor_move, 2);
    // Without gliding every move warps; off the bar an arrow goes to the nearest button.
    halvex::app::shell_settings().CursorAutoMove = 0;
    halvex::app::cursor_glide.clear();
    const RECT last = MessageButtonRect(order.back());
    scenario_test::mouse = {last.right + 40, (last.top + last.bottom) / 2};
    press(DIK_LEFT);
    EXPECT_TRUE(same(system_cursor(), centre(order.back())));
    EXPECT_FALSE(halvex::app::cursor_glide.pending());
    EXPECT_TRUE(AllTextEntriesFired() && scenario().page_click_wait) << "the arrows leave the page alone";
}

TEST_F(ScenarioBarKeys, CancelLeavesTheBarAndADisabledButtonRefuses)
{
    page_up();
    halvex::app::shell_settings().CursorAutoMove = 0;
    POINT anchor;
    EXPECT_FALSE(MessageButtonAnchor({5, 5}, anchor)) << "a point on no button has no anchor";
    const int button = order[1];
    const RECT r = MessageButtonRect(button);
    ASSERT_TRUE(MessageButtonAnchor(centre(button), anchor));
    const LONG step = LONG(24 * canvas_scale());
    EXPECT_EQ(anchor.x, centre(button).x);
    EXPECT_EQ(anchor.y, message_bar_side() == 1 ? r.bottom + step : r.top - step);

    scenario_test::mouse = centre(button);
    scenario_test::sounds.clear();
    press(DIK_BACK);
    EXPECT_TRUE(same(system_cursor(), anchor));
    ASSERT_FALSE(scenario_test::sounds.empty());
    EXPECT_EQ(scenario_test::sounds.front(), "se002");

    // MENU has no system menu to open: Enter over it is refused.
    ASSERT_FALSE(IsMessageButtonAvailable(3));
    scenario_test::mouse = centre(3);
    scenario_test::sounds.clear();
    press(DIK_RETURN);
    ASSERT_FALSE(scenario_test::sounds.empty());
    EXPECT_EQ(scenario_test::sounds.front(), "se003");
}

TEST_F(ScenarioBarKeys, EnterIsIgnoredWhileTheBarIsMostlyHiddenButArrowsStillMove)
{
    page_up();
    halvex::app::shell_settings().CursorAutoMove = 0;
    scenario_test::mouse = centre(1);
    button_bar().show = 0.5; // the auto-hide is off, so nothing grows it back during the press
    halvex::app::shell_settings().MsgBtnAutoHide = 0;
    const bool auto_before = scenario().flags[MsgAutoMode];
    di_application().keyboard_state[DIK_RETURN] = 0x80;
    bool handled = false;
    HandleMessageButtonKeys(handled, scenario_test::mouse, 1.0 / 60.0);
    di_application().keyboard_state[DIK_RETURN] = 0;
    EXPECT_FALSE(handled);
    EXPECT_EQ(scenario().flags[MsgAutoMode], auto_before) << "AUTO was not pressed";
    poll();
    HandleMessageButtonKeys(handled, scenario_test::mouse, 1.0 / 60.0);
    di_application().keyboard_state[DIK_RIGHT] = 0x80;
    HandleMessageButtonKeys(handled, scenario_test::mouse, 1.0 / 60.0);
    di_application().keyboard_state[DIK_RIGHT] = 0;
    EXPECT_EQ(button_bar().cursor_move, 1) << "the arrow moved the cursor";
}

TEST_F(ScenarioBarKeys, AnAdvanceByKeyMovesACursorRestingOnTheBarBesideIt)
{
    page_up();
    const int button = order.front();
    scenario_test::mouse = centre(button);
    POINT anchor;
    ASSERT_TRUE(MessageButtonAnchor(centre(button), anchor));
    press(DIK_NUMPAD2);
    EXPECT_TRUE(same(system_cursor(), anchor));
    EXPECT_FALSE(scenario().page_click_wait) << "the key consumed the page";
}

TEST_F(ScenarioBarKeys, WhileADialogHasTheFocusOnlyTheAlwaysStepsRun)
{
    page_up();
    struct active_t final : active_window_source_t {
        HWND window = reinterpret_cast<HWND>(std::uintptr_t(0x5150)); // a dialog
        HWND active() override { return window; }
    } active;
    set_scenario_active_window(&active);
    scenario().wait_ms = 500;
    scenario().capture = {"NOPE", 0.5, 0.0};
    di_application().keyboard_state[DIK_RETURN] = 0x80;
    frame();
    di_application().keyboard_state[DIK_RETURN] = 0;
    frames(5);
    EXPECT_EQ(scenario().wait_ms, 500u) << "no wait counts down";
    EXPECT_TRUE(scenario().page_click_wait) << "the key did not advance";
    EXPECT_EQ(scenario().capture.interval, 0.0) << "drawing still ran and ended the capture of a missing layer";
    active.window = halvex::app::main_window;
    frames(3);
    EXPECT_LT(scenario().wait_ms, 500u);
}

TEST_F(ScenarioBarKeys, ThePeriodicCaptureRefreshesItsLayerUntilItIsGone)
{
    page_up();
    ASSERT_EQ(CreateLayer("CAP", 0xFF204060, 7, 64, 64), S_OK);
    // The fill is 64 pixels wide; a capture holds the whole back buffer.
    auto width = [] {
        const CLayer* plane = FindLayerPlane("CAP");
        return plane && plane->texture ? plane->texture->surface_width : 0u;
    };
    ASSERT_LT(width(), 1280u);
    scenario().capture = {"CAP", 0.1, 0.0};
    frames(3, 0.02);
    EXPECT_LT(width(), 1280u) << "not yet a whole interval";
    frames(3, 0.02);
    EXPECT_EQ(width(), 1280u) << "captured again";
    const CLayer* second = FindLayerPlane("CAP");
    ASSERT_TRUE(second);
    EXPECT_EQ(FindLayerEntry(second)->priority, 7) << "at the layer's priority";
    EXPECT_NEAR(scenario().capture.elapsed, 0.02, 1e-9) << "whole intervals are taken off";
    ReleaseLayers("CAP");
    frame();
    EXPECT_EQ(scenario().capture.interval, 0.0);
}

TEST(SavePoints, TheBattleStartMarksASavePointAsPagesDo)
{
    struct {
        bool disabled, requested;
        bool pending, request_after;
    } cases[] = {
        {false, false, true, true},
        {true, false, false, false},
        {true, true, true, false}, // asked for before save points were disabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "disabled " << c.disabled << " requested " << c.requested);
        scenario().flags[DisableSavePoint] = c.disabled;
        snapshot_state().pending = false;
        snapshot_state().request = c.requested;
        NotifyBattleInitialized();
        EXPECT_EQ(snapshot_state().pending, c.pending);
        EXPECT_EQ(snapshot_state().request, c.request_after);
    }
    scenario() = {};
    snapshot_state().pending = snapshot_state().request = false;
}

TEST_F(ScenarioBarKeys, ANewScenarioStartsTheBarAsTheProgramDid)
{
    page_up();
    auto& bar = button_bar();
    // What an earlier scene can leave: buttons disabled, one hovered, SKIP latched, a press
    // under way, the bar half hidden.
    bar.enabled[3] = bar.enabled[7] = false;
    bar.enabled[6] = true;
    bar.states[0] = 3;
    bar.states[5] = 1;
    bar.pressed = 2;
    bar.show = 0.5;
    ResetScenario(true);
    const button_bar_t fresh;
    for (int i = 0; i < message_button_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.sprites[i], nullptr) << "the buttons are made again with the next window";
        EXPECT_EQ(bar.enabled[i], fresh.enabled[i]);
        EXPECT_EQ(bar.states[i], 0) << "neither hovered nor latched";
    }
    EXPECT_EQ(bar.pressed, message_button_count) << "no press carries over";
    EXPECT_EQ(bar.show, fresh.show);
    EXPECT_EQ(bar.cursor_move, 0);
}

} // namespace
