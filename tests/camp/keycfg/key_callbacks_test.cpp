// The key target list as its fill writes it in each mode, the reading and clearing of one
// keyboard binding, and the small callbacks of the key-configuration menus.
#include "base/path.h"
#include "battle/text/bt_text_table.h"
#include "camp/keycfg/pad_key_text.h"
#include "key_target_fixture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace keycfg_test;
using data::KEYCFG;

TEST(KeyTargetTable, HoldsThirtyTwoCommandsOfWhichFourteenAreThePads)
{
    const auto table = key_target_table();
    ASSERT_EQ(table.size(), 32u);
    std::vector<std::int32_t> pad;
    for (const key_target_t& t : table)
        if (t.left_out_in != key_mode_pad) pad.push_back(t.input);
    EXPECT_EQ(pad, (std::vector<std::int32_t>{2, 3, 1, 4, 5, 14, 6, 7, 8, 9, 10, 11, 12, 13}));
}

class KeyTargetList : public key_target_fixture {};

TEST_F(KeyTargetList, APadKeyTextRewritesWholeButtonNamesOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A", "(A)"},
        {"LB / Back", "(LB) / (Back)"}, // not "L(B)": the B inside another name stays
        {"Y / Start / RB", "(Y) / (Start) / (RB)"},
        {"Ctrl", "Ctrl"},
        {"A /B", "A /B"},
        {"", ""},
        {"A / ", "(A) / "},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pad_key_text(text), shown);
    }
}

TEST_F(KeyTargetList, TheKeyboardListsEveryCommandInTableOrderWithItsKeys)
{
    ASSERT_TRUE(open_targets(key_mode_keyboard));
    EXPECT_EQ(header(), "Keyboard");
    const std::vector<row_t> expected = {
        {2, "Confirm", "Enter"},
        {3, "Stay", "Space"},
        {51, "Up", "Up"},
        {50, "Left", "Left"},
        {53, "Down", "Down"},
        {52, "Right", "Right"},
        {54, "Up-left", "(none)"},
        {57, "Down-left", "(none)"},
        {56, "Down-right", "(none)"},
        {55, "Up-right", "(none)"},
        {1, "Stay (hold)", "Ctrl"},
        {4, "Diagonal", "Shift"},
        {5, "Turn", "Tab"}, // both pairs of input id 5 hold Tab: named once
        {14, "Switch", "Z"},
        {6, "Menu", "Space"},
        {7, "Radar back", "C / Home"},
        {8, "Radar next", "End"},
        {9, "Log back", "PgUp"},
        {10, "Log next", "PgDn"},
        {11, "Skill 1", "X / Ins"},
        {12, "Skill 2", "Del"},
        {13, "Skill 3", "(none)"},
        {100, "Shortcut 1", "1"},
        {101, "Shortcut 2", "2"},
        {102, "Shortcut 3", "3"},
        {103, "Shortcut 4", "4"},
        {104, "Shortcut 5", "5"},
        {105, "Shortcut 6", "6"},
        {106, "Shortcut 7", "7"},
        {107, "Shortcut 8", "8"},
        {108, "Shortcut 9", "9"},
        {109, "Shortcut 10", "0"},
        {key_target_row::reset, "Restore defaults", ""},
        {key_target_row::cancel, "Back", ""},
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_FALSE(menu->widget->button()) << "outside the dungeon the back row closes the list";
}

TEST_F(KeyTargetList, ThePadListsOnlyItsFourteenCommandsAndTheirButtons)
{
    ASSERT_TRUE(open_targets(key_mode_pad));
    EXPECT_EQ(header(), "Game pad");
    const std::vector<row_t> expected = {
        {2, "Confirm", "A"},
        {3, "Stay", "X"},
        {1, "Stay (hold)", "B"},
        {4, "Diagonal", "LB"},
        {5, "Turn", "Y"},
        {14, "Switch", "Start"},
        {6, "Menu", "X"},
        {7, "Radar back", "(none)"},
        {8, "Radar next", "RB"},
        {9, "Log back", "Back"},
        {10, "Log next", "(none)"},
        {11, "Skill 1", "(none)"},
        {12, "Skill 2", "(none)"},
        {13, "Skill 3", "(none)"},
        {key_target_row::reset, "Restore defaults", ""},
        {key_target_row::cancel, "Back", ""},
    };
    EXPECT_EQ(rows(), expected);
}

TEST_F(KeyTargetList, AChosenPadGivesThePadListItsOwnButtonNamesButNotTheKeyboards)
{
    app::set_pad_selection(0);
    ASSERT_TRUE(open_targets(key_mode_pad));
    const std::vector<row_t> pad = rows();
    ASSERT_GE(pad.size(), 3u);
    EXPECT_EQ(pad[0], (row_t{2, "Confirm", "(A)"}));
    EXPECT_EQ(pad[7], (row_t{7, "Radar back", "(none)"})) << "the unbound text is not a button name";
    ASSERT_TRUE(open_targets(key_mode_keyboard));
    EXPECT_EQ(rows()[7], (row_t{57, "Down-left", "(none)"}));
    EXPECT_EQ(rows()[19], (row_t{11, "Skill 1", "X / Ins"})) << "a keyboard's X is no pad button";
    app::set_pad_selection(-5);
    EXPECT_EQ(app::pad_selection(), -1) << "every negative number is no pad";
}

TEST_F(KeyTargetList, InTheDungeonTheCornerButtonTakesTheBackRowsPlace)
{
    ASSERT_TRUE(open_targets(key_mode_pad));
    dungeon_io_t dungeon;
    menu->io = &dungeon;
    menu->refresh_layout();
    const std::vector<row_t> listed = rows();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), (row_t{key_target_row::reset, "Restore defaults", ""}));
    ASSERT_TRUE(menu->widget->button());
    EXPECT_EQ(menu->widget->button()->value.int64_value(), key_target_row::cancel);
    menu->io = nullptr;
}

