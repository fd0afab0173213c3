#include "app/application.h"
#include "base/text.h"
#include "platform/input/dinput.h"
#include "scenario_fixture.h"

#include <cmath>
#include <filesystem>
#include <set>

namespace {

using namespace halvex::script;

std::string sj(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, 65001));
}

// Lua string literal of CP932 bytes.
std::string lua_text(const std::string& cp932)
{
    std::string out = "\"";
    for (unsigned char c : cp932)
        out += "\\" + std::to_string(int(c));
    return out + "\"";
}

class ScenarioWindow : public scenario_window_fixture {};

TEST_F(ScenarioWindow, TheEntryHookKeepsOneProcessPerEntry)
{
    const std::size_t base = process_stack().size();
    write_script("hook2", "Script(\"hook2\", { top = function() wait() end })");
    enter("hook", "call(\"hook2\", \"top\") print(\"hook: back\") wait() back()");
    EXPECT_EQ(process_stack().size(), base + 1);
    EXPECT_EQ(top_process()->name, "Script");
    frame();
    EXPECT_EQ(process_stack().size(), base + 2) << "the call pushed a second scenario process";
    frame();
    EXPECT_NE(printed().find("hook: back"), std::string::npos);
    EXPECT_EQ(process_stack().size(), base + 1) << "the return released the called script's process";
    frame();
    EXPECT_EQ(process_stack().size(), base) << "the last return released the process whose Update ran it";
}

TEST_F(ScenarioWindow, AClickCompletesTheTypingAndTheNextConsumesThePage)
{
    enter("typing", "_text(" + lua_text(sj("一行目の文章がゆっくりと表示されていきます。")) +
                        ") _page(1, 0, true) wait() print(\"typing: next\") wait()");
    frame();
    ASSERT_EQ(current_bank().line_count, 1);
    EXPECT_EQ(current_bank().state, 2);
    EXPECT_FALSE(AllTextEntriesFired()) << "0.015 s per character: still typing after a frame";
    click();
    EXPECT_TRUE(AllTextEntriesFired()) << "the click shows the rest of the page";
    EXPECT_EQ(scenario().page_click_wait, 1);
    EXPECT_EQ(printed().find("typing: next"), std::string::npos);
    click();
    EXPECT_EQ(scenario().page_click_wait, 0);
    EXPECT_EQ(current_bank().line_count, -1);
    EXPECT_EQ(current_bank().state, 0) << "an advance hides the window at once";
    EXPECT_NE(printed().find("typing: next"), std::string::npos);
}

TEST_F(ScenarioWindow, AutoModeAdvancesAfterTheInterval)
{
    enter("automode", "_text(\"abc\") _page(1, 0, false) wait() print(\"automode: next\") wait()");
    ToggleAutoMode();
    ASSERT_EQ(scenario().flags[MsgAutoMode], 1);
    // A page with text waits MsgAutoInterval plus at least max(200, MsgAutoInterval) ms.
    frames(90);
    EXPECT_EQ(printed().find("automode: next"), std::string::npos) << "not within 1.5 s";
    frames(40);
    EXPECT_NE(printed().find("automode: next"), std::string::npos) << "after 2 s";
}

TEST_F(ScenarioWindow, CtrlSkipsOnlyAsSkipKeyStateAllows)
{
    auto& keys = di_application().keyboard_state;
    keys[DIK_LCONTROL] = 0x80;
    EXPECT_TRUE(SkipKeyState());
    scenario().flags[CancelLoadSkip] = 1;
    EXPECT_FALSE(SkipKeyState()) << "CancelLoadSkip refuses Ctrl";
    scenario().flags[CancelLoadSkip] = 0;
    halvex::app::window_active = false;
    EXPECT_FALSE(SkipKeyState()) << "only while the main window is active";
    halvex::app::window_active = true;
    scenario().flags[DisableCtrlSkip] = 1;
    EXPECT_FALSE(SkipKeyState());
    keys[DIK_LCONTROL] = 0;
    EXPECT_FALSE(SkipKeyState());
    EXPECT_EQ(scenario().flags[DisableCtrlSkip], 0) << "clears itself once Ctrl is up";

    // Held Ctrl runs through pages without clicks.
    enter("ctrlskip",
          "for i = 1, 3 do _text(\"page\" .. i) _page(i, 0, true) wait() end print(\"ctrlskip: done\") wait()");
    keys[DIK_LCONTROL] = 0x80;
    frames(8);
    EXPECT_NE(printed().find("ctrlskip: done"), std::string::npos);
}

