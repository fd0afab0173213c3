#include "app/settings.h"
#include "base/text.h"
#include "graphics/input/di_application.h"
#include "scenario_hooks_double.h"
#include "script/message/message_bank.h"
#include "script/message/message_text.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"
#include "script/variables/script_variables.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex::script;

std::string cp932_text(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, 65001));
}

class SystemFlags : public ::testing::Test {
protected:
    void SetUp() override { scenario() = {}; }
    void TearDown() override
    {
        scenario() = {};
        halvex::app::shell_settings() = {};
        ClearScriptVariables();
    }
};

TEST_F(SystemFlags, SetAndGetFollowTheTable)
{
    auto& f = scenario().flags;
    struct {
        int number;
        bool settable;
    } refused[] = {{7, false}, {15, false}, {22, false}, {26, false}, {-1, false}, {-100, false}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.number);
        EXPECT_FALSE(ScriptCmdSetSystemFlag(c.number, 1));
        EXPECT_FALSE(ScriptCmdGetSystemFlag(c.number == 7 || c.number == 15 ? 100 : c.number));
    }
    EXPECT_EQ(f[7] + f[15], 0) << "refused numbers change nothing";
    f[15] = 1;
    EXPECT_TRUE(ScriptCmdGetSystemFlag(15)) << "15 reads its flag";

    EXPECT_FALSE(ScriptCmdSetSystemFlag(MsgUpper, 1));
    EXPECT_TRUE(ScriptCmdSetSystemFlag(MsgUpper, 1)) << "answers whether it already was";
    EXPECT_EQ(current_bank_index(), 1);

    f[MsgSkipMode] = f[MsgSkipFlag] = f[MsgAutoMode] = 1;
    ScriptCmdSetSystemFlag(DisableInput, 1);
    EXPECT_EQ(f[MsgAutoMode] + f[MsgSkipMode] + f[MsgSkipFlag], 0) << "DisableInput ends auto and skip";
    ScriptCmdSetSystemFlag(DisableInput, 0);
    f[MsgSkipMode] = 1;
    ScriptCmdSetSystemFlag(DisableSkip, 1);
    EXPECT_EQ(f[MsgSkipMode], 0) << "DisableSkip ends the skip mode";
    ScriptCmdSetSystemFlag(DisableSkip, 0);

    EXPECT_FALSE(ScriptCmdSetSystemFlag(MsgSkipMode, 1)) << "writing the skip mode toggles it and answers false";
    EXPECT_EQ(f[MsgSkipMode], 1);
    EXPECT_EQ(f[MsgSkipFlag], 1);
    EXPECT_FALSE(ScriptCmdSetSystemFlag(MsgSkipFlag, 0));
    EXPECT_EQ(f[MsgSkipMode], 0);

    halvex::app::shell_settings().AdvEffectEnable = 1;
    EXPECT_TRUE(ScriptCmdSetSystemFlag(9, 0)) << "9 is the setting AdvEffectEnable";
    EXPECT_EQ(halvex::app::shell_settings().AdvEffectEnable, 0u);
    scenario().strict_state = -1;
    EXPECT_TRUE(ScriptCmdGetSystemFlag(StrictWaitSkipped));
}

TEST_F(SystemFlags, TogglesRespectIdleMenusAndUnreadPages)
{
    auto& f = scenario().flags;
    ToggleSkipMode();
    EXPECT_EQ(f[MsgSkipMode], 1);
    ToggleSkipMode();
    EXPECT_EQ(f[MsgSkipMode], 0);
    scenario().page_unread = true;
    ToggleSkipMode();
    EXPECT_EQ(f[MsgSkipMode], 0) << "skipping does not start on an unread page";
    scenario().page_unread = false;
    scenario_hooks_double_t busy_menus;
    busy_menus.menus_idle_answer = [] { return false; };
    set_scenario_hooks(&busy_menus);
    ToggleAutoMode();
    set_scenario_hooks(nullptr);
    EXPECT_EQ(f[MsgAutoMode], 0) << "a busy menu refuses auto mode";
    scenario().saved_click_wait = 1;
    ToggleAutoMode();
    EXPECT_EQ(f[MsgAutoMode], 1);
    ToggleAutoMode();
    EXPECT_EQ(scenario().page_click_wait, 1) << "the saved page wait comes back";
}

