// Choices: `_select` and `_param` build a classic menu over the message window; the decision
// reaches "Result" and "Code", the message log, the choice log and the choice record.
#include "app/hooks.h"
#include "app/window_services.h"
#include "menu/classic/menu.h"
#include "menu/layer/input_services.h"
#include "menu/shell_hooks.h"
#include "platform/input/dinput.h"
#include "scenario_fixture.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/message/message_window.h"
#include "script/scenario/choice_log.h"
#include "script/select/select_menu.h"
#include "script/variables/script_variables.h"

namespace {

using namespace halvex::script;

class SelectMenu : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        scenario_window_fixture::SetUp();
        LoadMenuFrames("frame.png");
    }
    void TearDown() override
    {
        const std::vector<CMenu*> left = menu_list();
        for (CMenu* m : left)
            delete m;
        ReleaseMenuFrames();
        // What a test registered with the shell or put in place of the pointer.
        halvex::app::reset_window_services();
        halvex::app::clear_frame_hooks();
        halvex::app::clear_startup_hooks();
        menu2::reset_input_services();
        scenario_window_fixture::TearDown();
    }
    // One frame as the frame driver runs it: the menus' input, the scenario, the menus drawn.
    void menu_frame()
    {
        UpdateMenus(1.0 / 60);
        frame();
        DrawMenus();
    }
    void key(int code)
    {
        di_application().keyboard_state[code] = 0x80;
        menu_frame();
        di_application().keyboard_state[code] = 0;
        menu_frame();
    }
    CSelectMenu* shown() { return dynamic_cast<CSelectMenu*>(focused_menu()); }
    static int var(const char* name) { return int(get_script_variable(name)); }
};

TEST_F(SelectMenu, ChoosingTheSecondOfTwoSetsResultCodeLogsAndRecordsIt)
{
    enter("sel", "_select(7, true, 0, 'A', 'B') wait() after = GetResultForTest and 1 or 2");
    frame();
    CSelectMenu* menu = shown();
    ASSERT_TRUE(menu) << "the choice has the focus";
    ASSERT_EQ(menu->row_count(), 2);
    EXPECT_STREQ(menu->GetItem(0).text, " A ");
    EXPECT_STREQ(menu->GetItem(1).text, " B ");
    EXPECT_TRUE(select_state().choice_open);
    menu_frame();
    menu_frame();
    EXPECT_EQ(global_text("after"), "(none)") << "the script waits while the choice has the focus";
    key(DIK_DOWN);
    key(DIK_RETURN);
    EXPECT_FALSE(focused_menu());
    EXPECT_FALSE(select_state().choice_open);
    EXPECT_EQ(var("Result"), 1);
    EXPECT_EQ(var("Code"), 1);
    ASSERT_EQ(choice_log().records.size(), 1u);
    EXPECT_EQ(choice_log().records[0], (choice_entry_t{1, 1}));
    ASSERT_FALSE(GetMessageLog().entries.empty());
    const MessageLogEntry& logged = GetMessageLog().entries.back();
    EXPECT_EQ(logged.name, "\x91\x49\x91\xF0") << "logged under the speaker \"choice\"";
    ASSERT_EQ(logged.msg.size(), 1u);
    EXPECT_EQ(logged.msg[0], "B");
    EXPECT_NE(std::find(scenario_test::sounds.begin(), scenario_test::sounds.end(), "se001"),
              scenario_test::sounds.end());
    ASSERT_EQ(choice_records().size(), 1u);
    ASSERT_GT(choice_records()[0].selects.size(), 7u);
    EXPECT_EQ(choice_records()[0].selects[7], std::vector<std::uint32_t>{1}) << "select 7 took choice 1";
    menu_frame();
    EXPECT_EQ(global_text("after"), "2") << "the script went on after the decision";
}