TEST_F(ScenarioWindow, TheSkipToggleEndsAtAnUnreadPage)
{
    write_script("seen", "Script(\"seen\", { top = function() for i = 1, 4 do _text(\"p\" .. i) _page(i, 0, true) "
                         "wait() end print(\"seen: end\") wait() end })");
    MarkPageRead("seen", 1);
    MarkPageRead("seen", 2);
    ASSERT_EQ(ExecScriptLabel(path_of("seen").c_str(), "top"), 1);
    frame();
    ToggleSkipMode();
    ASSERT_EQ(scenario().flags[MsgSkipMode], 1);
    frames(10);
    EXPECT_EQ(scenario().flags[MsgSkipMode], 0) << "page 3 is unread: skipping stopped there";
    EXPECT_EQ(printed().find("seen: end"), std::string::npos);
}

TEST_F(ScenarioWindow, RightClickHidesAndShowsWithTheRamp)
{
    enter("ramp", "_text(\"abc\") _page(1, 0, false) wait()");
    frames(10);
    ASSERT_EQ(current_bank().state, 2);
    auto right_click = [&] {
        di_application().mouse_state.buttons[1] = 0x80;
        frame(0.0);
        di_application().mouse_state.buttons[1] = 0;
        frame(0.0);
    };
    right_click();
    EXPECT_EQ(current_bank().state, 0);
    EXPECT_FLOAT_EQ(scenario().ramp_timer, 0.2f) << "hiding by right-click fades over 0.2 s";
    frames(15);
    EXPECT_FLOAT_EQ(scenario().ramp_timer, 0.0f);
    right_click();
    EXPECT_EQ(current_bank().state, 2);
    EXPECT_EQ(scenario().page_click_wait, 1) << "showing again does not consume the page";
}

TEST_F(ScenarioWindow, PadButtonThreeTogglesSkipWithoutAdvancing)
{
    enter("pad", "_text(\"abcdefghijklmnopqrstuvwxyz\") _page(1, 0, false) wait() print(\"pad: next\")");
    frame();
    ASSERT_FALSE(AllTextEntriesFired());
    // With skipping forbidden the toggle does not consume the page; an advance would
    // complete the typing.
    scenario().flags[DisableSkip] = 1;
    static int toggles = 0;
    toggles = 0;
    neighbours.menus_idle_answer = [] { return ++toggles > 0; };
    frame(0.0);
    const int per_frame = toggles; // the menus are asked every frame as well
    toggles = 0;
    di_application().pad_state.state.rgbButtons[3] = 0x80;
    frame(0.0);
    EXPECT_EQ(toggles, per_frame + 1) << "ToggleSkipMode ran once";
    EXPECT_FALSE(AllTextEntriesFired()) << "the same press did not advance the page";
    EXPECT_EQ(scenario().page_click_wait, 1);
    di_application().pad_state.state.rgbButtons[3] = 0;
    frame(0.0);
    // Pad button 2 skips only while held.
    scenario().flags[DisableSkip] = 0;
    di_application().pad_state.state.rgbButtons[2] = 0x80;
    EXPECT_TRUE(SkipKeyState());
    di_application().pad_state.state.rgbButtons[2] = 0;
    EXPECT_FALSE(SkipKeyState());
}

TEST_F(ScenarioWindow, WheelMessagesPostKeys)
{
    enter("wheel", "wait()");
    CProcess* top = top_process();
    struct {
        int amount;
        int sum_after;
    } cases[] = {{-130, -10}, {-240, 0}, {130, 10}, {-60, -60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        scenario().wheel_message_sum = 0;
        EXPECT_EQ(top->Message(nullptr, WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(c.amount)))), 0), 0);
        EXPECT_EQ(scenario().wheel_message_sum, c.sum_after);
    }
}

