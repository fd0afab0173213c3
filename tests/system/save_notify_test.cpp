// The player's side of saving and loading: the scenario's "system_voice" hooks and their
// sounds, the questions before a save or load, the boxes after it, back to the title and the
// quit question.
#include "app/hooks.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_menu.h"
#include "app/window_services.h"
#include "golden/golden.h"
#include "layer_fixture.h"
#include "menu/layer/appearance.h"
#include "menu/layer/scopes.h"
#include "menu/layer/widgets.h"
#include "platform/window/window.h"
#include "played_sounds.h"
#include "save_folder.h"
#include "script/bindings/function_index.h"
#include "script/process/checkpoint.h"
#include "script/scenario_fixture.h"
#include "sound/recording_wave_player.h"
#include "sound/wave.h"
#include "system/layer/messagebox.h"
#include "system/layer/save_notify.h"
#include "system/save/game_save.h"
#include "system/save/save_texts.h"
#include "system/save/slot_files.h"
#include "system/shell_hooks.h"

#include <optional>

using namespace halvex::system;
using namespace save_testing;

namespace {

class SaveNotify : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        halvex::script::install_script_functions();
        scenario_window_fixture::SetUp();
        // The menus' frame pictures belong to the device they were loaded on: this test's is new.
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        folder = std::filesystem::path(native(slot_file_path(user_kind::save, 0))).parent_path();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        install_save_seams();
        platform::window::reset_queue();
        played.clear();
        static halvex::sound::testing::recording_wave_player_t player(record_play);
        halvex::sound::set_wave_player(&player);
        halvex::app::set_window_script(&script);
    }
    void TearDown() override
    {
        toplevel_clear();
        halvex::app::set_window_script(nullptr);
        halvex::sound::set_wave_player(nullptr);
        platform::window::reset_queue();
        halvex::app::windowed_flag = true;
        remove_save_seams();
        halvex::script::forget_requested_load();
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        scenario_window_fixture::TearDown();
    }
    // A scene that stays, with hooks that note their names in `heard` (Lua source of the
    // table's fields).
    void scene(const std::string& hooks)
    {
        enter("voice", "");
        frame();
        run(("heard = {} system_voice = {" + hooks + "}").c_str());
    }
    static std::string note(const char* hook, const char* result = "")
    {
        return std::string(hook) + " = function() heard[#heard + 1] = '" + hook + "' " + result + " end,";
    }
    std::string heard()
    {
        run("__heard = table.concat(heard, ' ')");
        return global_text("__heard");
    }
    static std::string sounds() { return played_sounds(); }
    // The newest box of the layer, or null.
    static messagebox_t* top_box()
    {
        auto& stack = toplevel_menu_stack();
        return stack.empty() ? nullptr : dynamic_cast<messagebox_t*>(stack.front().get());
    }
    static std::string first_line(messagebox_t& box) { return box.menu().GetItem(0)->text; }
    // The window commands posted meanwhile.
    static std::vector<UINT> posted_commands()
    {
        std::vector<UINT> out;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_COMMAND) out.push_back(LOWORD(m.wParam));
        return out;
    }
    static void checkpoint(const char* caption)
    {
        ASSERT_EQ(SaveCheckpoint(caption, nullptr, false, false, false, checkpoint_main), saveload_done);
    }

    std::filesystem::path folder;
    // The script host's restarts, counted.
    struct script_double_t final : halvex::app::window_script_t {
        int restarts = 0;
        void restart_script() override { ++restarts; }
        bool toggle_backlog() override { return false; }
        void text_input_dialog(LPARAM) override {}
        void set_system_flag(int, int) override {}
    } script;
    const int& restarts = script.restarts;
};

