// Input from made-up SDL events: keyboard bytes by DirectInput code, edges between polls,
// mouse movement, buttons and wheel, pads in XInput order, and key-repeat timing.
#include "graphics/input/di_application.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

void key(SDL_Scancode sc, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    platform::input::feed_event(&e);
}

void pad_button(SDL_GameControllerButton b, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 7;
    e.cbutton.button = Uint8(b);
    platform::input::feed_event(&e);
}

void pad_axis(SDL_GameControllerAxis a, Sint16 v)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = Uint8(a);
    e.caxis.value = v;
    platform::input::feed_event(&e);
}

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::input::reset();
        di_application() = DIApplication{};
        di_application().Poll();
    }
    void TearDown() override { platform::input::reset(); }
};

TEST_F(Input, ScancodesMapOntoDirectInputCodes)
{
    struct {
        SDL_Scancode sc;
        BYTE dik;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
        {SDL_SCANCODE_RETURN, DIK_RETURN},
        {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_SPACE, DIK_SPACE},
        {SDL_SCANCODE_TAB, DIK_TAB},
        {SDL_SCANCODE_BACKSPACE, DIK_BACK},
        {SDL_SCANCODE_UP, DIK_UP},
        {SDL_SCANCODE_DOWN, DIK_DOWN},
        {SDL_SCANCODE_LEFT, DIK_LEFT},
        {SDL_SCANCODE_RIGHT, DIK_RIGHT},
        {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
        {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
        {SDL_SCANCODE_HOME, DIK_HOME},
        {SDL_SCANCODE_END, DIK_END},
        {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
        {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
        {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
        {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
        {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
        {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
        {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
        {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_LALT, DIK_LMENU},
        {SDL_SCANCODE_RALT, DIK_RMENU},
        {SDL_SCANCODE_LGUI, DIK_LWIN},
        {SDL_SCANCODE_RGUI, DIK_RWIN},
        {SDL_SCANCODE_APPLICATION, DIK_APPS},
        {SDL_SCANCODE_F2, DIK_F2},
        {SDL_SCANCODE_N, DIK_N},
        {SDL_SCANCODE_Y, DIK_Y},
        {SDL_SCANCODE_A, DIK_A},
        {SDL_SCANCODE_Z, DIK_Z},
        {SDL_SCANCODE_1, DIK_1},
        {SDL_SCANCODE_0, DIK_0},
        {SDL_SCANCODE_F12, DIK_F12},
        {SDL_SCANCODE_DELETE, DIK_DELETE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        EXPECT_EQ(platform::input::dik_from_scancode(c.sc), c.dik);
    }
    EXPECT_EQ(platform::input::dik_from_scancode(-1), 0);
    EXPECT_EQ(platform::input::dik_from_scancode(100000), 0);
}

TEST_F(Input, KeysGiveBytesAndEdgesBetweenPolls)
{
    key(SDL_SCANCODE_RETURN, true);
    DI_PollInput();
    EXPECT_EQ(keyboard_state()[DIK_RETURN], 0x80);
    EXPECT_TRUE(is_key_triggered(DIK_RETURN)) << "pressed since the last poll";
    DI_PollInput();
    EXPECT_EQ(keyboard_state()[DIK_RETURN], 0x80);
    EXPECT_FALSE(is_key_triggered(DIK_RETURN)) << "still held is no new press";
    key(SDL_SCANCODE_RETURN, false);
    DI_PollInput();
    EXPECT_EQ(keyboard_state()[DIK_RETURN], 0);
    EXPECT_FALSE(is_key_triggered(DIK_RETURN));
    EXPECT_FALSE(is_key_triggered(256));

    EXPECT_EQ(twin_key_code(DIK_LCONTROL), DIK_RCONTROL);
    EXPECT_EQ(twin_key_code(DIK_RSHIFT), DIK_LSHIFT);
    EXPECT_EQ(twin_key_code(DIK_LMENU), DIK_RMENU);
    EXPECT_EQ(twin_key_code(DIK_RWIN), DIK_LWIN);
    EXPECT_EQ(twin_key_code(DIK_A), 0);
    EXPECT_EQ(normalize_modifier_key(DIK_RMENU), DIK_LMENU);
    EXPECT_EQ(normalize_modifier_key(DIK_A), DIK_A);
}

TEST_F(Input, AKeyAnAcceleratorTookReadsAsUpUntilLetGo)
{
    key(SDL_SCANCODE_LALT, true);
    key(SDL_SCANCODE_RETURN, true);
    di_application().TakeKey(DIK_RETURN);
    for (int poll = 0; poll < 2; ++poll) {
        DI_PollInput();
        EXPECT_EQ(keyboard_state()[DIK_RETURN], 0) << "poll " << poll << " while held";
        EXPECT_FALSE(is_key_triggered(DIK_RETURN));
    }
    EXPECT_EQ(keyboard_state()[DIK_LMENU], 0x80) << "only the taken key is hidden";
    key(SDL_SCANCODE_RETURN, false);
    DI_PollInput();
    key(SDL_SCANCODE_RETURN, true);
    DI_PollInput();
    EXPECT_TRUE(is_key_triggered(DIK_RETURN)) << "the next press is the game's again";
}

TEST_F(Input, MouseMovementButtonsAndWheelInNotchesOf120)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    platform::input::feed_event(&e);
    platform::input::feed_event(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    platform::input::feed_event(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    platform::input::feed_event(&e);
    DIApplication& di = di_application();
    di.Start();
    DI_PollInput();
    EXPECT_EQ(di.mouse_state.x, 10);
    EXPECT_EQ(di.mouse_state.y, -6);
    EXPECT_EQ(di.mouse_state.wheel, -240);
    EXPECT_EQ(di.mouse_state.wheel_divisor, 120);
    EXPECT_EQ(di.mouse_state.wheel_step, 60);
    EXPECT_EQ(di.mouse_state.wheel_rest, 59);
    EXPECT_EQ(di.mouse_state.buttons[1], 0x80) << "right button is byte 1";
    EXPECT_EQ(di.mouse_state.buttons[0], 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), SHORT(0x8000));
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    DI_PollInput();
    EXPECT_EQ(di.mouse_state.x, 0) << "movement is per poll";
    EXPECT_EQ(di.mouse_state.wheel, 0);
    EXPECT_EQ(di.mouse_state.buttons_prev[1], 0x80);
}

TEST_F(Input, PadsFillButtonsInXInputOrderAndCombineStickAndPov)
{
    DIApplication& di = di_application();
    XINPUT_STATE x;
    EXPECT_EQ(XInputGetState(0, &x), ERROR_DEVICE_NOT_CONNECTED);
    const SDL_GameControllerButton order[10] = {SDL_CONTROLLER_BUTTON_A,
                                                SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X,
                                                SDL_CONTROLLER_BUTTON_Y,
                                                SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_BACK,
                                                SDL_CONTROLLER_BUTTON_START,
                                                SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        pad_button(order[i], true);
        DI_PollInput();
        EXPECT_TRUE(di.has_xinput_pad);
        for (int b = 0; b < 10; ++b)
            EXPECT_EQ(di.pad_state.state.rgbButtons[b], b == i ? 0x80 : 0) << "byte " << b;
        EXPECT_EQ(reinterpret_cast<const BYTE*>(&di.pad_state.state)[48 + i], 0x80);
        pad_button(order[i], false);
    }
    DI_PollInput();
    EXPECT_EQ(di.pad_state.prev.rgbButtons[9], 0x80);
    EXPECT_EQ(di.pad_state.state.rgbButtons[9], 0);

    pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -32767); // pushed up
    DI_PollInput();
    EXPECT_EQ(di.pad_state.state.lX, 500);
    EXPECT_EQ(di.pad_state.state.lY, -500) << "up is negative y, as in DirectInput";
    pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    DI_PollInput();
    EXPECT_EQ(di.pad_state.state.rgdwPOV[0], 22500u);
    EXPECT_EQ(di.pad_state.stick_x, -500);
    EXPECT_EQ(di.pad_state.stick_y, 500);
    EXPECT_EQ(di.current_pad.number, 0);
}

TEST_F(Input, ThePolledPadIsTheChosenPort)
{
    DIApplication& di = di_application();
    pad_button(SDL_CONTROLLER_BUTTON_A, true); // the pad in slot 0
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 9; // a second pad, slot 1
    e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    platform::input::feed_event(&e);
    struct {
        int port;
        bool has_pad;
        BYTE a, b;
    } cases[] = {{1, true, 0, 0x80}, {0, true, 0x80, 0}, {-1, false, 0, 0}, {3, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        di.pad_port = c.port;
        DI_PollInput();
        EXPECT_EQ(di.has_xinput_pad, c.has_pad);
        EXPECT_EQ(di.pad_state.state.rgbButtons[0], c.a);
        EXPECT_EQ(di.pad_state.state.rgbButtons[1], c.b);
        EXPECT_EQ(di.current_pad.number, c.has_pad ? c.port : -1);
    }
    di.pad_port = 0;
}

TEST(KeyRepeat, DelaysFollowTheSystemSettingsAndTheRepeaterFiresOnThem)
{
    const key_repeat_delays_t d = key_repeat_delays(1, 31);
    EXPECT_DOUBLE_EQ(d.first, 0.5);
    EXPECT_DOUBLE_EQ(d.interval, 0.04);
    EXPECT_DOUBLE_EQ(key_repeat_delays(0, 0).first, 0.25);
    EXPECT_DOUBLE_EQ(key_repeat_delays(3, 0).interval, 1.2 / 2.5);

    key_repeater_t r(d);
    std::vector<int> fired;
    // 1 ms steps for one second of holding: fires at 0, 0.5, 0.54, 0.58 …
    for (int ms = 0; ms <= 1000; ++ms)
        if (r.update(true, ms == 0 ? 0.0 : 0.001)) fired.push_back(ms);
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], 500);
    EXPECT_EQ(fired[2], 540);
    EXPECT_EQ(fired.size(), 1u + 1u + 12u) << "the press, the first repeat, then one per 40 ms up to 1 s";
    EXPECT_FALSE(r.update(false, 0.001));
    EXPECT_TRUE(r.update(true, 0.001)) << "a new press fires at once";
}

TEST(InputKeyStacks, IdsFollowTheLastEntry)
{
    std::vector<std::pair<int, void*>> stack;
    int a = 0, b = 0;
    EXPECT_EQ(input_key_stacks_t::add(stack, &a), 1);
    EXPECT_EQ(input_key_stacks_t::add(stack, &b), 2);
    EXPECT_TRUE(input_key_stacks_t::remove(stack, 1));
    EXPECT_FALSE(input_key_stacks_t::remove(stack, 1));
    EXPECT_EQ(input_key_stacks_t::add(stack, &a), 3);
}

} // namespace

namespace {

// One frame of a step reader's core: what happens to the watched key or button before the
// frame's poll, and the sub-steps the core runs (-1: the core is not run that frame).
struct step_frame_t {
    enum class change_t { none, down, up, tap } change = change_t::none;
    int steps = 1;
    bool step_polls = false; // the first step polls the layer again
};

// What each sub-step sees of F2 (or the pad's A): P pressed, H held, R released, - up.
std::string steps_seen(bool pad, std::initializer_list<step_frame_t> frames)
{
    using change_t = step_frame_t::change_t;
    const auto set = [pad](bool down) {
        if (pad)
            pad_button(SDL_CONTROLLER_BUTTON_A, down);
        else
            key(SDL_SCANCODE_F2, down);
    };
    DIApplication& di = di_application();
    const auto byte_of = [&di, pad](bool previous) {
        if (pad) return previous ? di.pad_state.prev.rgbButtons[0] : di.pad_state.state.rgbButtons[0];
        return previous ? di.keyboard_prev[DIK_F2] : di.keyboard_state[DIK_F2];
    };
    step_input_t steps;
    std::string seen;
    for (const step_frame_t& f : frames) {
        if (f.change == change_t::down || f.change == change_t::tap) set(true);
        if (f.change == change_t::up || f.change == change_t::tap) set(false);
        DI_PollInput();
        if (f.steps < 0) continue;
        const BYTE frame_now = byte_of(false), frame_before = byte_of(true);
        steps.begin(di, f.steps);
        for (int i = 0; i < f.steps; ++i) {
            const bool now = byte_of(false) & 0x80, before = byte_of(true) & 0x80;
            seen += now ? (before ? 'H' : 'P') : (before ? 'R' : '-');
            if (i == 0 && f.step_polls) DI_PollInput();
        }
        steps.end(di);
        if (f.steps > 0 && !f.step_polls) {
            EXPECT_EQ(byte_of(false), frame_now) << "after the steps the layer shows the frame's poll";
            EXPECT_EQ(byte_of(true), frame_before);
        }
    }
    return seen;
}

} // namespace

TEST_F(Input, StepsSeeEveryPressOnceThoughAFrameRunsNoStep)
{
    using c = step_frame_t::change_t;
    struct case_t {
        const char* name;
        bool pad;
        std::initializer_list<step_frame_t> frames;
        const char* seen;
    };
    const case_t cases[] = {
        {"a tap in a frame without a step", false, {{c::tap, 0}, {c::none, 1}, {c::none, 1}, {c::none, 1}}, "PR-"},
        {"a pad button tapped in a frame without a step",
         true,
         {{c::tap, 0}, {c::none, 0}, {c::none, 1}, {c::none, 1}},
         "PR"},
        {"a press held on from a frame without a step", false, {{c::down, 0}, {c::none, 1}, {c::up, 1}}, "PR"},
        {"a release in a frame without a step", false, {{c::down, 1}, {c::none, 1}, {c::up, 0}, {c::none, 1}}, "PHR"},
        {"a tap in a frame with a step", false, {{c::tap, 1}, {c::none, 1}, {c::none, 1}}, "PR-"},
        {"a key held through frames without steps",
         false,
         {{c::down, 1}, {c::none, 0}, {c::none, 1}, {c::none, 0}, {c::none, 1}},
         "PHH"},
        {"let go and pressed again between two steps",
         false,
         {{c::down, 1}, {c::up, 0}, {c::down, 0}, {c::none, 1}},
         "PP"},
        {"two steps of one frame see the same poll", false, {{c::down, 2}, {c::up, 2}}, "PPRR"},
        {"a press while the core is not run is not its", false, {{c::tap, -1}, {c::none, 1}, {c::none, 1}}, "R-"},
        {"a step that polls again goes on from that poll",
         false,
         {{c::down, 2, true}, {c::up, 0}, {c::none, 1}},
         "PHR"},
    };
    for (const case_t& t : cases) {
        SCOPED_TRACE(t.name);
        platform::input::reset();
        di_application() = DIApplication{};
        EXPECT_EQ(steps_seen(t.pad, t.frames), t.seen);
    }
}