TEST_F(ScenarioWindow, WaitAndStrictWaitHoldTheScript)
{
    enter("waits", "_wait(\"\", 0.5, false) wait() print(\"waits: after wait\") "
                   "_strict_wait(" +
                       std::to_string(scenario_test::clock_now + 1.0) +
                       ", false) wait() print(\"waits: after strict\") wait()");
    frame();
    frames(25);
    EXPECT_EQ(printed().find("waits: after wait"), std::string::npos) << "500 ms hold about 30 frames";
    frames(10);
    EXPECT_NE(printed().find("waits: after wait"), std::string::npos);
    frames(20);
    EXPECT_EQ(printed().find("waits: after strict"), std::string::npos);
    frames(60);
    EXPECT_NE(printed().find("waits: after strict"), std::string::npos);
}

// A runtime error in the middle of a scene, after its first page: the step fails, the log names
// the script and its label, and the program's main loop ends with a failure instead of running
// on over a scene that nothing draws any more. A failure outside the step (a call the count
// still remembers) only holds the step, as before.
TEST_F(ScenarioWindow, AScriptErrorMidSceneEndsTheProgramWithAMessage)
{
    const std::string ending = "vellory: error: the scene stopped: the script \"" + path_of("broken") +
                               "\" at label \"top\" failed (see the lines above), so the program ends.";
    enter("broken", "_text(\"x\") _page(1, 0, false) wait() "
                    "print(\"broken: after the page\") wait() local t = nil; t.field = 1");
    frame();
    ASSERT_NE(script_host()->CallFunction("no_such_function", nullptr, 0, nullptr), true);
    frames(3);
    EXPECT_EQ(printed().find(ending), std::string::npos) << "a failed call outside the step holds it only";
    ASSERT_TRUE(script_host()->CallFunction("collectgarbage", nullptr, 0, nullptr));
    click(); // the rest of the page
    click(); // on past it
    frames(2);
    const std::string log = printed();
    ASSERT_NE(log.find("broken: after the page"), std::string::npos) << log;
    EXPECT_NE(log.find("SCRIPT RUNTIME ERROR"), std::string::npos) << log;
    const std::size_t at = log.find(ending);
    ASSERT_NE(at, std::string::npos) << log;
    frames(3);
    EXPECT_EQ(printed().find(ending, at + 1), std::string::npos) << "said once";
    EXPECT_EQ(halvex::app::main_loop(10), 1) << "the main loop ends with a failure";
    EXPECT_EQ(halvex::app::main_loop_frames(), 0u) << "before another frame";
}

TEST_F(ScenarioWindow, RestartResetsAndEntersStartAtRestart)
{
    enter("before", "_SetSystemFlag(3, true) _text(\"x\") _page(1, 0, false) wait()");
    frame();
    scenario().restart_requested = true;
    frame();
    EXPECT_NE(printed().find("start: entered at restart"), std::string::npos);
    EXPECT_EQ(scenario().flags[MsgAutoMode], 0);
    EXPECT_EQ(scenario().flags[SaveEnable], 1);
    EXPECT_EQ(top_process()->name, "Script");
}

TEST_F(ScenarioWindow, LayoutKeepsClosingMarksAndRubyGroupsTogether)
{
    const auto glyph_lines = [] {
        std::vector<std::pair<int, std::string>> out; // (y, text) of typed glyphs
        for (const auto& e : scenario().timeline)
            if (e.draw) out.emplace_back(e.y, e.text);
        return out;
    };
    const auto line_of = [&](const std::string& glyph, int nth = 0) {
        int y = -1;
        for (const auto& [gy, text] : glyph_lines())
            if (text == glyph && nth-- == 0) return gy;
        return y;
    };
    const std::string body = sj("港の灯りが消える前に、船の荷物を全部確かめておかなくちゃ");
    ASSERT_EQ(body.size(), 56u);
    // 28 characters after the opening bracket: the closing bracket hangs in the last slot.
    EXPECT_TRUE(ScriptCmdText((sj("「") + body + sj("」")).c_str()));
    EXPECT_EQ(current_bank().line_count, 1);
    // A full stop and a closing bracket together move to the next line.
    ClearTextEntryList();
    current_bank().line_count = 0;
    EXPECT_TRUE(ScriptCmdText((sj("「") + body + sj("。」")).c_str()));
    EXPECT_EQ(current_bank().line_count, 2);
    EXPECT_NE(line_of(sj("。")), line_of(sj("港")));
    EXPECT_EQ(line_of(sj("。")), line_of(sj("」")));
    // A ruby group that does not fit the rest of the line moves whole.
    ClearTextEntryList();
    current_bank().line_count = 0;
    EXPECT_TRUE(ScriptCmdText((sj("「") + body.substr(0, 54) + sj("{港町/みなとまち}")).c_str()));
    EXPECT_EQ(line_of(sj("港"), 1), line_of(sj("町"))) << "base characters stay together";
    EXPECT_NE(line_of(sj("港"), 1), line_of(sj("港"), 0));
}

