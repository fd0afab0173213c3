#include "app/application.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "app/window_menu.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace halvex::app;

namespace {

// A bare main window (no SDL video): messages, sizes and the pointer work as they would.
class MainWindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_hooks() = {};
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
        window_hooks() = {};
        set_wait_sleeper(nullptr);
        platform::window::reset_queue();
    }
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
    std::vector<int> music;
    window_hooks().music_pause = [&](int on) { music.push_back(on); };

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
    std::vector<bool> modes;
    window_hooks().set_dialog_box_mode = [&](bool on) {
        modes.push_back(on);
        return S_OK;
    };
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
    window_hooks().disguise_exists = [] { return true; };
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
    std::vector<std::string> calls;
    auto& h = window_hooks();
    h.save_load_menu_command = [&](int c, int ask, int x) {
        calls.push_back(std::to_string(c) + "," + std::to_string(ask) + "," + std::to_string(x));
    };
    h.confirm_back_to_title = [&] { calls.push_back("title"); };
    h.toplevel_toggle_system_menu = [&] { return true; };
    h.play_sound_effect = [&](const char* name) { calls.push_back(name); };
    h.restart_script = [&] { calls.push_back("restart"); };
    h.toggle_backlog = [&] {
        calls.push_back("backlog");
        return true;
    };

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
    h.disguise_exists = [] { return true; };
    SendMessageA(main_window, WM_COMMAND, command_quick_load, 0);
    SendMessageA(main_window, WM_COMMAND, command_backlog, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainWindowMessages, AltEnterSwitchesTheScreenModeAndItsKeyIsNotGameInput)
{
    int resets = 0;
    std::vector<UINT> taken;
    auto& h = window_hooks();
    h.reset_device = [&] { ++resets; };
    h.accelerator_key = [&](UINT key) { taken.push_back(key); };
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
    int asked = 0;
    window_hooks().confirm_quit = [&] { ++asked; };
    std::vector<int> flags;
    window_hooks().set_system_flag = [&](int flag, int value) { flags.push_back(flag * 10 + value); };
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
    int asked = 0;
    window_hooks().confirm_quit = [&] { ++asked; };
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
    window_hooks().classic_menus = [&](HWND, UINT m, WPARAM, LPARAM l) {
        heard.push_back("menus " + std::to_string(m) + " at " + std::to_string(l));
    };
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
    window_hooks().classic_menus = nullptr; // before `heard` goes: closing the window is a message too
}

TEST_F(MainWindowMessages, RefitRestoresThe1280By720ClientAreaInAWindow)
{
    platform::window::set_client_size(main_window, 800, 600);
    int resized = 0;
    window_hooks().disguise_resize = [&] { ++resized; };
    SendMessageA(main_window, refit_message, 0, 0);
    RECT r;
    GetClientRect(main_window, &r);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 720);
    EXPECT_EQ(resized, 1);
}

TEST_F(MainWindowMessages, MenuItemsGreyOutWhileDisguisedOrUnderAMessageBox)
{
    window_hooks().disguise_enabled = [] { return true; };
    EXPECT_TRUE(menu_item_state(command_disguise, false).enabled);
    EXPECT_FALSE(menu_item_state(command_disguise, false).checked);
    window_hooks().disguise_exists = [] { return true; };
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
