// The title's keyboard cursor (targets, neighbours, keys) and its input pump (the stick's
// repeat, the wheel, pad and mouse buttons, the skip speed and the input lock).
#include "title_fixture.h"

namespace {

using namespace halvex::system;
using title_test::cell;

class TitleCursor : public TitleFixture {
protected:
    // The key-down codes the pump posted.
    std::vector<WPARAM> posted_keys()
    {
        std::vector<WPARAM> keys;
        for (const MSG& m : drain())
            if (m.message == WM_KEYDOWN) keys.push_back(m.wParam);
        return keys;
    }
    std::vector<UINT> posted_messages()
    {
        std::vector<UINT> out;
        for (const MSG& m : drain())
            out.push_back(m.message);
        return out;
    }
};

TEST_F(TitleCursor, NeighboursFollowOverlapThenNearnessAndALoneTargetIsItsOwn)
{
    // A row of two whose vertical extents touch at one pixel, and one below the first.
    auto a = cell(1, 100, 100, 1), b = cell(2, 300, 140, 2), c = cell(3, 100, 300, 3), d = cell(4, 0, 0);
    open_title({a, b, c, d});
    const auto& t = state().cursor.targets;
    ASSERT_EQ(t.size(), 3u) << "an item without a left result is no target";
    const struct {
        int target;
        std::int32_t left, up, right, down;
    } cases[] = {{0, 0, 0, 1, 2}, {1, 0, 0, 1, 2}, {2, 2, 0, 1, 2}};
    for (const auto& e : cases) {
        SCOPED_TRACE("target " + std::to_string(e.target));
        const auto& n = t[std::size_t(e.target)].neighbours;
        EXPECT_EQ(n[0], e.left);
        EXPECT_EQ(n[1], e.up);
        EXPECT_EQ(n[2], e.right);
        EXPECT_EQ(n[3], e.down);
    }
    EXPECT_EQ(state().cursor.NeighbourOverlapping(2, 2), SCursorTarget::unset) << "c overlaps nothing to its right";
    EXPECT_EQ(state().cursor.NeighbourNearest(2, 2), 1);

    open_title({cell(1, 100, 100, 1)});
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(state().cursor.targets[0].neighbours[j], 0);
    point_at(150, 110);
    EXPECT_TRUE(state().cursor.OnKey(nullptr, pointer(), 39));
    EXPECT_EQ(pointer().x, 150);
    EXPECT_EQ(pointer().y, 139) << "the anchor is one pixel above the bottom";
}

TEST_F(TitleCursor, KeysClickJumpOrDoNothingWithoutTargets)
{
    open_title({cell(1, 0, 0)});
    for (int key : {37, 13, 27})
        EXPECT_FALSE(state().cursor.OnKey(nullptr, {0, 0}, key)) << key;
    EXPECT_TRUE(drain().empty());

    open_title({cell(1, 100, 100, 1), cell(2, 300, 100, 1002), cell(3, 500, 100, 1001)});
    const struct {
        int key;
        std::vector<UINT> messages;
    } cases[] = {
        {13, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {27, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {34, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {33, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {65, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(state().cursor.OnKey(nullptr, {0, 0}, c.key), !c.messages.empty());
        EXPECT_EQ(posted_messages(), c.messages);
    }
    state().cursor.OnKey(nullptr, {0, 0}, 34);
    EXPECT_EQ(pointer().x, 350) << "Page Down jumps to the item of result 1002";

    // Off every item: the nearest item that way, else the nearest at all.
    EXPECT_TRUE(state().cursor.OnKey(nullptr, {420, 20}, 39));
    EXPECT_EQ(pointer().x, 550);
    EXPECT_TRUE(state().cursor.OnKey(nullptr, {420, 400}, 40));
    EXPECT_EQ(pointer().x, 350) << "nothing lies below: the nearest item";
}

TEST_F(TitleCursor, TheStickStepsAtOnceThenAfterTheFirstDelayThenEveryRepeat)
{
    auto& di = di_application();
    di.pad_state.stick_x = 500;
    std::vector<int> steps;
    di.repeat = {0.5, 0.25};
    for (int i = 0; i < 10; ++i)
        steps.push_back(title_stick_repeat(0.125).horizontal);
    // Delays 0.5 s first and 0.25 s repeat, polled every 0.125 s.
    EXPECT_EQ(steps, (std::vector<int>{1, 0, 0, 0, 1, 0, 1, 0, 1, 0}));
    di.pad_state.stick_x = 100;
    title_stick_repeat(0.125);
    title_stick_repeat(0.125);
    di.pad_state.stick_x = -450;
    EXPECT_EQ(title_stick_repeat(0.125).horizontal, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(title_stick_repeat(0.125).horizontal, 0) << "back from the dead zone: the first delay again";
    EXPECT_EQ(title_stick_repeat(0.125).horizontal, -1);

    title_reset_stick();
    di.pad_state.stick_x = 460;
    di.pad_state.stick_y = -500;
    const auto diagonal = title_stick_repeat(0.1);
    EXPECT_EQ(diagonal.horizontal, 0);
    EXPECT_EQ(diagonal.vertical, -1) << "a diagonal steps along its stronger axis";

    title_reset_stick();
    di.pad_state.stick_x = di.pad_state.stick_y = 0;
    for (LONG wheel : {120, 120, -120}) {
        di.mouse_state.wheel = wheel;
        EXPECT_EQ(title_stick_repeat(0.01).vertical, wheel > 0 ? -1 : 1) << "every notch steps at once";
    }
    halvex::app::shell_settings().WheelEnable = 0;
    EXPECT_EQ(title_stick_repeat(0.01).vertical, 0);
    di.mouse_state.wheel = 0;
}

TEST_F(TitleCursor, ThePumpTurnsButtonsIntoKeysAndSpeedsUpWhileSkipping)
{
    auto& di = di_application();
    const struct {
        const char* what;
        int pad_button, mouse_button, key;
        WPARAM posted;
    } cases[] = {
        {"pad 0", 0, -1, -1, 13},
        {"pad 3", 3, -1, -1, 13},
        {"numpad enter", -1, -1, DIK_NUMPADENTER, 13},
        {"pad 1", 1, -1, -1, 27},
        {"backspace", -1, -1, DIK_BACK, 27},
        {"space", -1, -1, DIK_SPACE, 27},
        {"mouse 4", -1, 3, -1, 33},
        {"pad 4", 4, -1, -1, 33},
        {"pad 6", 6, -1, -1, 33},
        {"mouse 5", -1, 4, -1, 34},
        {"pad 5", 5, -1, -1, 34},
        {"pad 7", 7, -1, -1, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pad_button >= 0) di.pad_state.state.rgbButtons[c.pad_button] = 0x80;
        if (c.mouse_button >= 0) di.mouse_state.buttons[c.mouse_button] = 0x80;
        if (c.key >= 0) di.keyboard_state[c.key] = 0x80;
        EXPECT_EQ(posted_keys(), std::vector<WPARAM>{}) << "left over";
        title_pump_input(0.01);
        EXPECT_EQ(posted_keys(), std::vector<WPARAM>{c.posted});
        poll();
        title_pump_input(0.01);
        EXPECT_EQ(posted_keys(), std::vector<WPARAM>{}) << "a held button acts once";
        clear_input();
        drain();
    }
    di.mouse_state.buttons[0] = 0x80;
    title_pump_input(0.01);
    poll();
    di.mouse_state.buttons[0] = 0;
    title_pump_input(0.01);
    EXPECT_EQ(posted_messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));

    EXPECT_DOUBLE_EQ(title_pump_input(0.01), 0.01);
    di.pad_state.state.rgbButtons[2] = 0x80;
    EXPECT_DOUBLE_EQ(title_pump_input(0.01), 0.1) << "pad button 2 skips";
    clear_input();
    drain();
}

} // namespace