TEST_F(ScenarioWindow, ALineStartingWithAnOpeningBracketHangsOneLineHeightLeft)
{
    EXPECT_TRUE(ScriptCmdText(sj("「かぎ").c_str()));
    EXPECT_TRUE(ScriptCmdText(sj("ふつう").c_str()));
    int bracket_x = -1, plain_x = -1;
    for (const auto& e : scenario().timeline) {
        if (e.text == sj("「")) bracket_x = e.x;
        if (e.text == sj("ふ")) plain_x = e.x;
    }
    EXPECT_EQ(plain_x - bracket_x, message_line_height());
}

TEST_F(ScenarioWindow, ATextTooLongForTheWindowIsReportedWithTheLog)
{
    const std::string longer(300, 'a');
    EXPECT_FALSE(ScriptCmdText(longer.c_str()));
    EXPECT_NE(log_text().find("script:_text: warning. aaaa"), std::string::npos);
}

TEST_F(ScenarioWindow, ReadPagesPersistAndAreColouredWhenAlreadyRead)
{
    halvex::app::shell_settings().MsgAlreadyColor = 1;
    enter("colour", "_text(\"abc\") _page(4, 0, true) wait()");
    frame();
    ASSERT_TRUE(SaveReadPages());
    ASSERT_FALSE(scenario().timeline.empty());
    EXPECT_EQ(scenario().timeline.back().value, 0xFFFFFFFFu) << "unread: the bank's colour";
    ForgetReadRecords();
    EXPECT_FALSE(MarkPageRead("colour", 4)) << "page 4 was saved as read";
    ClearTextEntryList();
    current_bank().line_count = 0;
    ScriptCmdText("abc");
    EXPECT_EQ(scenario().timeline.back().value, 0xFF00C0FFu) << "read text in light blue";
}

TEST_F(ScenarioWindow, MessageBoxLogsItsLinesAndTheHookGetsStyles)
{
    std::vector<message_box_line_t> got;
    neighbours.message_box_answer = [&](const std::vector<message_box_line_t>& lines, int, int style, DWORD) {
        got = lines;
        EXPECT_EQ(style, 0x80);
        return true;
    };
    ScriptCmdMessageBox("*Title/+Note\rplain{01}", true);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].style, 10);
    EXPECT_EQ(got[0].colour, 0xFF0090FFu);
    EXPECT_EQ(got[1].text, "Note");
    ASSERT_FALSE(GetMessageLog().entries.empty());
    EXPECT_EQ(GetMessageLog().entries.back().msg, (std::vector<std::string>{"Title", "Note", "plain"}));
}

TEST_F(ScenarioWindow, PlayMovieBuildsThePathOnlyAndDebugTextIsCut)
{
    EXPECT_FALSE(ScriptCmdPlayMovie("op"));
    EXPECT_NE(last_movie_path().find("op.avi"), std::string::npos);
    const std::string huge(40000, 'z');
    ScriptCmdDispDebugMsg(huge.c_str());
    EXPECT_NE(log_text().find(std::string(32765, 'z') + "\r\n"), std::string::npos);
    EXPECT_EQ(log_text().find(std::string(32766, 'z')), std::string::npos);
}

} // namespace