TEST(MessageText, SpeedTableIsClampedAtBothEnds)
{
    EXPECT_DOUBLE_EQ(speed_table_seconds(8), 0.015);
    EXPECT_DOUBLE_EQ(speed_table_seconds(12), 0.0);
    EXPECT_DOUBLE_EQ(speed_table_seconds(99), 0.0);
    EXPECT_DOUBLE_EQ(speed_table_seconds(-1), 0.115) << "a setting stored as -1 is the slowest, not out of the table";
    halvex::app::shell_settings().TextSpeed = 0xFFFFFFFFu;
    EXPECT_DOUBLE_EQ(seconds_per_character(), 0.115);
    halvex::app::shell_settings() = {};
}

TEST(MessageText, GlobalWordsAndExpansion)
{
    set_script_variable("Result", 0xFFFFFFFFu);
    set_script_variable("Code", 12);
    EXPECT_EQ(GetGlobalWord(0), "-1");
    EXPECT_EQ(GetGlobalWord(2), "4294967295");
    EXPECT_EQ(GetGlobalWord(1), "12");
    EXPECT_EQ(GetGlobalWord(9), "");
    EXPECT_EQ(ExpandMessageVariables("a#1b#c#00012"), "a12b-1c") << "#00012 is word 12, which is empty";
    EXPECT_EQ(ExpandMessageVariables(nullptr), "");
    // Far past 4095 bytes: nothing is cut.
    const std::string longer = std::string(5000, 'x') + "#1" + std::string(3000, 'y');
    EXPECT_EQ(ExpandMessageVariables(longer.c_str()), std::string(5000, 'x') + "12" + std::string(3000, 'y'));
    ClearScriptVariables();
}

TEST(MessageText, PlainAndMeasuredFormsReadCp932Characters)
{
    // "ー" is 81 5B: its trail byte is no bracket.
    EXPECT_EQ(PlainMessageText(cp932_text("[ff0000]ラーメン[]{港/みなと}{01}").c_str()), cp932_text("ラーメン港"));
    EXPECT_EQ(PlainMessageText("ab[cd"), "ab") << "an unclosed bracket ends the text";
    EXPECT_EQ(MeasureMessageText(cp932_text("[ff0000]赤{港/みなと}")), cp932_text("赤港"));
    EXPECT_EQ(MeasureMessageText("ab"), "ab    ");
    // The measuring form's odd corners, which the line layout measures as they stand.
    const struct {
        const char* line;
        const char* measured;
    } corners[] = {
        {"a[bc", "a[bc    "},           // an open span is plain text to the end
        {"x{ab/cd", "xab{ab/cd"},       // a reading without its brace keeps the rest, no spaces
        {"{01}y/z}w", "01}yw    "},     // a brace takes the next slash, wherever it is
        {"{01}{02}a", "{01}{02}a    "}, // glyph codes without any slash are plain text
        {"a#", "a#    "},               // a hash at the very end is a character
        {"[ff0000]", ""},               // nothing but a span
    };
    for (const auto& c : corners)
        EXPECT_EQ(MeasureMessageText(c.line), c.measured) << c.line;
}

TEST(MessageText, CharacterSets)
{
    const std::string closing = cp932_text(
        "’”′″、。々〉》」』】〕ぁぃぅぇぉっゃゅょゎ゛゜ゝゞァィゥェォッャュョヮヵヶ・ーヽヾ！％），．：；？］｝‥♪");
    const std::string opening = cp932_text("　‘“〈《「『【〔（［｛");
    EXPECT_EQ(closing.size(), 110u);
    for (std::size_t i = 0; i < closing.size(); i += 2)
        EXPECT_TRUE(IsNoBeginChar(closing, i)) << i;
    for (std::size_t i = 0; i < opening.size(); i += 2)
        EXPECT_TRUE(IsOpeningChar(opening, i)) << i;
    EXPECT_FALSE(IsNoBeginChar(cp932_text("あ"), 0));
    EXPECT_FALSE(IsOpeningChar(cp932_text("」"), 0));
}

} // namespace

namespace {

TEST(KeyRepeatTest, FiresAtOnceThenAfterTheFirstDelayThenEveryInterval)
{
    auto& repeat = di_application().repeat;
    const auto saved = repeat;
    repeat.first = 0.5;
    repeat.interval = 0.1;
    halvex::script::KeyRepeat r;
    EXPECT_EQ(r.Update(0.0, 205), 205) << "a new key fires at once";
    EXPECT_EQ(r.Update(0.3, 205), 0);
    EXPECT_EQ(r.Update(0.2, 205), 205) << "after the first delay";
    EXPECT_EQ(r.Update(0.05, 205), 0);
    EXPECT_EQ(r.Update(0.05, 205), 205) << "then every interval";
    EXPECT_EQ(r.Update(0.01, 203), 203) << "another key fires at once";
    EXPECT_EQ(r.Update(0.01, 0), 0) << "no key never fires";
    repeat = saved;
}

} // namespace
