#include "app/application.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "app/window_menu.h"
#include "app/window_services.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace halvex::app;

namespace {

// Doubles of the window's services that keep what they were asked.
struct device_double_t final : window_device_t {
    int resets = 0;
    std::vector<bool> modes;
    std::vector<UINT> taken;
    void reset_device() override { ++resets; }
    HRESULT set_dialog_box_mode(bool on) override
    {
        modes.push_back(on);
        return S_OK;
    }
    void poll_input() override {}
    void accelerator_key(UINT virtual_key) override { taken.push_back(virtual_key); }
};

struct disguise_double_t final : window_disguise_t {
    bool is_enabled = false, is_shown = false;
    int resized = 0;
    std::optional<LRESULT> filter(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
    bool enabled() override { return is_enabled; }
    bool exists() override { return is_shown; }
    void create() override {}
    int quit_question() override { return 2; }
    int show_command(int show) override { return show; }
    void resize() override { ++resized; }
};

// The system menus, the sound and the script host note their calls in one list.
struct calls_double_t final : window_system_t, window_sound_t, window_script_t {
    std::vector<std::string> calls;
    std::vector<int> music, flags; // flags as flag * 10 + value
    int quit_questions = 0;
    bool confirm_quit() override
    {
        ++quit_questions;
        return true;
    }
    bool save_load_menu_command(int command, int ask, int extra) override
    {
        calls.push_back(std::to_string(command) + "," + std::to_string(ask) + "," + std::to_string(extra));
        return true;
    }
    void confirm_back_to_title() override { calls.push_back("title"); }
    bool toplevel_toggle_system_menu() override { return true; }
    void music_pause(int flag) override { music.push_back(flag); }
    void play_sound_effect(const char* name) override { calls.push_back(name); }
    void restart_script() override { calls.push_back("restart"); }
    bool toggle_backlog() override
    {
        calls.push_back("backlog");
        return true;
    }
    void text_input_dialog(LPARAM) override {}
    void set_system_flag(int flag, int value) override { flags.push_back(flag * 10 + value); }
};

// A bare main window (no SDL video): messages, sizes and the pointer work as they would.
class MainWindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_window_services();
        quit_flag = false;
        inactive_paused = false;
        pause_flag = 0;
        dialog_box_depth = 0;
        dialog_flag = false;
        typed_char_buffer[0] = '\0';
        shell_settings() = {};
        platform::window::reset_queue();
        main_window =
            platform::window::create_main_window("test", 1280, 720, main_window_proc, platform::window::mode_t::hidden);
        ASSERT_NE(main_window, nullptr);
    }
    void TearDown() override
    {
        if (main_window) DestroyWindow(main_window);
        main_window = nullptr;
        reset_window_services();
        set_wait_sleeper(nullptr);
        platform::window::reset_queue();
    }
    // The doubles outlive the window: destroying it is a message too.
    device_double_t device;
    disguise_double_t disguise;
    calls_double_t services;
    // Dispatches every queued message the way the main loop does.
    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT && !translate_accelerator(msg)) DispatchMessageA(&msg);
    }
};

} // namespace