TEST_F(SelectMenu, ThePointerMovesTheHighlightThroughTheWindowAndAClickChoosesThatRow)
{
    halvex::menu::register_with_shell(); // the classic menus hear the window's messages
    // The real input services with the pointer where the test's mouse is.
    static struct mouse_services_t final : menu2::real_input_services_t {
        bool pointer(POINT& out) override
        {
            out = scenario_test::mouse;
            return true;
        }
    } mouse_services;
    menu2::set_input_services(&mouse_services);
    enter("pointer", "_select(4, false, 0, 'North', 'South', 'West') wait()");
    frame();
    CSelectMenu* menu = shown();
    ASSERT_TRUE(menu);
    menu_frame();
    RECT row{};
    ASSERT_TRUE(menu->GetItemRect(&row, 1));
    scenario_test::mouse = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    halvex::app::main_window_proc(nullptr, WM_MOUSEMOVE, 0, MAKELONG(scenario_test::mouse.x, scenario_test::mouse.y));
    EXPECT_EQ(menu->current, 1) << "the highlight follows the pointer onto the second row";
    di_application().mouse_state.buttons[0] = 0x80;
    menu_frame();
    di_application().mouse_state.buttons[0] = 0;
    EXPECT_FALSE(focused_menu()) << "the click decided";
    EXPECT_EQ(var("Result"), 1);
    EXPECT_EQ(var("Code"), 1);
}

TEST_F(SelectMenu, AChoiceTooLongForTheRoomAboveAShownPageEndsAboveItsText)
{
    enter("long", "_text('Pick one of many.') _page(1, 0, false) wait()");
    frame();
    click(); // the whole page shows
    frames(2);
    ASSERT_TRUE(IsMessageWindowActive());
    for (int i = 0; i < 20; ++i)
        AddSelectChoice(("Choice " + std::to_string(i)).c_str(), i, nullptr);
    ScriptCmdSelect(0, nullptr, 0, false, 1);
    CSelectMenu* menu = shown();
    ASSERT_TRUE(menu);
    // The menu is centred on the canvas: what fits above the text is twice its distance
    // from the centre, not all of the canvas above the window.
    const MessageBank& bank = current_bank();
    const int text_top = std::min(bank.points[1].y, bank.points[2].y);
    EXPECT_LT(menu->inner.bottom - menu->inner.top, menu->auto_height) << "not every choice shows at once";
    EXPECT_LE(menu->outer.bottom, text_top) << "the frame ends above the page's first line";
}

