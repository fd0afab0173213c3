#include "platform/win32/letterbox.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<MSG> received;

LRESULT record_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    received.push_back(m);
    return 0;
}

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ASSERT_TRUE(platform::window::initialize(&error)) << error;
        window = platform::window::create_main_window("test", 1280, 720, record_proc, platform::window::mode_t::hidden);
        ASSERT_NE(window, nullptr);
        received.clear();
    }
    void TearDown() override
    {
        platform::window::shutdown();
        platform::window::reset_queue();
    }
    std::vector<MSG> pump()
    {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            out.push_back(m);
        return out;
    }
    HWND window = nullptr;
};

SDL_Event window_event(Uint8 kind)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

} // namespace

TEST_F(SdlWindow, RunsOffscreenWithoutADisplay)
{
    EXPECT_TRUE(platform::window::offscreen());
    EXPECT_EQ(platform::window::driver_name(), "offscreen");
    EXPECT_NE(platform::window::native_handle(window), nullptr);
    RECT r;
    ASSERT_TRUE(GetClientRect(window, &r));
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 720);
    EXPECT_FALSE(IsWindowVisible(window)) << "a hidden window is never shown";
}

TEST_F(SdlWindow, SdlEventsBecomeTheWindowMessages)
{
    struct row {
        const char* name;
        SDL_Event event;
        std::vector<UINT> messages;
        WPARAM wparam;
    };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F4;
    key.key.keysym.mod = KMOD_LALT;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a\xC3\xA9");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const row rows[] = {
        {"close button", window_event(SDL_WINDOWEVENT_CLOSE), {WM_CLOSE}, 0},
        {"quit request", quit, {WM_CLOSE}, 0},
        {"focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST), {WM_ACTIVATEAPP, 0x412}, 0},
        {"focus gained", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), {WM_ACTIVATEAPP, 0x412}, 1},
        {"display changed", window_event(SDL_WINDOWEVENT_DISPLAY_CHANGED), {WM_DPICHANGED}, 0},
        {"Alt+F4", key, {WM_SYSKEYDOWN}, VK_F4},
        {"mouse move", motion, {WM_MOUSEMOVE}, 0},
        {"text", text, {WM_CHAR, WM_CHAR}, 'a'},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SDL_Event e = r.event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        const auto got = pump();
        ASSERT_EQ(got.size(), r.messages.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].message, r.messages[i]);
        EXPECT_EQ(got[0].wParam, r.wparam);
        EXPECT_EQ(got[0].hwnd, window);
        if (r.messages[0] == WM_MOUSEMOVE) {
            EXPECT_EQ(got[0].lParam, (50 << 16) | 100);
        }
        if (r.messages[0] == WM_CHAR) {
            EXPECT_EQ(got[1].wParam, 0xE9u) << "UTF-8 text becomes code points";
        }
    }
    SDL_Event e = wheel;
    SDL_PushEvent(&e);
    const auto got = pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<short>(HIWORD(got[0].wParam)), -WHEEL_DELTA);
}

TEST_F(SdlWindow, ThePointerIsReadInPixelsOfThePictureStretchedOverTheWindow)
{
    auto pointer_messages = [&](int x, int y) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        press.button.x = x;
        press.button.y = y;
        SDL_PushEvent(&motion);
        SDL_PushEvent(&press);
        std::vector<POINT> at;
        for (const MSG& m : pump())
            at.push_back(POINT{short(LOWORD(m.lParam)), short(HIWORD(m.lParam))});
        return at;
    };
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    // A back buffer of half the window's size, stretched over it by the presentation.
    platform::window::set_drawn_size(window, 640, 360);
    for (const POINT p : pointer_messages(1279, 719))
        EXPECT_TRUE(same(p, POINT{639, 359})) << p.x << ", " << p.y;
    POINT p{100, 50};
    ASSERT_TRUE(ClientToScreen(window, &p));
    EXPECT_TRUE(same(p, POINT{201, 101})) << "the middle of the drawn pixel: " << p.x << ", " << p.y;
    ASSERT_TRUE(SetCursorPos(int(p.x), int(p.y)));
    POINT back{};
    ASSERT_TRUE(GetCursorPos(&back));
    ASSERT_TRUE(ScreenToClient(window, &back));
    EXPECT_TRUE(same(back, POINT{100, 50})) << "and back: " << back.x << ", " << back.y;
    for (const POINT q : pointer_messages(201, 101))
        EXPECT_TRUE(same(q, back)) << "messages and the pointer agree: " << q.x << ", " << q.y;
    // Without a stretched picture, client pixels are window pixels.
    platform::window::set_drawn_size(window, 1280, 720);
    for (const POINT q : pointer_messages(201, 101))
        EXPECT_TRUE(same(q, POINT{201, 101})) << q.x << ", " << q.y;
}