TEST_F(MainWindowMessages, LosingActivationPausesOnlyWithPauseInactiveAndTellsTheMusic)
{
    set_window_sound(&services);
    const std::vector<int>& music = services.music;

    SendMessageA(main_window, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(inactive_paused) << "PauseInactive is 0 by default";
    SendMessageA(main_window, WM_ACTIVATEAPP, 1, 0);

    shell_settings().PauseInactive = 1;
    PostMessageA(main_window, WM_ACTIVATEAPP, 0, 0);
    pump();
    EXPECT_TRUE(inactive_paused);

    // The frame driver then gives processes no time.
    struct top_t : CProcess {
        top_t() : CProcess("Script") {}
        bool Update(double e) override
        {
            last = e;
            return true;
        }
        double last = -1;
    } top;
    double now = 0;
    frame_driver_t driver([&] { return now; }, [&](unsigned ms) { now += ms / 1000.0; });
    driver.Present();
    now += 0.02;
    driver.Present();
    EXPECT_EQ(top.last, 0.0);

    SendMessageA(main_window, WM_ACTIVATEAPP, 1, 0);
    EXPECT_FALSE(inactive_paused);
    now += 0.02;
    driver.Present();
    EXPECT_NEAR(top.last, 0.02, 1e-9);
    EXPECT_EQ(music, (std::vector<int>{1, 0}));
}

TEST_F(MainWindowMessages, DialogBoxesNestAndOnlyTheLastExitUnpauses)
{
    set_window_device(&device);
    const std::vector<bool>& modes = device.modes;
    EnableDialogBox(true);
    EnableDialogBox(true);
    EXPECT_EQ(pause_flag, 1);
    EXPECT_TRUE(dialog_flag);
    EnableDialogBox(false);
    EXPECT_EQ(pause_flag, 1) << "one dialog is still open";
    EnableDialogBox(false);
    EXPECT_EQ(pause_flag, 0);
    EXPECT_FALSE(dialog_flag);
    EXPECT_EQ(modes, (std::vector<bool>{true, false}));

    // While a disguise exists the pause stays.
    disguise.is_shown = true;
    set_window_disguise(&disguise);
    EnableDialogBox(true);
    EnableDialogBox(false);
    EXPECT_EQ(pause_flag, 1);
}

TEST_F(MainWindowMessages, TheWaitMessageSleepsIn80MsStepsWhileForeground)
{
    struct counting_sleeper_t final : wait_sleeper_t {
        std::vector<unsigned> sleeps;
        void sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
    } sleeper;
    std::vector<unsigned>& sleeps = sleeper.sleeps;
    set_wait_sleeper(&sleeper);
    SendMessageA(main_window, wait_message, 250, 1);
    EXPECT_EQ(sleeps, (std::vector<unsigned>{80, 80, 80, 80})) << "(250 + 79) / 80 = 4 steps";

    sleeps.clear();
    SendMessageA(main_window, wait_message, 250, 0);
    EXPECT_EQ(sleeps, (std::vector<unsigned>{250}));

    sleeps.clear();
    SendMessageA(main_window, WM_ACTIVATEAPP, 0, 0);
    // Not foreground: the stepped wait stops at once.
    HWND saved = main_window;
    main_window = nullptr;
    SendMessageA(saved, wait_message, 250, 1);
    main_window = saved;
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(MainWindowMessages, CommandsReachTheirServicesWithTheGivenArguments)
{
    set_window_system(&services);
    set_window_sound(&services);
    set_window_script(&services);
    std::vector<std::string>& calls = services.calls;

    struct row {
        WPARAM wparam;
        std::vector<std::string> expected;
    };
    system_menu_gate = true;
    const row rows[] = {
        {command_quick_load, {"40200,1,-1"}},     {command_quick_save, {"40400,-1,-1"}},
        {command_back_to_title, {"title"}},       {command_system_menu, {"se001"}},
        {command_restart_script, {"restart"}},    {40203, {"40203,0,0"}},
        {command_backlog, {"backlog"}},           {MAKELONG(40405, 0x7F01), {"40405,-1,0"}},
        {MAKELONG(40210, 0x7F00), {"40210,1,0"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wparam);
        calls.clear();
        SendMessageA(main_window, WM_COMMAND, r.wparam, 0);
        EXPECT_EQ(calls, r.expected);
    }
    system_menu_gate = false;
    calls.clear();
    SendMessageA(main_window, WM_COMMAND, command_system_menu, 0);
    EXPECT_TRUE(calls.empty()) << "the system menu command waits for its gate";

    // While disguised only exit, restart and the disguise commands act.
    disguise.is_shown = true;
    set_window_disguise(&disguise);
    SendMessageA(main_window, WM_COMMAND, command_quick_load, 0);
    SendMessageA(main_window, WM_COMMAND, command_backlog, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainWindowMessages, AltEnterSwitchesTheScreenModeAndItsKeyIsNotGameInput)
{
    set_window_device(&device);
    const int& resets = device.resets;
    const std::vector<UINT>& taken = device.taken;
    ASSERT_TRUE(windowed_flag);

    PostMessageA(main_window, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    pump();
    EXPECT_FALSE(windowed_flag);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(taken, std::vector<UINT>{VK_RETURN}) << "the Enter of Alt+Enter is taken from the game";
    PostMessageA(main_window, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    pump();
    EXPECT_TRUE(windowed_flag) << "pressed again, back to the window";
    EXPECT_EQ(resets, 2);

    // Enter alone is the game's.
    PostMessageA(main_window, WM_KEYDOWN, VK_RETURN, 0);
    pump();
    EXPECT_TRUE(windowed_flag);
    EXPECT_EQ(taken.size(), 2u);
}

TEST_F(MainWindowMessages, CloseAsksToQuitAndTheQuitMessageDestroysTheWindow)
{
    set_window_system(&services);
    set_window_script(&services);
    const int& asked = services.quit_questions;
    const std::vector<int>& flags = services.flags;
    ShowWindow(main_window, SW_SHOWMINIMIZED);
    PostMessageA(main_window, WM_KEYDOWN, VK_F4, 0); // F4 alone is no accelerator
    PostMessageA(main_window, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    pump();
    EXPECT_EQ(asked, 1) << "Alt+F4 becomes command 41003, which sends WM_CLOSE";
    EXPECT_FALSE(IsIconic(main_window)) << "a minimised window is restored before asking";
    EXPECT_FALSE(quit_flag);

    PostMessageA(main_window, quit_message, 0, 0);
    pump();
    EXPECT_TRUE(quit_flag);
    EXPECT_FALSE(IsWindow(main_window));
    EXPECT_EQ(main_window, nullptr);
    EXPECT_EQ(flags.front(), 71) << "DisableSystemMenu (flag 7) is set to 1";
}

TEST_F(MainWindowMessages, TheSessionEndingQuitsWithoutAskingAndAGreyedCloseDoesNothing)
{
    set_window_system(&services);
    const int& asked = services.quit_questions;
    menu_t::item_t* close = window_menu().find(SC_CLOSE);
    ASSERT_TRUE(close);
    close->grayed = true;
    SendMessageA(main_window, WM_CLOSE, 0, 0);
    close->grayed = false;
    EXPECT_EQ(asked, 0) << "the quit question is open already";
    EXPECT_TRUE(IsWindow(main_window));

    SendMessageA(main_window, WM_CLOSE, 0, close_by_session);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(quit_flag);
    EXPECT_EQ(main_window, nullptr);
}

TEST_F(MainWindowMessages, TypedCharactersKeepTheLast79)
{
    for (char c : std::string("abc"))
        SendMessageA(main_window, WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_STREQ(typed_char_buffer, "abc");
    SendMessageA(main_window, WM_CHAR, 0x3042, 1); // HIRAGANA LETTER A
    EXPECT_STREQ(typed_char_buffer, "abc\x82\xA0") << "typed text is kept in CP932";
    typed_char_buffer[0] = '\0';
    for (int i = 0; i < 100; ++i)
        append_typed_char(static_cast<char>('0' + i % 10));
    EXPECT_EQ(std::strlen(typed_char_buffer), 79u);
    EXPECT_EQ(typed_char_buffer[78], '9');
    typed_char_buffer[0] = '\0';
    append_typed_char('x');
    EXPECT_STREQ(typed_char_buffer, "x");
}

TEST_F(MainWindowMessages, TheTopProcessMayConsumeAMessage)
{
    struct eater : CProcess {
        eater() : CProcess("Title") {}
        LRESULT Message(HWND, UINT m, WPARAM, LPARAM) override { return m == WM_CHAR ? 0 : 1; }
    } top;
    SendMessageA(main_window, WM_CHAR, 'q', 1);
    EXPECT_STREQ(typed_char_buffer, "");
}

TEST_F(MainWindowMessages, TheClassicMenusHearEveryMessageBeforeTheTopProcess)
{
    std::vector<std::string> heard;
    struct menus_double_t final : window_menus_t {
        std::vector<std::string>& heard;
        explicit menus_double_t(std::vector<std::string>& heard) : heard(heard) {}
        void message(HWND, UINT m, WPARAM, LPARAM l) override
        {
            heard.push_back("menus " + std::to_string(m) + " at " + std::to_string(l));
        }
    } menus(heard);
    set_window_menus(&menus);
    struct pointer_user : CProcess {
        explicit pointer_user(std::vector<std::string>& heard) : CProcess("Script"), heard(heard) {}
        LRESULT Message(HWND, UINT m, WPARAM, LPARAM) override
        {
            heard.push_back("process " + std::to_string(m));
            return 0; // consumed, as the scenario does with pointer messages
        }
        std::vector<std::string>& heard;
    } top(heard);
    SendMessageA(main_window, WM_MOUSEMOVE, 0, MAKELONG(200, 100));
    SendMessageA(main_window, WM_LBUTTONDOWN, 0, MAKELONG(200, 100));
    const std::vector<std::string> expected = {"menus 512 at 6553800", "process 512", "menus 513 at 6553800",
                                               "process 513"};
    EXPECT_EQ(heard, expected);
    set_window_menus(nullptr); // before `heard` goes: closing the window is a message too
}

TEST_F(MainWindowMessages, RefitRestoresThe1280By720ClientAreaInAWindow)
{
    platform::window::set_client_size(main_window, 800, 600);
    set_window_disguise(&disguise);
    const int& resized = disguise.resized;
    SendMessageA(main_window, refit_message, 0, 0);
    RECT r;
    GetClientRect(main_window, &r);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 720);
    EXPECT_EQ(resized, 1);
}

TEST_F(MainWindowMessages, MenuItemsGreyOutWhileDisguisedOrUnderAMessageBox)
{
    disguise.is_enabled = true;
    set_window_disguise(&disguise);
    EXPECT_TRUE(menu_item_state(command_disguise, false).enabled);
    EXPECT_FALSE(menu_item_state(command_disguise, false).checked);
    disguise.is_shown = true;
    EXPECT_TRUE(menu_item_state(command_disguise, false).checked);
    EXPECT_TRUE(menu_item_state(command_exit, false).enabled);
    EXPECT_FALSE(menu_item_state(command_quick_save, false).enabled);
    EXPECT_FALSE(menu_item_state(command_exit, true).enabled);
}

TEST_F(MainWindowMessages, TheMainLoopRunsFramesUntilTheWindowCloses)
{
    clear_frame_hooks();
    int frames = 0;
    add_frame_hook(frame_slot::present, [&](const frame_args_t&) {
        if (++frames == 5) PostMessageA(main_window, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(main_loop(1000), 0);
    EXPECT_TRUE(quit_flag) << "closing with nobody to ask quits";
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(main_window, nullptr);
    clear_frame_hooks();
}

TEST_F(MainWindowMessages, TheMainLoopStopsAfterTheFramesAskedFor)
{
    clear_frame_hooks();
    const unsigned before = application().frames();
    EXPECT_EQ(main_loop(7), 0);
    EXPECT_EQ(application().frames() - before, 7u);
    EXPECT_FALSE(quit_flag);
}

// Held by a disguise, the loop waits for a person's messages; with no display there is nobody to
// send one, and its frames (which play a log's events) go on.
TEST_F(MainWindowMessages, AHeldGameWithNobodyAtTheWindowStillRunsItsFrames)
{
    clear_frame_hooks();
    pause_flag = 1;
    const unsigned before = application().frames();
    EXPECT_EQ(main_loop(7), 0);
    EXPECT_EQ(application().frames() - before, 7u);
    pause_flag = 0;
}