TEST_F(SelectMenu, OptionMarksOfParam)
{
    struct mark_case {
        const char* text;
        const char* label;
        int flags;
        D3DCOLOR colour;
        int key; // shortcut character, 0 none
        bool made_default;
    };
    const mark_case cases[] = {
        {"&+Yyes", " yes(Y) ", 0, 0xFFFFFFFF, 'Y', false},
        {"&-Yyes", " yes ", 0, 0xFFFFFFFF, 'Y', false},
        {"&yyes", " yes(y) ", 0, 0xFFFFFFFF, 'y', false},
        {"*skip", " skip ", CMenuItem::flag_disabled, 0xFF0090FF, 0, false},
        {"@never", " never ", CMenuItem::flag_no_confirm, 0xFF0090FF, 0, false},
        {"!+centre", " centre ", CMenuItem::flag_centred, 0xFFFFFFFF, 0, true},
        {"plain!", " plain! ", 0, 0xFFFFFFFF, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const choice_marks_t marks = ParseChoiceMarks(c.text);
        EXPECT_EQ(marks.flags, c.flags);
        EXPECT_EQ(marks.colour, c.colour);
        EXPECT_EQ(marks.key, c.key);
        EXPECT_EQ(marks.make_default, c.made_default);
        AddSelectChoice(c.text, 5, nullptr);
        CSelectMenu* menu = select_state().menu;
        ASSERT_TRUE(menu);
        EXPECT_STREQ(menu->GetItem(menu->row_count() - 1).text, c.label);
        EXPECT_EQ(menu->GetItem(menu->row_count() - 1).flags, c.flags);
    }
    EXPECT_EQ(select_state().cursor_restore, 5) << "'!' makes its choice the cursor";
    AddSelectChoice("&\x82\xa0kana", 0, nullptr);
    EXPECT_STREQ(select_state().menu->GetItem(-1 + select_state().menu->row_count()).text, " kana ")
        << "a double-byte key is passed over whole";
    for (const char* closing : {"", "!&", "*"}) {
        SCOPED_TRACE(closing);
        AddSelectChoice("x", 0, nullptr);
        ASSERT_TRUE(select_state().menu);
        AddSelectChoice(closing, 0, nullptr);
        EXPECT_FALSE(select_state().menu) << "nothing after the marks closes the menu";
        EXPECT_TRUE(menu_list().empty());
    }
}

TEST_F(SelectMenu, ShortcutKeysDecideTheirChoiceAndDigitsAlsoMapTheKeypad)
{
    struct key_case {
        const char* second;
        int code;
    };
    enter("keys", "");
    for (const key_case c : {key_case{"&+Yyes", DIK_Y}, key_case{"&-Yyes", DIK_Y}, key_case{"&1one", DIK_1},
                             key_case{"&1one", DIK_NUMPAD1}}) {
        SCOPED_TRACE(c.second);
        AddSelectChoice("&Nno", 10, nullptr);
        AddSelectChoice(c.second, 20, nullptr);
        ScriptCmdSelect(0, nullptr, 0, false, 1);
        ASSERT_TRUE(shown());
        menu_frame(); // the key lock of a new menu goes with no key held
        key(c.code);
        EXPECT_FALSE(focused_menu()) << "the key decided";
        EXPECT_EQ(var("Result"), 1);
        EXPECT_EQ(var("Code"), 20);
    }
}

TEST_F(SelectMenu, CancelOnlyWhenCancelableAndTheCursorHookHearsMoves)
{
    enter("hook", "moves = {} function on_cursor(i, id) moves[#moves + 1] = i .. ':' .. id end");
    frame();
    const char* texts[] = {"$on_cursor", "A", "B", "C"};
    ScriptCmdSelect(0, texts, 4, false, 2);
    ASSERT_TRUE(shown());
    menu_frame();
    key(DIK_ESCAPE);
    ASSERT_TRUE(shown()) << "not cancelable: Escape is ignored";
    key(DIK_DOWN);
    run("last_move = moves[#moves]");
    EXPECT_EQ(global_text("last_move"), "1:1") << "cursor 1, choice id 1";
    delete focused_menu();

    ScriptCmdSelect(0, texts + 1, 2, true, 3);
    ASSERT_TRUE(shown());
    menu_frame();
    key(DIK_ESCAPE);
    EXPECT_FALSE(focused_menu());
    EXPECT_EQ(var("Result"), -1);
    EXPECT_EQ(var("Code"), -1);
    EXPECT_EQ(choice_log().records.back(), (choice_entry_t{-1, -1}));
    EXPECT_EQ(GetMessageLog().entries.back().msg[0], "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B");
}

TEST_F(SelectMenu, PositionAndColourApplyToTheNextMenuOnly)
{
    enter("placed", "_SetMenuPos(0.25, 0.5) _SetMenuColor(255, 256, 1, 2) _select(1, false, 0, 'A', 'B') wait() "
                    "_select(2, false, 0, 'C', 'D') wait()");
    frame();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->tint, 0xFF000102u) << "only the low byte of 256 is kept";
    const int placed_x = shown()->inner.left;
    menu_frame();
    key(DIK_RETURN);
    menu_frame();
    ASSERT_TRUE(shown()) << "the second choice";
    EXPECT_EQ(shown()->tint, 0xFFFFFFFFu);
    EXPECT_EQ(placed_x + 320, shown()->inner.left) << "a quarter of the canvas left of centre, then centred again";
}

TEST_F(SelectMenu, ASelectWithoutChoicesDoesNotHoldTheScript)
{
    enter("empty", "_select(3, false, 0) wait() after = 1");
    frame();
    EXPECT_TRUE(menu_list().empty());
    EXPECT_NE(printed().find("select(3) has no choices"), std::string::npos);
    frame();
    EXPECT_EQ(global_text("after"), "1");
}

TEST_F(SelectMenu, AReplayPlaysTheLoggedChoicesBackWithoutAMenu)
{
    enter("replay", "");
    choice_log().records = {{1, 4}, {0, 0}};
    replay_state().active = true;
    const char* texts[] = {"A", "B"};
    ScriptCmdSelect(0, texts, 2, false, 9);
    EXPECT_TRUE(menu_list().empty());
    EXPECT_EQ(var("Result"), 1);
    EXPECT_EQ(var("Code"), 4);
    ScriptCmdSelect(0, texts, 2, false, 9);
    EXPECT_EQ(var("Result"), 0);
    AddSelectChoice("ignored", 1, nullptr);
    EXPECT_TRUE(menu_list().empty()) << "_param adds nothing during a replay";
    ScriptCmdSelect(0, texts, 2, false, 9);
    EXPECT_EQ(var("Result"), 0) << "an exhausted log leaves the variables";
    EXPECT_EQ(choice_log().next, 3u);
    EXPECT_NE(printed().find("Script Loading Error. select(9)"), std::string::npos);
    replay_state() = {};
}

