// Scripted input frames through the widget layer: presses, repeats, releases, cancelling
// pairs, keys held across a reset, stick sectors, wheel steps, pointer events, dispatch and the
// pointer picture.
#include "app/settings.h"
#include "menu_fixture.h"

#include <climits>

namespace {

using menu_test::make_probe;
using menu_test::probe_widget_t;
using menu_test::scripted;
using namespace menu2;

class MenuInput : public menu_test::MenuLayerTest {
protected:
    // A widget drawn once, so that the next update gives it input; pointer events dropped.
    std::shared_ptr<probe_widget_t> ready_widget(const std::string& name = "menu")
    {
        auto w = make_probe(name);
        frame();
        frame();
        w->events.clear();
        w->seen_flags.clear();
        return w;
    }
    // The widget's events of the last frame other than pointer moves, as (id, kind bits).
    static std::vector<std::pair<int, std::uint32_t>> keys_of(probe_widget_t& w)
    {
        std::vector<std::pair<int, std::uint32_t>> out;
        for (const SInputEvent& e : w.events)
            if (e.id != INPUT_POINTER_MOVED) out.emplace_back(e.id, e.flags & EVENT_KIND_MASK);
        w.events.clear();
        return out;
    }
    using Keys = std::vector<std::pair<int, std::uint32_t>>;
};

TEST_F(MenuInput, AHeldKeyPressesRepeatsOnScheduleAndReleases)
{
    auto w = ready_widget();
    key(DIK_UP, true);
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_UP, EVENT_PRESSED}}));
    scripted().now += 0.4;
    frame();
    EXPECT_EQ(keys_of(*w), Keys{}) << "the first repeat waits the repeat delay (0.5 s)";
    scripted().now += 0.1;
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_UP, EVENT_KIND_MASK}}));
    EXPECT_DOUBLE_EQ(root().next_repeat[INPUT_UP], 100.6);
    // A late frame: one repeat, and the next one half-way between the old schedule and now,
    // plus the interval.
    scripted().now = 101.0;
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_UP, EVENT_KIND_MASK}}));
    EXPECT_NEAR(root().next_repeat[INPUT_UP], 100.6 + 0.1 + 0.2, 1e-9);
    key(DIK_UP, false);
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_UP, 0u}}));
}

TEST_F(MenuInput, KeysMapToTheirIdsAndOpposingPairsCancel)
{
    auto w = ready_widget();
    const struct {
        const char* name;
        std::vector<int> keys;
        Keys expected;
    } cases[] = {
        {"up and down together", {DIK_UP, DIK_DOWN}, {}},
        {"left and right together", {DIK_LEFT, DIK_NUMPAD6}, {}},
        {"decide and cancel together", {DIK_RETURN, DIK_ESCAPE}, {}},
        {"page up", {DIK_PRIOR}, {{INPUT_PAGE_UP, EVENT_PRESSED}}},
        {"page left", {DIK_LSHIFT, DIK_PRIOR}, {{INPUT_PAGE_LEFT, EVENT_PRESSED}}},
        {"page right", {DIK_RSHIFT, DIK_NEXT}, {{INPUT_PAGE_RIGHT, EVENT_PRESSED}}},
        {"next menu", {DIK_TAB}, {{INPUT_NEXT_MENU, EVENT_PRESSED}}},
        {"previous menu", {DIK_LSHIFT, DIK_TAB}, {{INPUT_PREVIOUS_MENU, EVENT_PRESSED}}},
        {"first row", {DIK_HOME}, {{INPUT_FIRST_ROW, EVENT_PRESSED}}},
        {"last column", {DIK_LSHIFT, DIK_END}, {{INPUT_LAST_COLUMN, EVENT_PRESSED}}},
        {"cancel by space", {DIK_SPACE}, {{INPUT_CANCEL, EVENT_PRESSED}}},
        {"decide by keypad enter", {DIK_NUMPADENTER}, {{INPUT_DECIDE, EVENT_PRESSED}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k : c.keys)
            key(k, true);
        frame();
        EXPECT_EQ(keys_of(*w), c.expected);
        for (int k : c.keys)
            key(k, false);
        frame();
        w->events.clear();
    }
}

TEST_F(MenuInput, PadButtonsAndMouseButtonsCount)
{
    auto w = ready_widget();
    const struct {
        const char* name;
        BYTE* byte;
        int id;
    } cases[] = {
        {"pad A decides", &di().pad_state.state.rgbButtons[0], INPUT_DECIDE},
        {"pad Y decides", &di().pad_state.state.rgbButtons[3], INPUT_DECIDE},
        {"pad B cancels", &di().pad_state.state.rgbButtons[1], INPUT_CANCEL},
        {"pad LB pages up", &di().pad_state.state.rgbButtons[4], INPUT_PAGE_UP},
        {"pad Start is next menu", &di().pad_state.state.rgbButtons[7], INPUT_NEXT_MENU},
        {"mouse button 3 pages down", &di().mouse_state.buttons[3], INPUT_PAGE_DOWN},
        {"right button", &di().mouse_state.buttons[1], INPUT_RIGHT_CLICK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *c.byte = 0x80;
        frame();
        EXPECT_EQ(keys_of(*w), (Keys{{c.id, EVENT_PRESSED}}));
        *c.byte = 0;
        frame();
        w->events.clear();
    }
}

TEST_F(MenuInput, AKeyHeldWhileTheMenusAppearDoesNothingUntilReleased)
{
    key(DIK_RETURN, true);
    frame(); // no widgets: the input is reset
    auto w = ready_widget();
    frame();
    EXPECT_EQ(keys_of(*w), Keys{});
    key(DIK_RETURN, false);
    frame();
    EXPECT_EQ(keys_of(*w), Keys{}) << "never seen pressed: no release either";
    key(DIK_RETURN, true);
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_DECIDE, EVENT_PRESSED}}));
    key(DIK_RETURN, false);
}

