// The boss key on a bare main window and a headless device: the black screen silencing the
// program and giving back its title, icon, volume and music; F1 asking before it restores and
// the close asking only the disguise's question; the types without a disguise of their own; the
// editor look-alike keeping what is typed in "memo.txt", reading memos in every encoding,
// keeping unwritten text for the next disguise, and its full-screen loop; and a picture of the
// editor with a memo.
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/text.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "sound/music.h"
#include "system/box/message_box_host.h"
#include "system/disguise/disguise.h"
#include "system/disguise/editor.h"
#include "system/disguise/memo.h"
#include "testing/quiet_scenario.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace halvex::system {
namespace {

std::string cp(const wchar_t* text)
{
    return to_multibyte(text, 932);
}

// The music window's messages, as (message, wparam).
struct music_window_t final : sound::music_window_t {
    LRESULT send(UINT message, WPARAM wparam, LPARAM) override
    {
        heard.emplace_back(message, wparam);
        return 0;
    }
    std::vector<std::pair<UINT, WPARAM>> heard;
};

class Disguise : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace app;
        reset_window_services();
        clear_frame_hooks();
        clear_startup_hooks();
        quit_flag = false;
        pause_flag = 0;
        dialog_box_depth = 0;
        dialog_flag = false;
        windowed_flag = true;
        typed_char_buffer[0] = '\0';
        shell_settings() = {};
        platform::window::reset_queue();
        dir_ = testing_env::make_temp_dir("disguise");
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
        main_window = platform::window::create_main_window("vellory", 1280, 720, main_window_proc,
                                                           platform::window::mode_t::hidden);
        ASSERT_NE(main_window, nullptr);
        device_ = D3DApplication::Create(nullptr, 1280, 720);
        ASSERT_TRUE(device_) << "no headless device";
        script::set_scenario_services(&volume);
        sound::music_state().window = &music;
        sound::music_state().level_cap = 10000;
        sound::music_state().current_level = 8000;
        std::filesystem::remove_all(platform::native_path(memo_path()));
        reset_memo();
        install_message_box();
        install_disguise();
        app::set_window_system(&quit_question);
    }
    void TearDown() override
    {
        using namespace app;
        if (disguise_state().current) TDISGUISE::end();
        std::fill(std::begin(di_application().taken_keys), std::end(di_application().taken_keys), BYTE(0));
        clear_message_box_answers();
        platform::window::set_message_box_host(nullptr);
        sound::music_state().window = nullptr;
        script::set_scenario_services(nullptr);
        std::filesystem::remove_all(platform::native_path(memo_path()));
        reset_memo();
        if (main_window) DestroyWindow(main_window);
        main_window = nullptr;
        D3DApplication::Release();
        reset_window_services();
        clear_frame_hooks();
        clear_startup_hooks();
        platform::window::reset_queue();
        pause_flag = 0;
        quit_flag = false; // a case that quit
        windowed_flag = true;
        shell_settings() = {};
        set_log_file_path(L"");
    }

    static void set_type(int type)
    {
        app::shell_settings().WindowDisguiseType = DWORD(type);
        app::shell_settings().FullScreenDisguiseType = DWORD(type);
    }
    // F1 as the window's accelerator gives it.
    static void press_f1() { SendMessageA(app::main_window, WM_COMMAND, MAKELONG(app::command_disguise, 1), 0); }
    static void send(UINT message, WPARAM wparam, LPARAM lparam = 0)
    {
        SendMessageA(app::main_window, message, wparam, lparam);
    }
    static void type(const std::wstring& text)
    {
        for (wchar_t c : text)
            send(WM_CHAR, WPARAM(c));
    }
    // Dispatches what the window posted to itself (the editor's menu commands).
    static void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    }
    static LPARAM at_middle(const RECT& r)
    {
        return MAKELONG(WORD((r.left + r.right) / 2), WORD((r.top + r.bottom) / 2));
    }
    std::string log_text() { return testing_env::read_file_bytes(dir_ + "/test.log"); }
    std::string memo_file() { return testing_env::read_file_bytes(platform::native_path(memo_path())); }
    static void write_memo(const std::string& bytes)
    {
        testing_env::write_file_bytes(platform::native_path(memo_path()), bytes);
    }
    static TDISGUISE* current() { return disguise_state().current.get(); }
    static memo_editor_t* editor()
    {
        auto* e = dynamic_cast<TDISGUISE_EDITOR*>(current());
        return e ? e->editor() : nullptr;
    }

    std::string dir_;
    D3DApplication* device_ = nullptr;
    testing_env::quiet_scenario_t volume;
    music_window_t music;
    // The game's own quit question, counted.
    struct quit_question_t final : app::window_system_t {
        int asked = 0;
        bool confirm_quit() override
        {
            ++asked;
            return true;
        }
        bool save_load_menu_command(int, int, int) override { return false; }
        void confirm_back_to_title() override {}
        bool toplevel_toggle_system_menu() override { return false; }
    } quit_question;
    const int& in_game_quit_questions = quit_question.asked;
};