TEST_F(SdlWindow, AWarpOffscreenMovesThePointerAsAServerWouldReportIt)
{
    // Key navigation puts the pointer on a link or row and waits for the motion that follows.
    ASSERT_TRUE(SetCursorPos(300, 200));
    auto got = pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(short(LOWORD(got[0].lParam)), 300);
    EXPECT_EQ(short(HIWORD(got[0].lParam)), 200);
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
    // Off the window nothing moves over it.
    ASSERT_TRUE(SetCursorPos(1280, 10));
    ASSERT_TRUE(SetCursorPos(-1, 10));
    EXPECT_TRUE(pump().empty());
}

TEST_F(SdlWindow, FlushingDropsTheKeysAndClicksWaitingAndPostsAQuitItMetAgain)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key); // still an SDL event: the flush drops it too
    PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(window, WM_MOUSEMOVE, 0, 0);
    PostMessageA(window, WM_COMMAND, 41020, 0);
    flush_key_messages(window);
    flush_mouse_messages(window);
    std::vector<UINT> left;
    for (const MSG& m : pump())
        left.push_back(m.message);
    EXPECT_EQ(left, (std::vector<UINT>{WM_MOUSEMOVE, WM_COMMAND})) << "the pointer's moves and commands stay";

    PostMessageA(window, WM_KEYDOWN, 0x20, 0);
    PostQuitMessage(3);
    PostMessageA(window, WM_KEYUP, 0x20, 0);
    flush_key_messages(window);
    left.clear();
    for (const MSG& m : pump())
        left.push_back(m.message);
    EXPECT_EQ(left, (std::vector<UINT>{WM_KEYUP, WM_QUIT})) << "the drop stops at the quit, which goes last";
}

TEST(Letterbox, APictureFitsWithoutChangingItsShapeAndIsCentred)
{
    struct {
        int w, h;
        RECT shown;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},     {1600, 1200, {0, 150, 1600, 1050}}, // bars above and below
        {2560, 1080, {320, 0, 2240, 1080}},                                     // bars left and right
        {1000, 1000, {0, 218, 1000, 781}},  {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const RECT r = platform::letterbox_rect(1280, 720, c.w, c.h);
        EXPECT_EQ(r.left, c.shown.left);
        EXPECT_EQ(r.top, c.shown.top);
        EXPECT_EQ(r.right, c.shown.right);
        EXPECT_EQ(r.bottom, c.shown.bottom);
    }
}