TEST_F(MenuInput, TheStickFallsIntoQuarterSectors)
{
    const struct {
        long x, y;
        int expected;
    } cases[] = {
        {500, 500, INPUT_DOWN},   // exactly 45°: down, not right
        {-500, 500, INPUT_LEFT},  // 135°
        {-500, -500, INPUT_UP},   // 225°
        {500, -500, INPUT_RIGHT}, // 315°
        {0, 500, INPUT_DOWN},     {0, -500, INPUT_UP}, {500, 0, INPUT_RIGHT},
        {-500, 0, INPUT_LEFT},    {245, 0, 0}, // 0.49: not deflected
        {250, 0, INPUT_RIGHT},                 // 0.5 is enough
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(StickDirection(c.x, c.y, -500, 500), c.expected);
    }
    auto w = ready_widget();
    di().pad_state.stick_x = -500;
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_LEFT, EVENT_PRESSED}}));
    di().pad_state.stick_x = 0;
}

TEST_F(MenuInput, TheWheelStepsOncePerNotch)
{
    auto w = ready_widget();
    di().mouse_state.wheel = 240; // two notches forward in one frame
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_WHEEL_FORWARD, EVENT_PRESSED}, {INPUT_WHEEL_FORWARD, 0u}}));
    EXPECT_EQ(root().wheel_accumulator, -59);
    di().mouse_state.wheel = -120;
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_WHEEL_BACKWARD, EVENT_PRESSED}, {INPUT_WHEEL_BACKWARD, 0u}}));
    EXPECT_EQ(root().wheel_accumulator, 59);
    di().mouse_state.wheel = 2; // after a backward step any forward motion above 1 steps
    frame();
    EXPECT_EQ(keys_of(*w), (Keys{{INPUT_WHEEL_FORWARD, EVENT_PRESSED}, {INPUT_WHEEL_FORWARD, 0u}}));
    halvex::app::shell_settings().WheelEnable = 0;
    di().mouse_state.wheel = -240;
    frame();
    EXPECT_EQ(keys_of(*w), Keys{}) << "WheelEnable 0";
    di().mouse_state.wheel = 0;
}

TEST_F(MenuInput, PointerMovesAreSentOnChangeAndOnceAfterAReset)
{
    auto w = ready_widget();
    frame();
    EXPECT_TRUE(w->events.empty()) << "a pointer that did not move sends nothing";
    root().ResetInput();
    frame();
    ASSERT_EQ(w->events.size(), 1u) << "the reset sends a synthetic move on the next update";
    EXPECT_NE(w->events[0].flags & EVENT_SYNTHETIC, 0u);
    EXPECT_EQ(w->events[0].x, 10);
    w->events.clear();
    scripted().pointer = POINT{30, 40};
    frame();
    ASSERT_EQ(w->events.size(), 1u);
    EXPECT_EQ(w->events[0].id, INPUT_POINTER_MOVED);
    EXPECT_EQ(w->events[0].flags & EVENT_SYNTHETIC, 0u);
    EXPECT_EQ(w->events[0].x, 30);
    EXPECT_EQ(w->events[0].y, 40);
    scripted().window_active = false;
    frame();
    frame();
    ASSERT_EQ(w->events.size(), 2u) << "one move to (INT_MIN, INT_MIN) when the window is left";
    EXPECT_EQ(w->events[1].x, INT_MIN);
    EXPECT_EQ(w->events[1].y, INT_MIN);
}