// A menu whose builders the forwarding callbacks call.
class forwarded_menu_t : public fake_menu_t {
public:
    using fake_menu_t::fake_menu_t;
    void build_rows(bool answer) { answers.push_back(answer); }
    void build_prompt(widget::menu::menu_t& w, layout_pair_t&) { w.add_text_row("prompt", any::CAny(58), 0, 0); }
    std::vector<bool> answers;
};

class KeyCallbacks : public camp_fixture {
protected:
    std::shared_ptr<forwarded_menu_t> open_menu()
    {
        facility->open = [](system_t&) {};
        start_camp(0, 0);
        return running_system() ? make_pre_shared_object<forwarded_menu_t>(running_system(), path_t{}) : nullptr;
    }
};

TEST_F(KeyCallbacks, TheFocusCallbackRefocusesAndBringsThePointerWhenAsked)
{
    const auto menu = open_menu();
    ASSERT_TRUE(menu && menu->widget);
    const app::shell_settings_t saved = app::shell_settings();
    for (const DWORD automatic : {DWORD(0), DWORD(1)}) {
        SCOPED_TRACE(automatic ? "CursorAutoMove on" : "CursorAutoMove off");
        app::shell_settings().CursorAutoMove = automatic;
        menu->widget->grid()->mouse_move_request = 0;
        const int focuses = menu->focuses;
        auto held = std::make_shared<int>(7);
        kc_focus_callback_t focus(menu, {held});
        focus();
        EXPECT_EQ(menu->focuses, focuses + 1);
        EXPECT_EQ(menu->widget->grid()->mouse_move_request, automatic ? 1 : 0);
        EXPECT_EQ(held.use_count(), 2) << "the callback keeps what it holds";
    }
    app::shell_settings() = saved;
    kc_focus_callback_t late{std::weak_ptr<menu_node_t>()};
    late(); // a menu that went is no fault
}

TEST_F(KeyCallbacks, TheForwardingCallbacksCallTheirMenusBuilders)
{
    const auto menu = open_menu();
    ASSERT_TRUE(menu);
    const auto answer = forward_answer<forwarded_menu_t>(menu, &forwarded_menu_t::build_rows);
    answer(true);
    answer(false);
    EXPECT_EQ(menu->answers, (std::vector<bool>{true, false}));
    const int builds = menu->builds;
    forward_refresh_layout(menu)();
    EXPECT_EQ(menu->builds, builds + 1);

    const auto scratch = widget::menu::menu_t::create(0, 20, false, {0, 0}, 100.0f, 5, {});
    layout_pair_t layout;
    forward_fill(*menu, &forwarded_menu_t::build_prompt)(*scratch, layout);
    EXPECT_EQ(scratch->item_count(), 1);

    const std::weak_ptr<forwarded_menu_t> gone;
    forward_answer(gone, &forwarded_menu_t::build_rows)(true);
    forward_refresh_layout(std::weak_ptr<menu_node_t>())();
}

