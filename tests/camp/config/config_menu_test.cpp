// The configuration menu and the battle options: their rows in the camp and the dungeon, what
// each row opens or changes, the registry values a change stores, the sorting modes' balloons
// and the rebuild when the settings change elsewhere.
#include "base/text.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "config_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace config_test;

struct dungeon_camp_io_t : camp_io_t {
    bool in_dungeon() override { return true; }
    std::int32_t config_command(const menu_item_t*, const input_t*) override
    {
        ++commands;
        return io_t::close_all;
    }
    int commands = 0;
};

class ConfigMenu : public config_fixture {};

TEST_F(ConfigMenu, ListsTheKeysTheBattleOptionsTheGuideAndAWayBack)
{
    const auto menu = open<config_menu_t>();
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(heading_of(*menu), "Settings");
    EXPECT_EQ(rows_of(*menu),
              (std::vector<row_t>{{83, "Keys", "-"}, {88, "Battle", "-"}, {99, "Guide", "-"}, {58, "Back", "-"}}));
    EXPECT_FALSE(menu->widget->button());
}

TEST_F(ConfigMenu, InTheDungeonTheCloseButtonIsTheWayBackAndTheGuideGoesToTheDungeon)
{
    auto io = std::make_shared<dungeon_camp_io_t>();
    ASSERT_TRUE(camp(io));
    const auto menu = open<config_menu_t>();
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(rows_of(*menu).size(), 3u);
    ASSERT_TRUE(menu->widget->button());
    EXPECT_EQ(menu->widget->button()->value.int64_value(), 58);
    inputter::state_t state;
    decide(*menu, any::CAny(std::int64_t(99)), false, &state);
    EXPECT_EQ(io->commands, 1);
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_FALSE(menu->attached()) << "the dungeon's answer 6 closes the tree";
}

TEST_F(ConfigMenu, TheGuideIsRefusedInTheCampAndEndsAScriptsCampWithResultThree)
{
    const auto menu = open<config_menu_t>();
    ASSERT_TRUE(menu);
    decide(*menu, any::CAny(std::int64_t(99)));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se003"}));
    EXPECT_TRUE(menu->attached());

    auto script_camp = std::make_shared<camp_t>(0);
    script_camp->halts_battle = 1;
    menu->facility = script_camp.get();
    decide(*menu, any::CAny(std::int64_t(99)));
    EXPECT_EQ(script_camp->result, 3);
    EXPECT_EQ(sounds.back(), "se001");
    EXPECT_FALSE(menu->attached());
    script_camp->result = 0; // the test's camp hands nothing to a script
}

TEST_F(ConfigMenu, OpensTheKeyConfigurationAndTheBattleOptionsAboveItself)
{
    const auto menu = open<config_menu_t>();
    ASSERT_TRUE(menu);
    decide(*menu, any::CAny(std::int64_t(83)));
    const auto keys = newest<key_config_menu_t>();
    ASSERT_TRUE(keys);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    EXPECT_EQ(row_with(*menu, 83)->colours[0], 0xFF40FF80u) << "the row whose menu is open";
    keys->kill();
    decide(*menu, any::CAny(std::int64_t(88)));
    EXPECT_TRUE(newest<any_config_menu_t>());
    decide(*menu, any::CAny("text"));
    EXPECT_EQ(sounds.back(), "se003");
    inputter::state_t state;
    decide(*menu, any::CAny(std::int64_t(58)), false, &state);
    EXPECT_EQ(sounds.back(), "se002");
    EXPECT_FALSE(menu->attached());
}

TEST_F(ConfigMenu, TheCampsSettingsCommandOpensIt)
{
    const auto own = std::make_shared<camp_t>(1);
    ASSERT_EQ(camp::start_camp(std::make_shared<camp_io_t>(), own), 1);
    const auto command = newest<command_menu_t>();
    ASSERT_TRUE(command);
    decide(*command, any::CAny(std::int64_t(89)));
    EXPECT_TRUE(newest<config_menu_t>());
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    EXPECT_EQ(row_with(*command, 89)->colours[0], 0xFF40FF80u);
}

class BattleOptions : public config_fixture {
protected:
    std::vector<std::string> texts_of_rows()
    {
        std::vector<std::string> out;
        for (const row_t& r : rows_of(*options))
            out.push_back(r.left);
        return out;
    }
    std::shared_ptr<any_config_menu_t> options;
};

TEST_F(BattleOptions, RowsMarkTheOptionsThatAreOnAndTheChosenMode)
{
    app::shell_settings().BtlSkipEnable = 1;
    app::shell_settings().BtlTextVisible = 0;
    app::shell_settings().BtlSortMode = 3;
    options = open<any_config_menu_t>();
    ASSERT_TRUE(options && options->widget);
    EXPECT_EQ(heading_of(*options), "Battle");
    const std::string l0 = to_multibyte(L"整頓しない"), l1 = to_multibyte(L"ダンジョンでは整頓しない"),
                      l2 = to_multibyte(L"整頓できる"), l3 = to_multibyte(L"自動で整頓する");
    // The widget draws a backquote's two sides as columns.
    EXPECT_EQ(texts_of_rows(), (std::vector<std::string>{"{00} Skip`{20}", "{00} Texts", "{00} Alert`{20}",
                                                         "{00} Sorting", "{00}{00} " + l0, "{00}{00} " + l1,
                                                         "{00}{00} " + l2, "{00}{00} " + l3 + "`{00}{20}", "Back"}));
    std::vector<std::int64_t> values;
    for (const row_t& r : rows_of(*options))
        values.push_back(r.value);
    EXPECT_EQ(values, (std::vector<std::int64_t>{90, 91, 93, -999, -1, -2, -3, -4, 58}));
    EXPECT_EQ(options->widget->grid()->FindItemAt({0, 3})->colours[0], 0xFF8CFF8Cu);
}