TEST_F(SaveNotify, AHookHandlesItsMomentOnlyWhenItRanAndAnsweredTrueOrNothing)
{
    scene("yes = function() return true end, no = function() return false end, nothing = function() end,"
          "last_no = function() return true, false end, broken = function() error('cracked bell') end,"
          "text = 'not a function',");
    const struct {
        const char* hook;
        bool handled;
    } cases[] = {
        {"yes", true},     {"nothing", true}, {"no", false},      {"last_no", false},
        {"broken", false}, {"text", false},   {"missing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        lua_pushinteger(L(), 7); // whatever the host's stack holds already stays
        EXPECT_EQ(play_system_voice(c.hook, "se001"), c.handled);
        EXPECT_EQ(sounds(), c.handled ? "" : "se001");
        EXPECT_EQ(lua_gettop(L()), 1);
        lua_settop(L(), 0);
    }
    EXPECT_NE(log_text().find("system_voice.broken"), std::string::npos) << "the failure is reported";
    EXPECT_NE(log_text().find("cracked bell"), std::string::npos);
    EXPECT_EQ(script_error_count, 0) << "a broken hook must not stop the scenario";

    run("system_voice = 5");
    EXPECT_FALSE(play_system_voice("yes", "se003"));
    EXPECT_EQ(sounds(), "se003");
    EXPECT_FALSE(play_system_voice("yes", nullptr));
    EXPECT_EQ(sounds(), "") << "no fallback, no sound";
}

TEST_F(SaveNotify, AQuickSaveAsksNothingAndAQuickLoadAlwaysAsks)
{
    scene(note("pre_save") + note("pre_save_no_ask") + note("post_save", "return true") + note("pre_load") +
          note("pre_load_no_ask"));
    checkpoint("harbour");
    save_load_menu_command(40400, -1, -1);
    save_load_menu_command(40400, -1, -1);
    EXPECT_TRUE(toplevel_menu_stack().empty()) << "no question and no notice";
    EXPECT_TRUE(slot_entry(0).used);
    EXPECT_EQ(heard(), "pre_save_no_ask post_save pre_save_no_ask post_save");
    EXPECT_EQ(sounds(), "") << "the hook voiced both saves";

    run("heard = {}");
    save_load_menu_command(40200, 1, -1);
    messagebox_t* question = top_box();
    ASSERT_TRUE(question);
    EXPECT_EQ(heard(), "pre_load");
    EXPECT_EQ(sounds(), "se001");
    EXPECT_NE(first_line(*question).find("harbour"), std::string::npos);

    // An empty slot 0 asks too, with nothing to name.
    toplevel_clear();
    delete_save_slot(0);
    save_load_menu_command(40200, 1, -1);
    ASSERT_TRUE((question = top_box()));
    EXPECT_EQ(first_line(*question), "\x81w\x81x\x82\xF0"); // 『』を
}

TEST_F(SaveNotify, AnOverwriteIsAskedAndADeclineSavesNothing)
{
    scene(note("pre_save") + note("pre_save_no_ask") + note("post_save", "return false"));
    checkpoint("first");
    std::vector<int> results;
    const auto completion = [&](int r) { results.push_back(r); };

    // Slot 3 is free: no question even though one may be asked; the notice follows.
    SaveAndNotify(3, 0, false, 0, 0, completion);
    EXPECT_EQ(heard(), "pre_save_no_ask post_save");
    EXPECT_EQ(sounds(), "se001") << "the hook answered false: the plain sound";
    ASSERT_TRUE(top_box());
    EXPECT_EQ(first_line(*top_box()), std::string(saved_text).substr(0, first_line(*top_box()).size()));
    toplevel_clear();
    const bytes_t before = read_bytes(slot_file_path(user_kind::save, 3));

    checkpoint("second");
    run("heard = {}");
    for (int answer : {IDNO, IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer);
        SaveAndNotify(3, 0, false, 0, -1, completion);
        messagebox_t* question = top_box();
        ASSERT_TRUE(question);
        EXPECT_EQ(sounds(), "se001");
        EXPECT_NE(first_line(*question).find("second"), std::string::npos) << "the caption the save writes";
        question->close_with(answer);
        if (answer != IDYES) {
            EXPECT_EQ(results.back(), -1);
            EXPECT_EQ(sounds(), "se002") << "declined: once, by the operation (the box is silent)";
            EXPECT_EQ(read_bytes(slot_file_path(user_kind::save, 3)), before);
        }
    }
    EXPECT_EQ(results, (std::vector<int>{saveload_done, -1, -1, saveload_done}));
    EXPECT_STREQ(slot_entry(3).header.caption, "second");
    EXPECT_TRUE(toplevel_menu_stack().empty()) << "a notice of -1 shows nothing";
    EXPECT_EQ(heard(), "pre_save pre_save pre_save post_save");

    // A command that saves nothing reports it like any failed save.
    sounds();
    SaveAndNotify(120, 0, false, 0, 0, completion);
    EXPECT_EQ(results.back(), saveload_bad_command);
    EXPECT_EQ(sounds(), "se003");
    ASSERT_TRUE(top_box());
    ASSERT_EQ(top_box()->menu().GetItemCount(), 5) << "the failure text with its blank line";
    EXPECT_EQ(top_box()->menu().GetItem(1)->text, " ");
}

TEST_F(SaveNotify, ALoadReportsByItsNoticeAndAFailedLoadRestartsOnlyAGameItThrewAway)
{
    scene(note("pre_load"));
    checkpoint("bell");
    ASSERT_EQ(SaveGameData(save_command(4), false, true), saveload_done);

    // The window menu's slot item: asked, no notice.
    save_load_menu_command(int(load_command(4)), 0, 0);
    ASSERT_TRUE(top_box());
    EXPECT_EQ(heard(), "pre_load");
    top_box()->close_with(IDYES);
    EXPECT_TRUE(toplevel_menu_stack().empty());
    LoadAndNotify(4, 0, false, -1, 1, nullptr);
    ASSERT_TRUE(top_box()) << "a notice above 0 reports the load";
    EXPECT_EQ(first_line(*top_box()), loaded_text);
    toplevel_clear();

    // Refused loads leave the running game alone: the box only informs.
    enter("running", "");
    frame();
    std::vector<int> results;
    const auto completion = [&](int r) { results.push_back(r); };
    write_bytes(slot_file_path(user_kind::save, 5), {1, 2, 3});
    sounds();
    LoadAndNotify(5, 0, false, -1, 0, completion);                    // unreadable
    LoadAndNotify(6, 0, false, -1, 0, completion);                    // empty
    LoadAndNotify(5, int(save_command(5)), false, -1, 0, completion); // not a load command
    EXPECT_EQ(results, (std::vector<int>{saveload_unreadable, saveload_unreadable, saveload_bad_command}));
    EXPECT_EQ(sounds(), "se003 se003 se003");
    while (messagebox_t* box = top_box()) {
        EXPECT_EQ(first_line(*box), load_failed_text);
        box->close_with(IDOK);
    }
    EXPECT_TRUE(posted_commands().empty()) << "nothing was thrown away, so nothing restarts";
    EXPECT_STREQ(ScriptEntryName(0), "running");
}

TEST_F(SaveNotify, BackToTheTitleAndQuitAskInTheGroupOfTheOpenSystemMenu)
{
    scene(note("pre_restart") + note("post_restart", "return true") + note("pre_quit", "return false") +
          note("post_quit", "return true"));
    confirm_back_to_title();
    EXPECT_EQ(sounds(), "se001") << "played whatever the hook did";
    ASSERT_TRUE(top_box());
    EXPECT_EQ(top_box()->group(), 0) << "no system menu open";
    top_box()->close_with(IDNO);
    EXPECT_EQ(restarts, 0);
    confirm_back_to_title();
    top_box()->close_with(IDYES);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(heard(), "pre_restart pre_restart post_restart");
    sounds();

    // Quit: asked once; the close command is greyed while the question is open.
    toplevel_menu_stack_push(std::make_shared<test_menu_t>(1));
    confirm_quit();
    EXPECT_EQ(sounds(), "se001") << "pre_quit answered false";
    ASSERT_TRUE(toplevel_has_end_messagebox());
    EXPECT_EQ(top_box()->group(), 1) << "asked over the system menu: part of its group";
    EXPECT_TRUE(halvex::app::window_menu().find(halvex::app::SC_CLOSE)->grayed);
    confirm_quit();
    EXPECT_EQ(std::count_if(toplevel_menu_stack().begin(), toplevel_menu_stack().end(),
                            [](const auto& m) { return dynamic_cast<end_messagebox_t*>(m.get()) != nullptr; }),
              1);
    top_box()->close_with(IDNO);
    EXPECT_FALSE(halvex::app::window_menu().find(halvex::app::SC_CLOSE)->grayed);
    EXPECT_TRUE(posted_commands().empty());

    // Cleared away unanswered, it gives the close command back all the same.
    confirm_quit();
    toplevel_clear();
    EXPECT_FALSE(halvex::app::window_menu().find(halvex::app::SC_CLOSE)->grayed);

    // Answered yes with a voicing hook: the window shrinks to a pixel and waits for the voices.
    platform::window::reset_queue();
    confirm_quit();
    top_box()->close_with(IDYES);
    std::vector<std::pair<UINT, LPARAM>> messages;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        messages.push_back({m.message, m.lParam});
    EXPECT_EQ(messages,
              (std::vector<std::pair<UINT, LPARAM>>{{halvex::app::wait_message, 1}, {halvex::app::quit_message, 0}}));
    EXPECT_EQ(heard(), "pre_restart pre_restart post_restart pre_quit pre_quit pre_quit post_quit");
}

TEST_F(SaveNotify, AQuitWithoutAVoicingHookPlaysTheSoundAndQuitsAtOnce)
{
    scene("");
    confirm_quit();
    EXPECT_EQ(sounds(), "se001");
    top_box()->close_with(IDYES);
    EXPECT_EQ(sounds(), "se001");
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, halvex::app::quit_message);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(SaveNotify, TheSaveFailureBoxKeepsItsBlankLineOverTheDarkenedPage)
{
    scene("");
    enter("page", "_text('the harbour bell') _page(1, 0, true) wait()");
    frames(30);
    SaveAndNotify(slot_count, 0, false, 0, 0, nullptr);
    ASSERT_TRUE(top_box());
    // The first passes lay the box out; the last is the picture.
    for (int pass = 0; pass < 3; ++pass) {
        app->device->BeginScene();
        frame();
        {
            menu2::draw_scope_t scope;
            menu2::DrawWidgets();
        }
        if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) root->AdvanceDrawFrame();
        app->device->EndScene();
    }
    EXPECT_TRUE(golden::matches("../system/save-failure-box", picture(), back_buffer_width, back_buffer_height, 8));
}

} // namespace