TEST(KeyBindings, TheReaderFindsTheKeyOfEveryKindOfMember)
{
    const KEYCFG config = KEYCFG::make_defaults();
    struct case_t {
        key_member_id_t id;
        bool found;
        int key;
    };
    const case_t cases[] = {
        {{50, 0}, true, DIK_LEFT}, {{53, 0}, true, DIK_DOWN}, {{54, 0}, true, 0},           {{57, 0}, true, 0},
        {{50, 1}, false, 77},      {{58, 0}, false, 77},      {{1, 0}, true, DIK_LCONTROL}, {{1, 1}, false, 77},
        {{7, 1}, true, DIK_HOME},  {{5, 0}, true, DIK_TAB},   {{100, 0}, true, DIK_1},      {{109, 0}, true, DIK_0},
        {{100, 1}, false, 77},     {{110, 0}, false, 77},     {{15, 0}, false, 77},         {{0, 0}, false, 77},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE("input id " + std::to_string(c.id.input) + " slot " + std::to_string(c.id.slot));
        std::uint8_t key = 77;
        EXPECT_EQ(read_key_binding(config, c.id, key), c.found);
        EXPECT_EQ(int(key), c.key);
    }
}

// Every key of every entry a right-hand modifier, as a hand-edited file may hold them.
KEYCFG right_handed()
{
    KEYCFG c = KEYCFG::make_defaults();
    c.for_each_slot([](int, int, bool, KEYCFG::binding_t& b) { b.key = DIK_RCONTROL; });
    return c;
}

std::vector<int> pads(const KEYCFG& c)
{
    std::vector<int> out;
    c.for_each_slot([&](int, int, bool, const KEYCFG::binding_t& b) { out.push_back(b.pad); });
    return out;
}

TEST(KeyBindings, AClearedBindingLeavesEveryOtherKeyNormalised)
{
    struct case_t {
        const char* name;
        key_member_id_t id;
        std::vector<std::pair<int, int>> cleared; // (code, index) of the slots that become 0
        int fixed_cleared;                        // index of the fixed key cleared, −1 none
    };
    const case_t cases[] = {
        {"a first-block pair", {3, 1}, {{3, 1}}, -1},
        {"the lone binding", {1, 0}, {{1, 0}}, -1},
        {"a second-block pair", {9, 0}, {{9, 0}}, -1},
        {"input id 5 in both blocks", {5, 0}, {{5, 0}}, -1},
        {"a shortcut", {104, 0}, {{104, 0}}, -1},
        {"a shortcut's slot 1 names nothing", {104, 1}, {}, -1},
        {"a direction key", {52, 0}, {}, 2},
        {"the up key", {51, 0}, {}, 1},
        {"a direction key's slot 1 names nothing", {52, 1}, {}, -1},
        {"an unknown id", {58, 0}, {}, -1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        KEYCFG config = right_handed();
        const KEYCFG before = config;
        clear_key_binding(config, c.id);
        config.for_each_slot([&](int code, int index, bool, const KEYCFG::binding_t& b) {
            const bool cleared =
                std::find(c.cleared.begin(), c.cleared.end(), std::pair{code, index}) != c.cleared.end();
            EXPECT_EQ(int(b.key), cleared ? 0 : DIK_LCONTROL) << "code " << code << " slot " << index;
        });
        EXPECT_EQ(pads(config), pads(before)) << "a keyboard clear leaves the pad buttons";
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(config.fixed_keys[std::size_t(k)], k == c.fixed_cleared ? 0 : before.fixed_keys[std::size_t(k)])
                << "fixed key " << k;
    }
}

} // namespace

namespace {

// The sample texts, as the game reads them from the program folder.
TEST(KeyTargetSampleTexts, NameEveryCommandAndEveryRowOfTheList)
{
    const std::string dir = testing_env::make_temp_dir("camp_keycfg_texts");
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir + "/data/btText.dat");
    paths::set_program_folder(platform::wide_from_utf8(dir));
    battle::bt_text_reset();
    for (const key_target_t& t : key_target_table()) {
        SCOPED_TRACE("command " + std::to_string(t.input));
        EXPECT_FALSE(battle::bt_text_get(key_target_text::command_group, t.input).empty());
        EXPECT_FALSE(battle::bt_text_get_sub(key_target_text::command_group, t.input, 1).empty())
            << "the command's description";
    }
    for (const std::int32_t id : {key_target_text::unbound, key_target_text::cancel, key_target_text::keyboard,
                                  key_target_text::pad, key_target_text::reset})
        EXPECT_FALSE(battle::bt_text_get(0, id).empty()) << "text 0/" << id;
    battle::bt_text_reset();
    paths::set_program_folder(L"");
}

} // namespace