TEST_F(SdlWindow, AWindowOfAnotherSizeGivesPointsInTheClientAreaItShowsCentred)
{
    // Full screen on a 4:3 display: the 1280 × 720 client area shows scaled by 1.25, 150 rows down.
    SDL_Event size = window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
    size.window.data1 = 1600;
    size.window.data2 = 1200;
    ASSERT_EQ(SDL_PushEvent(&size), 1);
    pump();
    struct {
        int x, y;
        POINT client;
    } cases[] = {{800, 600, {640, 360}}, {0, 150, {0, 0}}, {1599, 1049, {1279, 719}}, {10, 20, {8, -104}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = c.x;
        motion.motion.y = c.y;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
        const auto got = pump();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(short(LOWORD(got[0].lParam)), c.client.x);
        EXPECT_EQ(short(HIWORD(got[0].lParam)), c.client.y);
        POINT p{c.x, c.y};
        ASSERT_TRUE(ScreenToClient(window, &p)); // offscreen the window sits at the origin
        EXPECT_EQ(p.x, c.client.x);
        EXPECT_EQ(p.y, c.client.y);
    }
    POINT centre{640, 360};
    ASSERT_TRUE(ClientToScreen(window, &centre));
    EXPECT_EQ(centre.x, 800);
    EXPECT_EQ(centre.y, 600);
}

TEST_F(SdlWindow, SentMessagesReachTheProcedureAndDestroyEndsTheWindow)
{
    SendMessageA(window, WM_USER + 5, 7, 9);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_USER + 5u);
    EXPECT_EQ(received[0].wParam, 7u);
    PostMessageA(window, WM_USER + 6, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&m);
    EXPECT_EQ(received.back().message, WM_USER + 6u);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(received.back().message, static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0) << "a destroyed window takes no messages";
}

// The button sets of the type word, the button that starts focused and what Escape answers;
// with no host installed the default button answers.
TEST(MessageBox, TheTypeWordGivesTheButtonsAndWithoutAHostTheDefaultAnswers)
{
    const struct {
        const char* name;
        UINT type;
        std::vector<int> answers;
        int default_answer, escape;
    } cases[] = {
        {"OK", MB_OK, {IDOK}, IDOK, IDOK},
        {"OK, Cancel", MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {"Abort, Retry, Ignore", MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {"Yes, No, Cancel", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {"Yes, No", MB_YESNO, {IDYES, IDNO}, IDYES, IDNO},
        {"Retry, Cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        {"Cancel, Try again, Continue", MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL, IDCANCEL},
        {"an unknown set shows OK", 0xB, {IDOK}, IDOK, IDOK},
        {"the second button", MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO, IDCANCEL},
        {"the third button", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0},
        {"a third of two is the last", MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDNO, IDNO},
        {"the fourth of one is the only", MB_OK | 0x300, {IDOK}, IDOK, IDOK},
        {"icon bits change nothing", MB_RETRYCANCEL | MB_ICONERROR, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    ASSERT_EQ(platform::window::message_box_host(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto buttons = platform::window::message_box_buttons(c.type);
        EXPECT_EQ(std::vector<int>(buttons.answers, buttons.answers + buttons.count), c.answers);
        EXPECT_EQ(buttons.default_answer(), c.default_answer);
        EXPECT_EQ(buttons.escape_answer, c.escape);
        EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, c.type), c.default_answer);
    }
}

TEST(MessageBox, AnInstalledHostShowsTheBoxAndGivesTheAnswer)
{
    struct host_t : platform::window::message_box_host_t {
        int show(HWND owner, const char* text, const char* caption, UINT type) override
        {
            seen = std::string(text) + "|" + (caption ? caption : "(none)") + "|" + std::to_string(type);
            seen_owner = owner;
            return IDRETRY;
        }
        std::string seen;
        HWND seen_owner = nullptr;
    } host;
    platform::window::set_message_box_host(&host);
    const HWND owner = reinterpret_cast<HWND>(std::uintptr_t(0x10));
    EXPECT_EQ(MessageBoxA(owner, "Try again?", nullptr, MB_RETRYCANCEL), IDRETRY);
    platform::window::set_message_box_host(nullptr);
    EXPECT_EQ(host.seen, "Try again?|(none)|5");
    EXPECT_EQ(host.seen_owner, owner);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL), IDOK) << "the default is back";
}

namespace {
int timer_calls = 0;
void on_timer(HWND, UINT, UINT_PTR id, DWORD)
{
    ++timer_calls;
    KillTimer(nullptr, id);
    PostMessageA(nullptr, WM_USER + 9, 0, 0);
}
} // namespace

TEST(MessageWait, TimersFireWhileGetMessageWaits)
{
    platform::window::reset_queue();
    ASSERT_NE(SetTimer(nullptr, 0, 20, on_timer), 0u);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 9u) << "the timer ran inside the wait and posted this";
    EXPECT_EQ(timer_calls, 1);
}