TEST_F(BattleOptions, AToggleStoresAValueOnlyOnceItLeavesItsDefault)
{
    options = open<any_config_menu_t>();
    ASSERT_TRUE(options);
    inputter::state_t state;
    decide(*options, any::CAny(std::int64_t(90)), false, &state);
    EXPECT_EQ(app::shell_settings().BtlSkipEnable, 1u);
    EXPECT_EQ(registry_read_dword("main", "BtlSkipEnable"), 1u);
    EXPECT_EQ(state.accepts_input, 1) << "a toggle leaves the input";
    decide(*options, any::CAny(std::int64_t(90)));
    EXPECT_EQ(app::shell_settings().BtlSkipEnable, 0u);
    EXPECT_TRUE(registry_value_exists("main", "BtlSkipEnable")) << "once stored, the default is written too";
    EXPECT_EQ(registry_read_dword("main", "BtlSkipEnable"), 0u);
    EXPECT_EQ(rows_of(*options)[0].left, "{00} Skip") << "the mark follows";

    decide(*options, any::CAny(std::int64_t(91)));
    EXPECT_EQ(app::shell_settings().BtlTextVisible, 0u);
    EXPECT_EQ(registry_read_dword("main", "BtlTextVisible"), 0u);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001", "se001", "se001"}));
}

TEST_F(BattleOptions, TheDefaultModeWritesNothingUntilAnotherModeWasStored)
{
    options = open<any_config_menu_t>();
    ASSERT_TRUE(options);
    decide(*options, any::CAny(std::int64_t(-3)));
    EXPECT_FALSE(registry_value_exists("main", "BtlSortMode"));
    decide(*options, any::CAny(std::int64_t(-1)));
    EXPECT_EQ(app::shell_settings().BtlSortMode, 0u);
    EXPECT_EQ(registry_read_dword("main", "BtlSortMode"), 0u);
    decide(*options, any::CAny(std::int64_t(-3)));
    EXPECT_EQ(registry_read_dword("main", "BtlSortMode"), 2u);
    EXPECT_EQ(app::shell_settings().BtlSortMode, 2u);
}

TEST_F(BattleOptions, RefusedChoicesChangeNothing)
{
    options = open<any_config_menu_t>();
    ASSERT_TRUE(options);
    for (const any::CAny& value : {any::CAny(), any::CAny(std::int64_t(0)), any::CAny(std::int64_t(92)),
                                   any::CAny(std::int64_t(-5)), any::CAny("90")})
        decide(*options, value);
    EXPECT_EQ(sounds, std::vector<std::string>(5, "se003"));
    EXPECT_EQ(app::shell_settings().BtlSortMode, 2u);
    EXPECT_TRUE(options->attached());
}

TEST_F(BattleOptions, InTheDungeonEightRowsShowAndTheCloseButtonLeaves)
{
    ASSERT_TRUE(camp(std::make_shared<dungeon_camp_io_t>()));
    options = open<any_config_menu_t>();
    ASSERT_TRUE(options && options->widget);
    EXPECT_EQ(rows_of(*options).size(), 8u);
    ASSERT_TRUE(options->widget->button());
    EXPECT_EQ(options->widget->button()->value.int64_value(), 58);
    EXPECT_TRUE(options->subscribed());
    decide(*options, any::CAny(std::int64_t(58)));
    EXPECT_FALSE(options->subscribed());
    EXPECT_FALSE(options->attached());
}

TEST_F(BattleOptions, TheSettingsChangedNoticeRebuildsTheMarks)
{
    options = open<any_config_menu_t>();
    ASSERT_TRUE(options);
    app::shell_settings().BtlExclamation = 0;
    running_system()->notify_settings_changed();
    EXPECT_EQ(rows_of(*options)[2].left, "{00} Alert");
}

TEST_F(BattleOptions, EachSortingModeDescribesItselfFromTheHelpText)
{
    const std::string note = "/{00}" + to_multibyte(L"Shiftキーを押しながら道具一覧を開いたときは この設定を無視し、"
                                                    L"整頓コマンドを表示します。");
    const std::pair<std::uint32_t, std::wstring> cases[] = {
        {0, L"整頓コマンドが表示されません。"},
        {1, L"ダンジョン内では整頓コマンドが表示されません。"},
        {2, L"整頓コマンドが表示されます。"},
        {3, L"道具一覧を開くたびに自動で整頓します。"},
    };
    const wchar_t* labels[] = {L"整頓しない", L"ダンジョンでは整頓しない", L"整頓できる", L"自動で整頓する"};
    for (const auto& [mode, explanation] : cases) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const auto help = any_config_menu_t::sort_mode_help(mode);
        EXPECT_EQ(help.title, to_multibyte(labels[mode]));
        EXPECT_EQ(help.body, "{00}" + to_multibyte(explanation) + (mode == 2 ? "" : note));
    }
    EXPECT_EQ(any_config_menu_t::sort_mode_help(7).body, note.substr(5)) << "no explanation, the note alone";
}

TEST_F(BattleOptions, OptionTextsCarryTheirMarksInASecondColumn)
{
    EXPECT_EQ(any_config_menu_t::option_text("Skip", false, false), "{00} Skip");
    EXPECT_EQ(any_config_menu_t::option_text("Skip", true, false), "{00} Skip`{20}");
    EXPECT_EQ(any_config_menu_t::option_text("Mode", true, true), "{00}{00} Mode`{00}{20}");
    EXPECT_EQ(any_config_menu_t::option_text("", false, true), "{00}{00} ");
    EXPECT_EQ(any_config_menu_t::option_text("100%s", false, false), "{00} 100%s") << "a label is no format";
}

} // namespace