TEST_F(Disguise, TheBlackScreenSilencesTheProgramAndTheAnswerNoKeepsIt)
{
    set_type(disguise_type::black);
    press_f1();
    ASSERT_TRUE(dynamic_cast<TDISGUISE_BLACK*>(current()));
    EXPECT_EQ(platform::window::title(app::main_window), "") << "the black screen's window has no title";
    EXPECT_EQ(platform::window::icon(app::main_window), program_icon);
    EXPECT_EQ(volume.volume, -10000);
    EXPECT_EQ(sound::music_state().level_cap, 0);
    const std::vector<std::pair<UINT, WPARAM>> silenced{{sound::music_level_message, 8000},
                                                        {sound::music_pause_message, 1}};
    EXPECT_EQ(music.heard, silenced) << "the music's level sent again under the new cap, then paused";
    EXPECT_EQ(app::pause_flag, 1) << "the game is held";

    // Its frames are black over whatever the game drew.
    device_->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_TRUE(app::run_frame_slot(app::frame_slot::disguise_draw, {}));
    for (std::uint32_t pixel : golden::back_buffer_pixels(device_->device))
        ASSERT_EQ(pixel & 0xFFFFFF, 0u);

    // The game hears none of the keys and clicks; the window's commands still reach it.
    DIApplication& di = di_application();
    di.keyboard_state[DIK_RETURN] = 0x80;
    di.mouse_state.buttons[0] = 0x80;
    app::run_frame_slot(app::frame_slot::input_tick, {});
    EXPECT_EQ(di.keyboard_state[DIK_RETURN], 0);
    EXPECT_EQ(di.mouse_state.buttons[0], 0);
    send(WM_CHAR, 'a');
    EXPECT_STREQ(app::typed_char_buffer, "");

    queue_message_box_answer(IDNO);
    press_f1();
    EXPECT_TRUE(current()) << "\"いいえ\" keeps the black screen";
    EXPECT_EQ(app::pause_flag, 1);
    EXPECT_NE(log_text().find("MessageBox: : " + cp(L"戻しますか？")), std::string::npos)
        << "asked with the black screen's empty title:\n"
        << log_text();

    music.heard.clear();
    queue_message_box_answer(IDYES);
    press_f1();
    EXPECT_FALSE(current());
    EXPECT_EQ(platform::window::title(app::main_window), "vellory");
    EXPECT_EQ(platform::window::icon(app::main_window), 0);
    EXPECT_EQ(volume.volume, -300);
    EXPECT_EQ(sound::music_state().level_cap, 10000);
    const std::vector<std::pair<UINT, WPARAM>> restored{{sound::music_level_message, 8000},
                                                        {sound::music_pause_message, 0}};
    EXPECT_EQ(music.heard, restored);
    EXPECT_EQ(app::pause_flag, 0);
    for (const char* line : {"disguise: black", "disguise: kept", "disguise: ends"})
        EXPECT_NE(log_text().find(line), std::string::npos) << line;
}

TEST_F(Disguise, ClosingWhileDisguisedAsksOnlyTheDisguisesQuestion)
{
    set_type(disguise_type::black);
    press_f1();
    queue_message_box_answer(IDNO);
    send(WM_CLOSE, 0);
    EXPECT_FALSE(app::quit_flag) << "\"いいえ\" keeps the program";
    EXPECT_TRUE(current());
    EXPECT_NE(log_text().find("MessageBox: : " + cp(L"終了しますか？")), std::string::npos) << log_text();

    queue_message_box_answer(IDYES);
    send(WM_CLOSE, 0);
    EXPECT_TRUE(app::quit_flag) << "\"はい\" ends the program at once";
    EXPECT_EQ(in_game_quit_questions, 0) << "the game's own quit question is not shown";
    EXPECT_NE(log_text().find("disguise: the program quits"), std::string::npos);
}

