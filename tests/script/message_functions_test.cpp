#include "scenario_hooks_double.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/functions/message_functions.h"
#include "script/message/message_bank.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/select/select_menu.h"
#include "script_fixture.h"

namespace {

using namespace halvex::script;

class MessageFunctions : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        install_script_functions();
        ASSERT_TRUE(EnsureScriptHost());
        scenario() = {};
    }
    void TearDown() override
    {
        scenario() = {};
        set_scenario_hooks(nullptr);
        replay_state() = {};
        ResetMessageBank(current_bank());
        script_fixture::TearDown();
    }
    scenario_hooks_double_t neighbours;
};

TEST_F(MessageFunctions, TextMetricsFollowTheBaseAndTheBankFont)
{
    const int base = message_font_size();
    const int font_base = int(base * 1.1), height_base = int(font_base * 1.45);
    EXPECT_EQ(number_of("_GetTextFontSizeBase()"), font_base);
    EXPECT_EQ(number_of("_GetTextHeightBase()"), height_base);
    EXPECT_EQ(number_of("_GetTextFontSize()"), font_base) << "no bank font: the base";
    current_bank().stored_desc.logfont.lfHeight = 30;
    EXPECT_EQ(number_of("_GetTextFontSize()"), 30);
    EXPECT_EQ(number_of("_GetTextHeight()"), 30 + height_base - font_base);
}

TEST_F(MessageFunctions, LayoutValuesAreStoredByTheirRules)
{
    run("_SetTextColumn(0)");
    EXPECT_EQ(scenario().text_columns, 28);
    run("_SetTextColumn(12)");
    EXPECT_EQ(number_of("_GetTextColumn()"), 12);

    run("_SetTextDrawPoint(-20000, 5)");
    EXPECT_EQ(scenario().draw_point_x, unset_text_coordinate);
    EXPECT_EQ(scenario().draw_point_y, 5);
    EXPECT_FALSE(scenario().free_position) << "one coordinate unset: the bank's own place";
    run("_SetTextDrawPoint(-10000, 40.9)");
    EXPECT_TRUE(scenario().free_position);
    EXPECT_EQ(scenario().free_x, -10000.0f);
    EXPECT_EQ(scenario().free_y, 40.0f);

    run("_SetMenuColor(255, 256, 1, 2) _SetMenuPos(0.25, 0.75) _SetTextDrawTime(0.125)");
    EXPECT_EQ(select_state().next_colour, 0xFF000102u) << "only the low byte of each part";
    EXPECT_EQ(select_state().next_anchor[0], 0.25f);
    EXPECT_EQ(select_state().next_anchor[1], 0.75f);
    EXPECT_EQ(scenario().text_speed_override, 0.125);

    run("_SetEnterCursor(false, true, true)");
    EXPECT_FALSE(scenario().marker_enabled);
    EXPECT_TRUE(scenario().marker_follows);
    EXPECT_TRUE(scenario().marker_glyph);
}

TEST_F(MessageFunctions, MessageLengthCountsWhatTheWindowShows)
{
    struct {
        const char* text;
        double length;
    } cases[] = {
        {"abc", 3},
        {"ab{xy/zzz}c", 5}, // a ruby group counts by its base
        {"{xy}", 2},        // a group without reading
        {"a\x82\xa0"
         "b",
         4}, // a two-byte character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(double(ScriptCmdGetMsgLength(c.text)), c.length);
    }
    EXPECT_EQ(number_of("_GetMsgLength(nil)"), 0);
}

TEST_F(MessageFunctions, TheCancelLabelBelongsToTheScriptProcess)
{
    EXPECT_EQ(number_of("_GetCancelLabel() == nil and 1 or 0"), 1) << "no process";
    run("_SetCancelLabel('x')");
    auto* process = new CScriptProcess();
    run("_SetCancelLabel('back')");
    EXPECT_EQ(process->cancel_label, "back");
    process->cancel_input = 1;
    EXPECT_EQ(number_of("_IsCancelInput() and 1 or 0"), 1);
    run("_SetCancelLabel('other')");
    EXPECT_EQ(process->cancel_input, 1) << "a new label keeps the flag";
    run("_SetCancelLabel(nil)");
    EXPECT_TRUE(process->cancel_label.empty());
    EXPECT_EQ(process->cancel_input, 0);
    EXPECT_EQ(number_of("_GetCancelLabel() == nil and 1 or 0"), 1);
    std::erase(process_stack(), process);
    process->Release();
}

TEST_F(MessageFunctions, TheMessageBoxExpandsItsTextAndStaysQuietDuringAReplay)
{
    std::vector<std::string> shown;
    neighbours.message_box_answer = [&](const std::vector<message_box_line_t>& lines, int, int, DWORD) {
        for (const auto& line : lines)
            shown.push_back(line.text);
        return true;
    };
    set_scenario_hooks(&neighbours);
    replay_state().active = true;
    run("_Message('a/b', true, 0.5)");
    EXPECT_TRUE(shown.empty());
    replay_state().active = false;
    run("SetVar('Result', 7) _Message('n=#0/+c', false, 0.5)");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "n=7");
    EXPECT_EQ(shown[1], "c");
}

} // namespace
