// The shortcut slots: the list of a player's ten slots with what each row offers, the slot keys
// in the list and in the registration menu, and registering for either player or both.
#include "camp/skills/register_shortcut.h"
#include "camp/skills/shortcuts_menu.h"
#include "skills_fixture.h"

using namespace camp_test;

namespace {

class Shortcuts : public skills_fixture {
protected:
    static void set_slot(std::int32_t player, int slot, std::uint32_t id, std::uint32_t second = 0)
    {
        ASSERT_TRUE(set_shortcut_at(player, slot, {id, second}));
    }
    std::shared_ptr<register_shortcut_menu_t> open_registration(int slot, shortcut_key_t key)
    {
        sounds.clear();
        if (!open_register_shortcut_menu(opener(), slot, key, {})) return nullptr;
        return top<register_shortcut_menu_t>();
    }
    // Decides the registration item of (action, player).
    static bool choose(widget::menu::menu_t& widget, std::int32_t action, std::int32_t player)
    {
        return decide_row(widget, [=](const any::CAny& v) {
            const auto* choice = v.held<register_shortcut_menu_t::choice_t>();
            return choice && choice->first == action && choice->second == player;
        });
    }
};

TEST_F(Shortcuts, TheListShowsEachSlotAsWhatItHolds)
{
    start(true);
    data::item_t worn = entry(sword, 0);
    worn.flags |= data::item_t::equipment;
    data::bag_items().items = {entry(herb, 2), worn};
    skills->own = {skill_a, grouped};
    set_slot(10, 0, herb);
    set_slot(10, 1, potion);              // not carried
    set_slot(10, 2, skill_id::group_key); // the first grouped skill of the list
    set_slot(10, 3, skill_b);             // not in the skill list
    set_slot(10, 4, 0x21FFFFFF);          // no such item
    set_slot(10, 5, sword);
    set_slot(20, 0, skill_a); // the other player's bank
    skills->usable[0] = 1;
    skills->yes = {"can_use_skill", "can_equip"};
    auto list = open(std::make_unique<shortcuts_menu_t::plugin_t>(io.get()));
    ASSERT_TRUE(list);
    EXPECT_EQ(
        texts_of(*list->widget),
        (std::vector<std::string>{"1 {00}Herb", "2 {00}Potion", "3 {00}Sweep", "4 {00}Blink", "5 {00}(empty)",
                                  "6 {00}Sword", "7 {00}(empty)", "8 {00}(empty)", "9 {00}(empty)", "0 {00}(empty)"}));
    const std::vector<bool> enabled = {true, false, true, false, false, true, false, false, false, false};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(enabled_at(*list->widget, i + 1), enabled[std::size_t(i)]) << "slot " << i;
    const auto* grouped_row = row_at<shortcuts_menu_t::skill_data_t<skill_menu_t::data_t>>(*list->widget, 3);
    ASSERT_TRUE(grouped_row);
    EXPECT_EQ(grouped_row->skill_id, grouped) << "the group key follows the grouped skill";
    EXPECT_TRUE(grouped_row->present);
    const auto* sword_row = row_at<shortcuts_menu_t::have_data_t>(*list->widget, 6);
    ASSERT_TRUE(sword_row);
    EXPECT_EQ(sword_row->action(), shortcuts_menu_t::equip) << "nobody wears it: the player may";

    // Using the herb from its slot ends every menu, and the dungeon reads the bag afresh.
    skills->answers["use_item 0 0 0"] = 1;
    const int& updates = count_item_command_follow_ups();
    sounds.clear();
    press_slot(0);
    list->widget->grid()->active = list->widget->grid()->visible = true;
    inputter::state_t state;
    list->input(state);
    EXPECT_TRUE(skills->called("use_item 0 0 0"));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(updates, 1);
    const std::weak_ptr<itemlike_menu_t> weak = list;
    list.reset();
    run_camp_frame();
    EXPECT_TRUE(weak.expired()) << "the list closed with everything it came from";
}

TEST_F(Shortcuts, EquipmentOffersToTakeOffWhatTheActivePlayerWears)
{
    start(true);
    skills->yes = {"can_equip", "can_unequip"};
    for (const std::int32_t wearer : {10, 20}) {
        SCOPED_TRACE(wearer);
        data::item_t piece = entry(sword, wearer);
        piece.flags |= data::item_t::equipment;
        data::bag_items().items = {piece};
        shortcuts_menu_t::have_data_t row(io.get(), &data::bag_items(), 0, 1);
        EXPECT_EQ(row.action(), wearer == 10 ? shortcuts_menu_t::unequip : shortcuts_menu_t::equip);
    }
}

TEST_F(Shortcuts, APlayerWithoutSlotsSeesTenEmptyRowsAndTheDungeonKeyPutsItsSlotUnderTheCursor)
{
    start(true);
    data::set_signed_variable(data::active_player, 30);
    set_slot(10, 0, herb);
    const auto list = open(std::make_unique<shortcuts_menu_t::plugin_t>(io.get()));
    ASSERT_TRUE(list);
    for (const std::string& text : texts_of(*list->widget))
        EXPECT_NE(text.find("(empty)"), std::string::npos) << text;
    list->close_to_command();
    run_camp_frame();

    data::set_signed_variable(data::active_player, 10);
    shortcut_list_opener_t opener;
    ASSERT_TRUE(opener.open(*system, 9));
    const auto opened = top<itemlike_menu_t>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->widget->current_index, 10) << "slot 10, shown as 0, is the tenth row";
    EXPECT_EQ(texts_of(*opened->widget).back(), "0 {00}(empty)");
}