TEST_F(Disguise, TypesWithoutADisguiseOfTheirOwnAreBlackAndTypeNoneDoesNothing)
{
    struct case_t {
        int type;
        bool windowed;
        const char* log;
    };
    for (const case_t& c : {case_t{disguise_type::tray, true, "disguise: there is no task tray here"},
                            case_t{disguise_type::tray, false, "disguise: there is no task tray here"},
                            case_t{7, true, "disguise: black"}, case_t{-1, false, "disguise: black"}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.windowed ? " in a window" : " in full screen"));
        set_type(c.type);
        app::windowed_flag = c.windowed;
        EXPECT_TRUE(disguise_enabled());
        press_f1();
        EXPECT_TRUE(dynamic_cast<TDISGUISE_BLACK*>(current()));
        EXPECT_NE(log_text().find(c.log), std::string::npos);
        TDISGUISE::end();
    }
    set_type(disguise_type::none);
    EXPECT_FALSE(disguise_enabled());
    EXPECT_FALSE(app::menu_item_state(app::command_disguise, false).enabled) << "the menu item is greyed";
    press_f1();
    EXPECT_FALSE(current());
    EXPECT_EQ(volume.volume, -300) << "nothing was silenced";
}

TEST_F(Disguise, AMissingWindowTypeMeansTheEditorWhichKeepsWhatIsTypedInTheMemo)
{
    registry_delete_value(HKEY_CURRENT_USER, "main", "WindowDisguiseType");
    app::read_shell_settings();
    write_memo("first line\nsecond line\n");
    press_f1();
    ASSERT_TRUE(dynamic_cast<TDISGUISE_EDITOR_WINDOW*>(current())) << "type 2 in a window";
    EXPECT_EQ(platform::window::title(app::main_window), "無題 - エディタ");
    EXPECT_EQ(platform::window::icon(app::main_window), editor_icon);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), "first line\r\nsecond line\r\n") << "line ends made CR LF";
    EXPECT_EQ(editor()->caret(), (std::pair<std::size_t, std::size_t>{2, 0})) << "the caret at the end";

    type(L"メモ");
    send(WM_KEYDOWN, VK_RETURN);
    type(L"xy");
    send(WM_KEYDOWN, VK_BACK);
    send(WM_KEYDOWN, VK_LEFT);
    type(L"!");
    EXPECT_STREQ(app::typed_char_buffer, "") << "the typing is the editor's, not the game's";

    // The editor's own menu: "ヘルプ" opens, "元に戻す" asks; "いいえ" keeps the editor.
    memo_editor_t& e = *editor();
    send(WM_LBUTTONDOWN, 0, at_middle(e.menu_title_rect(4)));
    EXPECT_EQ(e.open_menu(), 4);
    queue_message_box_answer(IDNO);
    send(WM_LBUTTONDOWN, 0, at_middle(e.menu_item_rect(4, 0)));
    pump();
    EXPECT_TRUE(current());
    EXPECT_NE(log_text().find("MessageBox: " + cp(L"無題 - エディタ") + ": " + cp(L"戻しますか？")), std::string::npos)
        << log_text();
    // A menu without items opens nothing.
    send(WM_LBUTTONDOWN, 0, at_middle(e.menu_title_rect(1)));
    EXPECT_EQ(e.open_menu(), -1);

    queue_message_box_answer(IDYES);
    press_f1();
    EXPECT_FALSE(current());
    EXPECT_EQ(memo_file(), "first line\r\nsecond line\r\n" + cp(L"メモ") + "\r\n!x");
    EXPECT_EQ(app::pause_flag, 0);
    EXPECT_EQ(app::dialog_box_depth, 0) << "the editor left dialog-box mode";
}

