// The bag list and the command menu of a carried item, in the camp and in the dungeon: which
// commands show, what deciding them asks of the game state, where the menu sits, and how a
// change of the active member rebuilds a piece's menu.
#include "../viewer/balloon_probe.h"
#include "base/path.h"
#include "camp/bag/belongings_menu.h"
#include "camp/tools/tool_menus.h"
#include "item_menu_fixture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>

using namespace camp_test;

namespace {

class BelongingsMenu : public item_menu_fixture {
protected:
    // The bag list under the command menu, its row `index` decided by the player.
    // The row of bag entry `index`, or with `id` the row of that item wherever the list's sort
    // put it.
    std::shared_ptr<belongings_menu_t> open_commands(std::size_t index, std::int32_t id = 0)
    {
        inputter::state_t state;
        EXPECT_TRUE(open_bag_list(*opener(), bag_caption::items, state));
        list = top<itemlike_menu_t>();
        EXPECT_TRUE(list) << "the bag list opened";
        if (!list) return nullptr;
        sounds.clear();
        EXPECT_TRUE(decide_row(*list->widget, [index, id](const any::CAny& v) {
            const item_row_t* r = item_row(v);
            const auto* d = r ? dynamic_cast<const inventory_row_t*>(r->first.get()) : nullptr;
            return d && (id ? d->item.id == id : std::size_t(d->index) == index);
        }));
        return top<belongings_menu_t>();
    }

    std::shared_ptr<itemlike_menu_t> list;
    info::unitinf_t potion = make_item_info(0x21000020, 10);
    info::unitinf_t special = make_item_info(0x21000021, 6);
    info::unitinf_t sword = make_item_info(0x21000022, 7);
    info::unitinf_t appraiser = make_item_info(0x21000023, 10, tool_kind::appraise);
    info::unitinf_t booster = make_item_info(0x21000024, 10, tool_kind::extra_direct);
};

} // namespace