TEST_F(SelectMenu, ASkipToTheNextChoiceRunsMutedUpToItsMenu)
{
    enter("skip", "_text('one') _page(1, 0, true) wait()\n"
                  "_text('two') _page(2, 0, true) wait()\n"
                  "_param('A', 5) _param('B', 6) _select(1, false, 0) wait()");
    page_counter = 0;
    ASSERT_TRUE(SkipToNextChoice());
    EXPECT_FALSE(replay_state().active);
    EXPECT_FALSE(replay_state().stop) << "a later replay would stop at its first step";
    EXPECT_EQ(page_counter, 2) << "the pages passed count toward the replay of the next save";
    ASSERT_TRUE(shown()) << "the menu waits for the player, not for the record";
    EXPECT_EQ(shown()->row_count(), 2);
    EXPECT_EQ(choice_log().next, 0u) << "no recorded choice was taken";
    menu_frame();
    menu_frame();
    key(DIK_DOWN);
    key(DIK_RETURN);
    EXPECT_EQ(var("Code"), 6);
    EXPECT_EQ(choice_log().records.size(), 1u) << "a choice made after a skip is recorded for the replay";

    // Without a choice ahead the skip ends with the script, and says so.
    enter("nochoice", "_text('one') _page(1, 0, true) wait()");
    EXPECT_FALSE(SkipToNextChoice());
    EXPECT_NE(printed().find("error: SkipToNextChoice: no new page came at page"), std::string::npos);
}

std::vector<std::pair<int, DWORD>> seen_cursor_flags; // (message, the flags after it)

int record_cursor_flags(CMenu* menu, int message, std::intptr_t argument, std::intptr_t user)
{
    const int answer = SelectMenuCallback(menu, message, argument, user);
    if (message == 16 || message == 18) seen_cursor_flags.emplace_back(message, menu->cursor_flags);
    return answer;
}

TEST_F(SelectMenu, RowsThatCannotBeChosenDrawWithTheCursorBit0x800)
{
    for (const char* text : {"plain", "*skipped", "@locked", "last"})
        AddSelectChoice(text, 0, nullptr);
    CSelectMenu* menu = select_state().menu;
    ASSERT_TRUE(menu);
    menu->callback = record_cursor_flags;
    menu->cursor_flags = 0x102; // an alignment left over goes, other bits stay
    seen_cursor_flags.clear();
    DrawMenus();
    const std::vector<std::pair<int, DWORD>> expected = {
        {16, 0x100}, {16, 0x900}, {16, 0x900}, {16, 0x100}, {18, 0x100}};
    EXPECT_EQ(seen_cursor_flags, expected);
}

TEST_F(SelectMenu, GoldenChoiceOverTheMessageWindowWithASkippedAndADisabledItem)
{
    enter("golden_select", "_text('Which way?') _param('Go to the harbour', 0) _param('*Closed road', 1) "
                           "_param('@Locked gate', 2) _param('Stay home', 3) _select(4, false, 0) wait()");
    frame();
    ASSERT_TRUE(shown());
    for (int i = 0; i < 20; ++i)
        menu_frame();
    key(DIK_DOWN); // skips the closed road and rests on the locked gate
    EXPECT_EQ(shown()->current, 2);
    key(DIK_RETURN);
    ASSERT_TRUE(shown()) << "the locked gate cannot be chosen";
    UpdateMenus(1.0 / 60);
    frame();
    DrawMenus();
    // The highlight pulses with time: compare before the next frame's timer moves it.
    EXPECT_TRUE(golden::matches("script_select_menu", picture(), 1280, 720, 8));
}

TEST_F(SelectMenu, TheSampleChoicePicksThePageThatFollows)
{
    install_script_functions(); // GetVar
    ResetScenario(true);
    ASSERT_EQ(ExecScriptLabel(ScriptPath("choice").c_str(), "top"), 1);
    frame();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->row_count(), 3);
    menu_frame();
    key(DIK_2); // the shortcut of the second choice
    EXPECT_FALSE(focused_menu());
    EXPECT_EQ(var("Code"), 1);
    frames(3);
    ASSERT_FALSE(GetMessageLog().entries.empty());
    const MessageLogEntry& page = GetMessageLog().entries.back();
    ASSERT_FALSE(page.msg.empty());
    EXPECT_NE(page.msg[0].find("\x94\x67"), std::string::npos) << "the page of the waves (\"home\") follows";
}

} // namespace