TEST_F(Disguise, EveryMemoFixtureReadsAsTheSameTextAndIsWrittenBackWhole)
{
    const std::string expected = cp(L"買い物: 卵と牛乳\r\n会議は三時から\r\n");
    set_type(disguise_type::editor);
    for (const char* name :
         {"memo_ansi_lf", "memo_utf8_bom", "memo_utf16le", "memo_utf16be", "memo_utf32le", "memo_utf32be"}) {
        SCOPED_TRACE(name);
        write_memo(testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/system/" + name + ".txt"));
        press_f1();
        ASSERT_TRUE(editor());
        EXPECT_EQ(editor()->text(), expected);
        TDISGUISE::end();
        EXPECT_EQ(memo_file(), expected) << "the next save keeps the memo's text, in the program's code page";
    }
}

TEST(MemoText, MarksNameTheEncodingAndBrokenUnitsReadAsReplacements)
{
    using namespace std::string_literals;
    struct case_t {
        const char* what;
        std::string bytes;
        std::wstring text;
    };
    const case_t cases[] = {
        {"no mark: the program's code page", "\x83\x81\x83\x82"s, L"メモ"},
        {"UTF-8", "\xEF\xBB\xBF\xE3\x83\xA1"s, L"メ"},
        {"UTF-16 with a pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, L"\U0001F600"},
        {"UTF-16 cut short", "\xFE\xFF\x30\xA1\x30"s, L"\u30A1\uFFFD"},
        {"UTF-16 lone surrogate", "\xFF\xFE\x00\xD8\x41\x00"s, L"\uFFFDA"},
        {"UTF-32 little-endian", "\xFF\xFE\0\0\x41\0\0\0\xA1\x30\0\0"s, L"A\u30A1"},
        {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0\x41"s, L"A"},
        {"UTF-32 beyond the last character", "\xFF\xFE\0\0\0\0\x11\0"s, L"\uFFFD"},
        {"UTF-32 cut short", "\0\0\xFE\xFF\0\0\0\x41\0\0"s, L"A\uFFFD"},
        {"just a mark", "\xFF\xFE"s, L""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_memo(c.bytes), c.text);
    }
    EXPECT_EQ(normalise_line_ends(L"a\rb\nc\r\nd\n\r"), L"a\r\nb\r\nc\r\nd\r\n\r\n");
}

TEST_F(Disguise, AMemoThatCannotBeWrittenIsShownByTheNextDisguise)
{
    set_type(disguise_type::editor);
    // A folder where the file should be: the move over it fails.
    std::filesystem::create_directories(platform::native_path(memo_path()));
    press_f1();
    type(L"keep me");
    TDISGUISE::end();
    EXPECT_NE(log_text().find("Error: TDISGUISE_EDITOR: The memo cannot be written."), std::string::npos) << log_text();

    press_f1();
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), "keep me") << "the text typed before";
    std::filesystem::remove_all(platform::native_path(memo_path()));
    TDISGUISE::end();
    EXPECT_EQ(memo_file(), "keep me");
    EXPECT_FALSE(memo_state().has_text) << "written, the cache is let go";
}

TEST_F(Disguise, TheFullScreenEditorRunsUntilItClosesAndAsksWithItsOwnCaption)
{
    set_type(disguise_type::editor);
    app::windowed_flag = false;
    // What the player does in the editor's loop, queued before it starts: a letter, F1 with
    // "いいえ", Escape with "いいえ", another letter, then F1 with "はい".
    for (auto [message, wparam] : {std::pair<UINT, WPARAM>{WM_CHAR, 'a'},
                                   {WM_KEYDOWN, VK_F1},
                                   {WM_KEYDOWN, VK_ESCAPE},
                                   {WM_CHAR, 'b'},
                                   {WM_KEYDOWN, VK_F1}})
        PostMessageA(app::main_window, message, wparam, 0);
    for (int answer : {IDNO, IDNO, IDYES})
        queue_message_box_answer(answer);
    press_f1();
    EXPECT_FALSE(current()) << "the disguise goes with the editor";
    EXPECT_EQ(app::pause_flag, 0);
    EXPECT_EQ(app::dialog_box_depth, 0);
    EXPECT_EQ(memo_file(), "ab");
    const std::string log = log_text();
    EXPECT_NE(log.find("disguise: editor (full screen)"), std::string::npos);
    EXPECT_NE(log.find("MessageBox: " + cp(L"エディタ") + ": " + cp(L"戻しますか？")), std::string::npos) << log;
    EXPECT_NE(log.find("MessageBox: " + cp(L"エディタ") + ": " + cp(L"終了しますか？")), std::string::npos) << log;
    EXPECT_FALSE(app::quit_flag);

    // Escape and "はい": the program quits.
    PostMessageA(app::main_window, WM_KEYDOWN, VK_ESCAPE, 0);
    queue_message_box_answer(IDYES);
    press_f1();
    EXPECT_FALSE(current());
    pump();
    EXPECT_TRUE(app::quit_flag);
    EXPECT_EQ(in_game_quit_questions, 0);
}

TEST_F(Disguise, TheEditorWithAMemo)
{
    write_memo(cp(L"買い物: 卵と牛乳、パン\r\n会議は三時から (第二会議室)\r\n\r\nTODO: {資料} [印刷] \\ 10部"));
    set_type(disguise_type::editor);
    press_f1();
    ASSERT_TRUE(editor());
    send(WM_LBUTTONDOWN, 0, at_middle(editor()->menu_title_rect(4)));
    send(WM_MOUSEMOVE, 0, at_middle(editor()->menu_item_rect(4, 0)));
    ASSERT_TRUE(app::run_frame_slot(app::frame_slot::disguise_draw, {}));
    EXPECT_TRUE(
        golden::matches("../system/disguise-editor", golden::back_buffer_pixels(device_->device), 1280, 720, 8));
}

} // namespace
} // namespace halvex::system