TEST_F(MenuInput, DispatchStopsAtAConsumingWidgetAndOnlyReachesTheFrontGroup)
{
    auto behind = make_probe("behind");
    auto second = make_probe("second");
    auto first = make_probe("first");
    root().BringToFront(second.get());
    root().JoinGroup(first.get(), second.get());
    first->Focus();
    frame();
    frame();
    for (auto* w : {behind.get(), second.get(), first.get()})
        w->events.clear(), w->seen_flags.clear();
    key(DIK_RETURN, true);
    frame();
    ASSERT_EQ(keys_of(*first).size(), 1u);
    ASSERT_EQ(keys_of(*second).size(), 1u);
    EXPECT_EQ(second->seen_flags.back(), HANDLE_NOT_FIRST) << "a widget after the first sees 0x4";
    EXPECT_TRUE(keys_of(*behind).empty()) << "another group gets nothing";
    key(DIK_RETURN, false);
    frame();
    first->events.clear();
    second->events.clear();
    first->answer = [](const SInputEvent& e, std::uint32_t f) {
        return e.id == INPUT_DECIDE ? f | HANDLE_CONSUMED : f;
    };
    key(DIK_RETURN, true);
    frame();
    EXPECT_EQ(keys_of(*first).size(), 1u);
    EXPECT_TRUE(keys_of(*second).empty()) << "consumed by the first";
    key(DIK_RETURN, false);
}

TEST_F(MenuInput, TheWidgetUnderThePointerOwnsThePointerPicture)
{
    auto w = ready_widget();
    std::vector<bool> calls;
    bool handled = false;
    w->change_mouse_cursor = [&](bool over) {
        calls.push_back(over);
        return handled;
    };
    bool over = true;
    w->answer = [&](const SInputEvent&, std::uint32_t f) { return over ? f | HANDLE_POINTER_OVER : f; };
    scripted().cursor_kinds.clear();
    scripted().pointer = POINT{50, 50};
    frame();
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(scripted().cursor_kinds, std::vector<int>{2}) << "the callback declined: the layer's kind 2";
    EXPECT_EQ(root().pointer_owner.lock().get(), w.get());
    handled = true;
    frame(); // no event this frame: the owner is asked again
    EXPECT_EQ(calls, (std::vector<bool>{true, true}));
    EXPECT_EQ(scripted().cursor_kinds.size(), 1u);
    over = false;
    scripted().pointer = POINT{500, 500};
    frame();
    EXPECT_EQ(calls.back(), false) << "the owner is told the pointer left";
    EXPECT_EQ(scripted().cursor_kinds.size(), 1u) << "it restored the picture itself";
    handled = false;
    frame();
    EXPECT_EQ(scripted().cursor_kinds.back(), 1) << "nothing under the pointer";
}

TEST_F(MenuInput, ANewWidgetMovesThePointerOnceDrawn)
{
    auto w = make_probe("menu");
    menu2::UpdateWidgets(0.016);
    EXPECT_TRUE(w->warps.empty()) << "a request waits until a widget has been drawn";
    frame();
    frame();
    ASSERT_EQ(w->warps.size(), 1u);
    EXPECT_EQ(root().mouse_move_countdown, 0);
    w->RequestMouseMove();
    w->mouse_move_request = 2;
    frame();
    ASSERT_EQ(w->warps.size(), 2u);
    EXPECT_TRUE(w->warps[1].first) << "request 2 asks for an immediate move";
    EXPECT_EQ(w->mouse_move_request, 0) << "requests are cleared once the offer lapses";
}

TEST_F(MenuInput, WithoutAnInputLayerNothingIsQueued)
{
    scripted().has_layer = false;
    auto w = make_probe("menu");
    frame();
    frame();
    EXPECT_TRUE(w->events.empty());
}

} // namespace