TEST_F(Shortcuts, RegistrationForEitherPlayerOrBoth)
{
    start(false);
    const shortcut_key_t key{std::uint32_t(herb), 0};
    set_slot(10, 3, herb);
    auto menu = open_registration(3, key);
    ASSERT_TRUE(menu);
    EXPECT_EQ(sounds, std::vector<std::string>{}) << "the opener plays the sound";
    EXPECT_TRUE(menu->first.registered);
    EXPECT_FALSE(menu->first.can_register);
    EXPECT_TRUE(menu->second.can_register);
    const std::vector<seen_row_t> seen = rows(*menu->widget);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].text, "4 Herb");
    const std::vector<std::pair<std::string, std::uint32_t>> items = {{"set both", 0xFF808080},
                                                                      {"clear Mina", 0xFFFFFFFF},
                                                                      {"set Toru", 0xFFFFFFFF},
                                                                      {"clear both", 0xFF808080},
                                                                      {"back", 0xFFFFFFFF}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(seen[i + 1].text, items[i].first);
        EXPECT_EQ(seen[i + 1].colour, items[i].second) << items[i].first;
    }
    EXPECT_EQ(menu->widget->current_index, 2) << "the active player's item";

    // A grey item writes nothing.
    ASSERT_TRUE(choose(*menu->widget, register_action::set, register_action::both));
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    ASSERT_TRUE(choose(*menu->widget, register_action::set, 20));
    EXPECT_EQ(shortcut_at(20, 3), key);
    EXPECT_FALSE(data::game_records().shortcut.stored_valid()) << "the block is saved again";
    EXPECT_EQ(sounds.back(), "se001");
    const std::weak_ptr<register_shortcut_menu_t> weak = menu;
    menu.reset();
    run_camp_frame();
    EXPECT_TRUE(weak.expired()) << "a registration closes the menu";

    menu = open_registration(3, key);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->both_registered);
    EXPECT_EQ(menu->widget->current_index, 4) << "both hold it and nobody may register: the clear-both item";
    ASSERT_TRUE(choose(*menu->widget, register_action::clear, register_action::both));
    EXPECT_EQ(shortcut_at(10, 3), shortcut_key_t{});
    EXPECT_EQ(shortcut_at(20, 3), shortcut_key_t{});
}

TEST_F(Shortcuts, WhoMayRegisterWhat)
{
    start(false);
    struct case_t {
        const char* name;
        shortcut_key_t key;
        bool first, second;
    };
    const case_t cases[] = {
        {"an empty key for nobody", {0, 0}, false, false},
        {"a free skill for both, whatever the master lists", {0x10000050, 0}, true, true},
        {"a master skill for its player only", {std::uint32_t(all_mp), 0}, false, true},
        {"a plain item for both", {std::uint32_t(herb), 0}, true, true},
        {"a devil skill for both", {std::uint32_t(devil_a), 0}, true, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto menu = open_registration(0, c.key);
        if (c.key.first == 0) {
            EXPECT_FALSE(menu) << "an empty key opens no registration";
            continue;
        }
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->first.can_register, c.first);
        EXPECT_EQ(menu->second.can_register, c.second);
        menu->kill();
        run_camp_frame();
    }
}

TEST_F(Shortcuts, TheViewersAndTheSlotKeysMoveTheRegistration)
{
    start(false);
    const shortcut_key_t key{std::uint32_t(herb), 0};
    set_slot(10, 0, potion);
    auto menu = open_registration(9, key);
    ASSERT_TRUE(menu);
    EXPECT_EQ(rows(*menu->widget)[0].text, "0 Herb") << "slot 10 shows as 0";
    ASSERT_TRUE(menu->viewers[0] && menu->viewers[1]);
    EXPECT_EQ(menu->viewers[0]->owned_nodes.size(), 2u + 1u + 9u) << "the root, the box, the title and nine slots";
    auto preview = menu->viewers[1]->preview(register_action::set);
    ASSERT_TRUE(preview);

    // The key of the edited slot does nothing; another one moves to that slot.
    tick_state_t tick;
    tick.focus = 1;
    menu->widget->grid()->active = menu->widget->grid()->visible = true;
    press_slot(9);
    sounds.clear();
    menu->tick(tick);
    EXPECT_TRUE(sounds.empty());
    press_slot(5);
    menu->tick(tick);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    run_camp_frame();
    const auto moved = top<register_shortcut_menu_t>();
    ASSERT_TRUE(moved);
    EXPECT_NE(moved, menu);
    EXPECT_EQ(moved->slot, 5);
    EXPECT_EQ(moved->key, key);
}

TEST_F(Shortcuts, InTheDungeonTheCloseButtonIsRefused)
{
    start(true);
    const auto menu = open_registration(0, {std::uint32_t(herb), 0});
    ASSERT_TRUE(menu);
    for (const seen_row_t& r : rows(*menu->widget))
        EXPECT_NE(r.text, "back") << "no back row in the dungeon";
    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(std::int64_t(-1)), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    menu->on_cancel(state);
    EXPECT_EQ(sounds.back(), "se002");
}

} // namespace

namespace {

// The item texts are formats from the data: one whose conversion does not fit the name shows as
// it stands instead of reading an argument it was not given.
TEST_F(Shortcuts, AFormatThatDoesNotFitItsNameShowsRaw)
{
    start(false);
    texts.set(0, register_action::set, {"%d: set"});
    texts.set(0, shortcut_viewer_t::title_text, {"%s%s"});
    const auto menu = open_registration(0, {std::uint32_t(herb), 0});
    ASSERT_TRUE(menu);
    EXPECT_EQ(rows(*menu->widget)[1].text, "%d: set");
}

} // namespace
