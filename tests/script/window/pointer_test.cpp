// The scenario's pointer in a real window on a virtual X server: the server moves the pointer
// and sends the clicks, the window's messages and the input layer carry them, and links and
// choices follow the pointer and pick what lies under it. The window is 1440 × 900, so the
// canvas is scaled and letterboxed in it.
// clang-format off
// Before the X11 headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>
// clang-format on

#include "app/hooks.h"
#include "app/window_services.h"
#include "menu/shell_hooks.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_log.h"
#include "script/scenario/text_timeline.h"
#include "script/scenario_fixture.h"
#include "script/select/select_menu.h"
#include "script/stage/layers.h"
#include "script/stage/links.h"
#include "script/variables/script_variables.h"
#include "testing/virtual_display.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace halvex::script;
using namespace std::chrono_literals;

std::unique_ptr<testing_env::virtual_display_t> display;

class PointerInAWindow : public scenario_window_fixture {
protected:
    static void SetUpTestSuite() { display = testing_env::virtual_display_t::launch(XVFB_PROGRAM, 1600, 1000); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override
    {
        if (!std::filesystem::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
        setenv("DISPLAY", display->name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        // No session bus: without one, D-Bus would start one through the X server.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        std::string error;
        ASSERT_TRUE(platform::window::initialize(&error)) << error;
        ASSERT_FALSE(platform::window::offscreen()) << platform::window::driver_name();
        halvex::app::main_window = platform::window::create_main_window(
            "pointer", width, height, halvex::app::main_window_proc, platform::window::mode_t::normal, false);
        ASSERT_TRUE(halvex::app::main_window);
        for (auto end = std::chrono::steady_clock::now() + 10s; !window && std::chrono::steady_clock::now() < end;) {
            pump();
            window = display->find_window("pointer");
        }
        ASSERT_NE(window, 0u) << "the window was not mapped";
        di_application().Start();
        // The device draws the window's size, as it does when made on the window.
        back_buffer_width = width;
        back_buffer_height = height;
        scenario_window_fixture::SetUp();
        scenario_ready = true;
        set_scenario_mouse(nullptr); // the real pointer
        halvex::menu::register_with_shell();
    }
    void TearDown() override
    {
        if (scenario_ready) scenario_window_fixture::TearDown();
        halvex::app::reset_window_services();
        halvex::app::clear_frame_hooks();
        halvex::app::clear_startup_hooks();
        di_application().Stop();
        if (halvex::app::main_window) DestroyWindow(halvex::app::main_window);
        halvex::app::main_window = nullptr;
        platform::window::shutdown();
        platform::window::reset_queue();
    }

    static void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
    // Frames as the main loop runs them (the window's messages, the input, the menus, the
    // scenario) until `done`; false when it did not come within five seconds.
    bool run_until(const std::function<bool()>& done)
    {
        // A deadline only for a run that never gets there: a loaded machine draws slowly.
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
            pump();
            di_application().Poll();
            UpdateMenus(1.0 / 60);
            CProcess* top = top_process();
            if (!top) return false;
            top->AddRef();
            top->Update(1.0 / 60);
            top->Draw();
            top->Release();
            DrawMenus();
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // The pointer to a client point, then a left click there once it has arrived.
    void point_at(POINT p) const { display->move_pointer(window, int(p.x), int(p.y)); }
    // A key or button held until the input layer has seen it go down, then let go.
    bool tap(const std::function<void(bool down)>& send, const std::function<bool()>& held)
    {
        send(true);
        const bool seen = run_until(held);
        send(false);
        return seen && run_until([&] { return !held(); });
    }
    bool mouse_button(unsigned button, int index)
    {
        return tap([&](bool down) { display->button(window, button, down); },
                   [=] { return (di_application().mouse_state.buttons[index] & 0x80) != 0; });
    }
    bool left_click() { return mouse_button(1, 0); }
    static POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    static constexpr int width = 1440, height = 900;
    Window window = 0;
    bool scenario_ready = false;
};

TEST_F(PointerInAWindow, BothLinksFollowThePointerAndAClickPicksTheOneUnderIt)
{
    enter("two_links", "_sprite('a', 'link', 0.25, 0.5, '', false)\n"
                       "_sprite('b', 'link', 0.75, 0.5, '', false)\n"
                       "_setlink('a', 10, 'OFF', 'ON', '', 'IN', 'OUT')\n"
                       "_setlink('b', 20, 'OFF', 'ON', '', 'IN', 'OUT')\n"
                       "_startlink(false, '', 'pick')");
    ASSERT_TRUE(run_until([] { return link_state().active == 1; }));
    RECT a{}, b{};
    FindLayerSprite("a")->GetRect(&a);
    FindLayerSprite("b")->GetRect(&b);
    // The canvas is 1440 × 810 at y 45: the links stand a quarter in from either side.
    EXPECT_NEAR(centre(a).x, 360, 2);
    EXPECT_NEAR(centre(b).x, 1080, 2);
    EXPECT_NEAR(centre(b).y, 450, 2);
    for (const int link : {1, 0, 1}) {
        SCOPED_TRACE(link);
        point_at(centre(link ? b : a));
        EXPECT_TRUE(run_until([&] { return link_state().focused == link; }))
            << "the link under the pointer is hovered; focused: " << link_state().focused;
    }
    ASSERT_TRUE(left_click());
    EXPECT_EQ(link_state().active, 0);
    EXPECT_EQ(int(get_script_variable("Code")), 20) << "the second link was clicked";
}

TEST_F(PointerInAWindow, ThePointerReadsWhereItWasJustPutAndItsMoveFollows)
{
    enter("still", "");
    ASSERT_TRUE(run_until([] { return true; }));
    for (const POINT target : {POINT{100, 80}, POINT{1300, 820}}) {
        POINT p = target;
        ASSERT_TRUE(ClientToScreen(halvex::app::main_window, &p));
        ASSERT_TRUE(SetCursorPos(int(p.x), int(p.y)));
        const POINT now = scenario_mouse();
        EXPECT_EQ(now.x, target.x) << "before the server's motion event is read";
        EXPECT_EQ(now.y, target.y);
    }
    // The server's own move then takes over from the warp.
    point_at({640, 400});
    EXPECT_TRUE(run_until([] { return scenario_mouse().x == 640 && scenario_mouse().y == 400; }));
}

TEST_F(PointerInAWindow, AChoiceFollowsThePointerAndAClickPicksTheRowUnderIt)
{
    enter("rows", "_select(5, false, 0, 'North', 'South', 'West')");
    ASSERT_TRUE(run_until([] { return focused_menu() != nullptr; }));
    CMenu* menu = focused_menu();
    for (const int row : {0, 2}) {
        SCOPED_TRACE(row);
        RECT r{};
        ASSERT_TRUE(menu->GetItemRect(&r, row));
        point_at(centre(r));
        EXPECT_TRUE(run_until([&] { return menu->current == row; }))
            << "the highlight is on the row under the pointer; current: " << menu->current;
    }
    ASSERT_TRUE(left_click());
    EXPECT_FALSE(focused_menu()) << "the click decided";
    EXPECT_EQ(int(get_script_variable("Result")), 2) << "the last row was clicked";
}

TEST_F(PointerInAWindow, TheWheelTurnsPagesAndOpensTheBacklogWhichEscapeAndTheRightButtonClose)
{
    enter("pages", "for i = 1, 6 do _text('Page ' .. i .. '.') _page(1, 0, false) wait() end");
    point_at({720, 300});
    const auto page_waits = [] { return scenario().page_click_wait != 0 && AllTextEntriesFired(); };
    ASSERT_TRUE(run_until(page_waits));
    const std::size_t first = GetMessageLog().entries.size();
    auto notch = [&](unsigned button) {
        display->button(window, button, true);
        display->button(window, button, false);
    };
    notch(5);
    EXPECT_TRUE(run_until([&] { return GetMessageLog().entries.size() > first && page_waits(); }))
        << "a notch down turned the page";
    for (const bool by_escape : {true, false}) {
        SCOPED_TRACE(by_escape ? "Escape" : "right button");
        ASSERT_TRUE(run_until([] { return scenario().input_block <= 0.0; }));
        notch(4);
        ASSERT_TRUE(run_until([] { return GetMessageLog().IsViewOpen(); })) << "a notch up opened the backlog";
        ASSERT_TRUE(run_until([] { return scenario().input_block <= 0.0; }));
        if (by_escape)
            ASSERT_TRUE(tap([&](bool down) { display->key(window, XK_Escape, down); },
                            [] { return (di_application().keyboard_state[DIK_ESCAPE] & 0x80) != 0; }));
        else
            ASSERT_TRUE(mouse_button(3, 1));
        EXPECT_FALSE(GetMessageLog().IsViewOpen()) << "closed";
    }
}

} // namespace