namespace {

using namespace halvex::script;

TEST_F(ScenarioWindow, TheFontCacheKeepsTheFourMostRecentlyUsed)
{
    std::vector<D3DFont*> fonts;
    for (int i = 0; i < 6; ++i) {
        FontDesc d = default_message_font_description();
        d.logfont.lfHeight = 10 + i;
        D3DFont* f = nullptr;
        ASSERT_EQ(D3D_CreateFont(d, 0, &f), S_OK);
        AddCachedFont(f);
        fonts.push_back(f);
    }
    // Font 0 is used again: the oldest are now 1 and 2.
    FontDesc first = default_message_font_description();
    first.logfont.lfHeight = 10;
    EXPECT_EQ(FindCachedFont(first), fonts[0]);
    TrimFontCache();
    EXPECT_EQ(font_cache_size(), 4u);
    EXPECT_EQ(FindCachedFont(first), fonts[0]) << "the recently used font stays";
    FontDesc second = first;
    second.logfont.lfHeight = 11;
    EXPECT_EQ(FindCachedFont(second), nullptr) << "the least recently used went";
    ClearFontCache();
    EXPECT_EQ(font_cache_size(), 0u);
}

TEST_F(ScenarioWindow, ListFilesSkipsHiddenEntriesAndDotFolders)
{
    std::filesystem::create_directories(dir_ + "/folder");
    std::filesystem::create_directories(dir_ + "/.hidden");
    testing_env::write_file_bytes(dir_ + "/file.txt", "x");
    testing_env::write_file_bytes(dir_ + "/.dotfile", "x");
    lua_State* state = L();
    ASSERT_TRUE(state);
    const auto names = [&](bool directories) {
        lua_pushstring(state, "*");
        ListFiles(state, directories);
        std::set<std::string> out;
        for (int i = 1;; ++i) {
            lua_rawgeti(state, -1, i);
            if (lua_isnil(state, -1)) break;
            out.insert(lua_tostring(state, -1));
            lua_pop(state, 1);
        }
        lua_settop(state, 0);
        return out;
    };
    const auto dirs = names(true);
    EXPECT_TRUE(dirs.count("folder"));
    EXPECT_TRUE(dirs.count("script"));
    EXPECT_FALSE(dirs.count(".") || dirs.count("..") || dirs.count(".hidden"));
    const auto files = names(false);
    EXPECT_TRUE(files.count("file.txt"));
    EXPECT_FALSE(files.count(".dotfile") || files.count("folder"));
}

TEST_F(ScenarioWindow, DumpSaveInfoListsFlagsAndStacks)
{
    enter("dump", "wait()");
    frame();
    DumpSaveInfo();
    const std::string text = log_text();
    EXPECT_NE(text.find("Flags      : LoadEnable SaveEnable RestartEnable\r\n"), std::string::npos);
    EXPECT_NE(text.find("ScriptStack: 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("|- Script \"dump\" [top]\r\n"), std::string::npos);
    EXPECT_NE(text.find("ScreenInfo\r\n"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ScenarioWindow, TheAutoHiddenBarSlidesOffAndBackInAFifthOfASecond)
{
    enter("bar", "_text(\"abc\") _page(1, 0, false) wait()");
    frame();
    click();
    frames(2);
    const RECT shown = MessageButtonRect(0);
    ASSERT_LT(shown.left, shown.right);
    halvex::app::shell_settings().MsgBtnAutoHide = 1;
    scenario_test::mouse = {100, 100}; // away from the bar
    frames(6, 0.04);
    EXPECT_EQ(halvex::script::button_bar().show, 0.0);
    const RECT hidden = MessageButtonRect(0);
    EXPECT_EQ(shown.top - hidden.top, shown.bottom - shown.top) << "a bar above the first line slides up by its height";
    scenario_test::mouse = {(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
    frames(6, 0.04);
    EXPECT_EQ(halvex::script::button_bar().show, 1.0);
    EXPECT_EQ(MessageButtonRect(0).top, shown.top);
}

} // namespace

namespace {

TEST_F(ScenarioWindow, WaitSecondsOutsideTheMillisecondRangeAreClamped)
{
    struct {
        double seconds;
        std::uint32_t ms;
    } cases[] = {{1.5, 1500}, {-2.0, 0}, {1e12, 0xFFFFFFFFu}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        halvex::script::ScriptCmdWait("", c.seconds, false);
        EXPECT_EQ(halvex::script::scenario().wait_ms, c.ms);
    }
    halvex::script::scenario().wait_ms = 0;
}

} // namespace