TEST_F(BelongingsMenu, CommandsInTheCampAndInTheDungeon)
{
    struct case_t {
        const char* name;
        bool dungeon;
        const info::unitinf_t* info;
        std::vector<std::int64_t> commands;
    };
    const case_t cases[] = {
        {"a potion in the camp", false, &potion, {109, 58}},
        {"a potion in the dungeon", true, &potion, {109, 112, 114, 113, 115}},
        {"an item of type 6 in the dungeon", true, &special, {-112, -114, -113, -115}},
        {"an item of type 6 in the camp", false, &special, {109, 58}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        io->yes = {"is_usable", "can_throw", "can_put_down"};
        start(c.dungeon);
        if (!c.dungeon)
            io->yes = {"is_usable"};
        else if (c.info == &special)
            io->yes = {};
        data::bag_items().items = {entry(c.info->key(), 2, c.info)};
        data::bag_items().limit = 20;
        const auto menu = open_commands(0);
        ASSERT_TRUE(menu);
        EXPECT_EQ(values(*menu->widget), c.commands);
        EXPECT_EQ(bool(menu->widget->button()), c.dungeon) << "the dungeon's cancel is the corner button";
        EXPECT_TRUE(io->called("auto_identify_bag")) << "the bag list lets the game state identify first";
        menu->close_all();
        run_camp_frame();
        release_immediate_process();
        io->calls.clear();
    }
}

TEST_F(BelongingsMenu, APieceOfAnotherMemberIsWornAndItsMenuFollowsTheSwitch)
{
    io->yes = {"can_equip", "can_unequip"};
    start(false);
    data::item_t piece = entry(sword.key(), 20, &sword);
    piece.flags |= data::item_t::equipment;
    data::bag_items().items = {piece, entry(potion.key(), 1, &potion)};
    const auto menu = open_commands(0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(values(*menu->widget), (std::vector<std::int64_t>{110, 58})) << "worn by member 20, not the active 10";
    EXPECT_EQ(menu->command_state, 1);
    EXPECT_EQ(menu->refresh_only, 0);

    data::set_signed_variable(data::active_player, 20);
    system->notify_switch_listeners();
    EXPECT_EQ(values(*menu->widget), (std::vector<std::int64_t>{111, 58})) << "rebuilt for the holder";
    EXPECT_EQ(menu->command_state, 2);

    io->answers["unequip"] = io_t::close;
    ASSERT_TRUE(decide(*menu->widget, 111));
    EXPECT_TRUE(io->called("unequip"));
    EXPECT_EQ(sounds.back(), "se001");
}

TEST_F(BelongingsMenu, APotionsMenuOnlyRefreshesOnASwitch)
{
    io->yes = {"is_usable"};
    start(false);
    data::bag_items().items = {entry(potion.key(), 1, &potion)};
    const auto menu = open_commands(0);
    ASSERT_TRUE(menu);
    const auto widget = menu->widget;
    system->notify_switch_listeners();
    EXPECT_EQ(menu->widget, widget) << "not rebuilt";
}

TEST_F(BelongingsMenu, ARefusedUseSoundsAndTellsWhy)
{
    texts.set(0, item_command::use, {"Use", "Use the item", "", "Not now"});
    io->yes = {"is_usable"};
    start(false);
    data::bag_items().items = {entry(potion.key(), 1, &potion)};
    const auto menu = open_commands(0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"}) << "the row opened the menu";
    sounds.clear();
    const int& updates = count_item_command_follow_ups();
    ASSERT_TRUE(decide(*menu->widget, 109));
    EXPECT_TRUE(io->called("use_item 0 0 0")) << "used at once, without targets";
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(updates, 0) << "a refused command leaves the battle alone";
    EXPECT_EQ(notices, std::vector<std::string>{"Not now"});
    ASSERT_TRUE(decide(*menu->widget, 58));
    EXPECT_EQ(sounds.back(), "se002");
}

TEST_F(BelongingsMenu, ToolsOpenTheirListsOrAreUsedAtOnce)
{
    struct case_t {
        const char* name;
        bool dungeon;
        const info::unitinf_t* info;
        bool list;
    };
    const case_t cases[] = {
        {"an appraisal tool in the camp", false, &appraiser, true},
        {"an appraisal tool in the dungeon", true, &appraiser, true},
        {"a strengthening tool of kind 4 in the camp", false, &booster, true},
        {"a strengthening tool of kind 4 in the dungeon", true, &booster, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        io->yes = {"is_usable"};
        io->answers = {{"use_item 0 0 0", io_t::close_all}};
        start(c.dungeon);
        data::bag_items().items = {entry(c.info->key(), 2, c.info)};
        const auto menu = open_commands(0);
        ASSERT_TRUE(menu);
        ASSERT_TRUE(decide(*menu->widget, 109));
        EXPECT_EQ(io->called("use_item 0 0 0"), !c.list);
        if (c.list) {
            const auto list = top<itemlike_menu_t>();
            ASSERT_TRUE(list);
            EXPECT_EQ(list->path.size(), menu->path.size() + 1) << "the list opens above the command menu";
            EXPECT_EQ(data::bag_items().items.size(), 1u);
            EXPECT_EQ(data::bag_items().items[0].count, 2) << "the tool is not used by opening its list";
            list->close_all();
        }
        run_camp_frame();
        release_immediate_process();
        io->calls.clear();
    }
}

TEST_F(BelongingsMenu, PuttingDownMayKeepItsOwnSound)
{
    io->yes = {"can_put_down"};
    io->answers["put_down"] = io_t::close_all;
    io->clears_sound = true;
    start(true);
    data::bag_items().items = {entry(potion.key(), 1, &potion)};
    const auto menu = open_commands(0);
    ASSERT_TRUE(menu);
    sounds.clear();
    const int& updates = count_item_command_follow_ups();
    ASSERT_TRUE(decide(*menu->widget, 115));
    EXPECT_TRUE(io->called("put_down"));
    EXPECT_TRUE(sounds.empty()) << "the dungeon played its own";
    EXPECT_EQ(updates, 1) << "the battle updates after a command that went through";
}

TEST_F(BelongingsMenu, TheMenuMovesUpAsTheCursorNearsThePagesBottom)
{
    io->yes = {"is_usable"};
    start(true);
    data::bag_items().items = {entry(potion.key(), 1, &potion)};
    const data::item_t& potion_entry = data::bag_items().items[0];
    auto holding = std::make_shared<inventory_holding_t>(&data::bag_items());
    cursor_memory_t record;
    const belongings_menu_t::data_t row(potion_entry, holding, 0, &record);
    struct case_t {
        std::int32_t row_in_view;
        std::int32_t shift;
    };
    for (const case_t c : {case_t{0, 0}, case_t{14, -96}, case_t{7, -48}, case_t{1, -6}}) {
        SCOPED_TRACE(c.row_in_view);
        const auto menu = make_pre_shared_object<belongings_menu_t>(system, opener()->path, row, 0, c.row_in_view);
        ASSERT_EQ(menu->commands.size(), 5u);
        ASSERT_NE(menu->default_at.y, unset_coordinate);
        EXPECT_EQ(menu->placed.y - menu->default_at.y, c.shift);
        EXPECT_EQ(menu->placed.x, menu->default_at.x);
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(BelongingsMenu, AfterAnAutomaticSortTheCursorFindsTheWornPieceAgain)
{
    for (const DWORD mode : {3u, 2u}) {
        SCOPED_TRACE(mode);
        app::shell_settings().BtlSortMode = mode;
        io->yes = {"can_unequip"};
        start(false);
        data::item_t piece = entry(sword.key(), 10, &sword);
        piece.flags |= data::item_t::equipment;
        data::bag_items().items = {entry(potion.key(), 1, &potion), piece, entry(special.key(), 1, &special)};
        const auto menu = open_commands(0, sword.key());
        ASSERT_TRUE(menu);
        auto* plugin = dynamic_cast<belongings_menu_t::plugin_t*>(list->plugin.get());
        ASSERT_TRUE(plugin);
        EXPECT_EQ(plugin->cursor.id, sword.key()) << "the decide remembered the worn piece";
        EXPECT_EQ(plugin->cursor.active, 10);
        list->widget->current_index = 0;
        list->refresh_layout();
        int sword_row = -1, i = 0;
        list->widget->for_each_row([&](any::CAny& v, menu2::CMenu2Item&, menu2::CMenu2Item*) {
            if (const item_row_t* r = item_row(v))
                if (const auto* d = dynamic_cast<const inventory_row_t*>(r->first.get());
                    d && d->item.id == sword.key())
                    sword_row = i;
            ++i;
            return true;
        });
        if (mode == 3) {
            EXPECT_EQ(list->widget->current_index, sword_row);
            EXPECT_EQ(plugin->cursor.id, 0) << "used once";
        } else {
            EXPECT_NE(list->widget->current_index, sword_row) << "only the automatic sort moves the cursor";
            EXPECT_EQ(plugin->cursor.id, sword.key());
        }
        menu->close_all();
        list.reset();
        run_camp_frame();
        release_immediate_process();
    }
}

TEST_F(BelongingsMenu, AGreyCommandTellsItsOwnRefusal)
{
    texts.set(0, item_command::use, {"Use", "Use the item", "", "This cannot be used now"});
    start(false);
    data::bag_items().items = {entry(potion.key(), 1, &potion)};
    const auto menu = open_commands(0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(values(*menu->widget), (std::vector<std::int64_t>{-109, 58}));
    sounds.clear();
    ASSERT_TRUE(decide(*menu->widget, -109));
    EXPECT_FALSE(io->called("use_item 0 0 0")) << "a grey command does nothing";
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(notices, std::vector<std::string>{"This cannot be used now"});
}

TEST_F(BelongingsMenu, AThrowRowPreviewsItsReachWhileFocused)
{
    // The sample skill table, which holds the item actions.
    const std::string dir = testing_env::make_temp_dir("belongings_throw");
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/info/btSkill.dat", dir + "/data/btSkill.dat");
    paths::set_program_folder(platform::wide_from_utf8(dir));
    info::skill_table().unload();
    struct restore_t {
        ~restore_t()
        {
            info::skill_table().unload();
            paths::set_program_folder(L"");
        }
    } restore;
    ASSERT_TRUE(find_skillinf_by_key(0x10000020)) << "the sample skills have no throw action";
    io->yes = {"is_usable", "can_throw"};
    start(true);
    data::bag_items().items = {entry(potion.key(), 1, &potion)};
    const auto menu = open_commands(0);
    ASSERT_TRUE(menu);
    description_list_t list;
    menu->on_command_focus(item_command::throw_0, list);
    EXPECT_TRUE(io->called("item_action_preview"));
    ASSERT_TRUE(menu->preview);
    EXPECT_EQ(*std::static_pointer_cast<int>(menu->preview), 0x10000020);
    menu->on_command_focus(item_command::use, list);
    EXPECT_FALSE(menu->preview) << "the floor shows it only while the row is focused";
}

TEST_F(BelongingsMenu, WearAndTakeOffShowTheCommandsHelp)
{
    // A sword without a description showed a balloon with its name alone on "wear".
    struct case_t {
        const char* name;
        std::int32_t active, command;
        const char* help;
    };
    const case_t cases[] = {
        {"wear", 10, item_command::equip, "Wears it"},
        {"take off", 20, item_command::unequip, "Takes it off"},
    };
    texts.set(0, item_command::equip, {"Wear", "Wears it"});
    texts.set(0, item_command::unequip, {"Take off", "Takes it off"});
    texts.set(1, sword.key(), {"Plain sword"});
    data::item_t piece = entry(sword.key(), 20, &sword);
    piece.flags |= data::item_t::equipment;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        io->yes = {"can_equip", "can_unequip"};
        start(false);
        data::set_signed_variable(data::active_player, c.active);
        data::bag_items().items = {piece};
        const auto menu = open_commands(0);
        ASSERT_TRUE(menu);
        description_list_t list;
        menu->on_command_focus(c.command, list);
        ASSERT_EQ(list.size(), 1u) << "one content";
        ASSERT_TRUE(system->balloon_viewer);
        EXPECT_EQ(balloon_probe::texts(*system->balloon_viewer),
                  (std::vector<std::string>{std::string(battle::bt_text_get(0, c.command).str()), c.help}))
            << "what the command does";
        list.clear();
        menu->close_all();
        run_camp_frame();
        release_immediate_process();
        io->calls.clear();
    }
}
