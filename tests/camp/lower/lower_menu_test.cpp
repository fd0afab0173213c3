// The lower menu of what lies underfoot: its rows by the game state's answers, in the camp
// (every command grey) and in the dungeon, what deciding asks, the sounds and notices, and what
// a focused command tells in the balloon.
#include "../bag/item_menu_fixture.h"
#include "../viewer/balloon_probe.h"
#include "camp/bag/belongings_menu.h"
#include "camp/lower/lower_menu.h"
#include "camp/tools/tool_menus.h"

using namespace camp_test;

namespace {

class LowerMenu : public item_menu_fixture {
protected:
    std::shared_ptr<lower_menu_t> open_for(const data::item_t& item)
    {
        underfoot_t lists;
        lists.items = {item};
        return make_lower_menu(*opener(), lists);
    }

    info::unitinf_t herb = make_item_info(0x21000030, 10);
    info::unitinf_t blade = make_item_info(0x21000031, 7);
    info::unitinf_t special = make_item_info(0x21000032, 6);
    info::unitinf_t lens = make_item_info(0x21000033, 10, tool_kind::appraise);
    info::unitinf_t trap = make_item_info(0x24000001, 4);
};

} // namespace

TEST_F(LowerMenu, RowsFollowTheGameStatesAnswers)
{
    const std::set<std::string> all = {"can_use_item", "can_throw_item", "can_equip_from_floor",
                                       "can_pick_up",  "can_exchange",   "trap_underfoot"};
    struct case_t {
        const char* name;
        bool dungeon;
        const info::unitinf_t* info;
        bool piece;
        std::vector<std::int64_t> rows;
    };
    const case_t cases[] = {
        {"an item in the dungeon", true, &herb, false, {109, 112, 114, 113, 116, 117, 58}},
        {"a piece in the dungeon", true, &blade, true, {110, 112, 114, 113, 116, 117, 58}},
        {"an item of type 6", true, &special, false, {112, 114, 113, 116, 117, 58}},
        {"an item in the camp: every command grey", false, &herb, false, {-109, -112, -114, -113, -116, -117, 58}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.dungeon);
        io->yes = c.dungeon ? all : std::set<std::string>{};
        data::item_t item = entry(c.info->key(), 1, c.info);
        if (c.piece) item.flags |= data::item_t::equipment;
        const auto menu = open_for(item);
        ASSERT_TRUE(menu && menu->widget);
        const auto seen = rows(*menu->widget);
        EXPECT_EQ(values(*menu->widget), c.rows);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().colour, 0xFF00FFFFu) << "the header names the item";
        for (const seen_row_t& r : seen)
            if (r.value != 0) EXPECT_EQ(r.colour, r.value > 0 ? 0xFFFFFFFFu : 0xFF808080u) << r.value;
        EXPECT_EQ(menu->light_refresh, c.piece ? 0 : 1);
        menu->close_all();
        run_camp_frame();
        release_immediate_process();
    }
}

TEST_F(LowerMenu, ATrapUnderfootHasItsOwnCommand)
{
    start(true);
    io->yes = {"trap_underfoot"};
    io->answers["trap_command"] = io_t::close_all;
    underfoot_t lists;
    lists.objects = {&trap};
    const auto menu = make_lower_menu(*opener(), lists);
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_EQ(values(*menu->widget), (std::vector<std::int64_t>{149, 58}));
    const int& updates = count_item_command_follow_ups();
    ASSERT_TRUE(decide(*menu->widget, 149));
    EXPECT_TRUE(io->called("trap_command"));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(sounds.back(), "se001");
}

TEST_F(LowerMenu, CommandsCarryOutTheirOperation)
{
    struct case_t {
        std::int64_t row;
        const char* call;
    };
    const case_t cases[] = {
        {109, "use_floor_item 0 0"},
        {112, "throw_floor_item 0"},
        {113, "throw_floor_item 1"},
        {114, "throw_floor_item 2"},
        {116, "pick_up"},
    };
    start(true);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.call);
        io->yes = {"can_use_item", "can_throw_item", "can_pick_up"};
        io->answers = {{c.call, io_t::handled}};
        io->calls.clear();
        sounds.clear();
        const auto menu = open_for(entry(herb.key(), 1, &herb));
        ASSERT_TRUE(decide(*menu->widget, c.row));
        EXPECT_TRUE(io->called(c.call));
        EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(LowerMenu, ARefusalSoundsAndNoticesTheCommandsText)
{
    texts.set(0, 116, {"Pick up", "Pick it up", "", "The bag is full"});
    texts.set(0, 109, {"Use", "Use it", "", "Not usable now"});
    start(true);
    io->yes = {"can_pick_up"};
    io->clears_sound = false;
    const auto menu = open_for(entry(herb.key(), 1, &herb));
    const int& updates = count_item_command_follow_ups();
    ASSERT_TRUE(decide(*menu->widget, 116));
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(notices, std::vector<std::string>{"The bag is full"});
    EXPECT_EQ(updates, 0) << "no update after a refusal";

    sounds.clear();
    ASSERT_TRUE(decide(*menu->widget, -109)) << "a grey row";
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(notices.back(), "Not usable now") << "the grey command's own text";

    io->clears_sound = true;
    io->answers["pick_up"] = io_t::close_all;
    sounds.clear();
    ASSERT_TRUE(decide(*menu->widget, 116));
    EXPECT_TRUE(sounds.empty()) << "the pick-up played its own sound";
    EXPECT_EQ(updates, 1);
}

TEST_F(LowerMenu, APiecesMenuIsRebuiltOnASwitchAnItemsOnlyRefreshed)
{
    start(true);
    io->yes = {"can_equip_from_floor", "can_use_item"};
    data::item_t piece = entry(blade.key(), 0, &blade);
    piece.flags |= data::item_t::equipment;
    for (const bool is_piece : {true, false}) {
        SCOPED_TRACE(is_piece ? "a piece" : "an item");
        const auto menu = open_for(is_piece ? piece : entry(herb.key(), 1, &herb));
        const auto widget = menu->widget;
        system->notify_switch_listeners();
        EXPECT_EQ(menu->widget != widget, is_piece);
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(LowerMenu, AnAppraisalToolUnderfootOpensItsListForTheFloorItem)
{
    start(true);
    io->yes = {"can_use_item"};
    data::bag_items().items = {entry(herb.key(), 1, &herb)};
    data::bag_items().items[0].flags = data::item_t::name_hidden;
    const auto menu = open_for(entry(lens.key(), 1, &lens));
    ASSERT_TRUE(decide(*menu->widget, 109));
    const auto list = top<itemlike_menu_t>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(io->called("use_floor_item 0 0")) << "the list opened instead";
    io->answers["use_floor_item 0 1"] = io_t::close_all;
    ASSERT_TRUE(decide_row(*list->widget, [](const any::CAny& v) { return item_row(v) != nullptr; }));
    EXPECT_TRUE(io->called("mark_identified"));
    EXPECT_TRUE(io->called("use_floor_item 0 1")) << "the floor item is used, not a carried one";
}

TEST_F(LowerMenu, TheCampsOwnInterfaceGreysEveryCommand)
{
    start(false, std::make_shared<camp_io_t>());
    data::item_t piece = entry(blade.key(), 0, &blade);
    piece.flags |= data::item_t::equipment;
    for (const data::item_t& item : {entry(herb.key(), 1, &herb), piece}) {
        const auto menu = open_for(item);
        ASSERT_TRUE(menu && menu->widget);
        for (const std::int64_t value : values(*menu->widget))
            EXPECT_TRUE(value < 0 || value == item_command::cancel) << value;
        ASSERT_TRUE(decide(*menu->widget, -item_command::pick_up));
        EXPECT_EQ(sounds.back(), "se003");
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(LowerMenu, TheExchangeOpensTheBagsListOfWhatToLeaveForTheItemUnderfoot)
{
    start(true);
    io->yes = {"can_exchange", "can_give_up"};
    data::bag_items().items = {entry(herb.key(), 2, &herb)};
    const auto menu = open_for(entry(blade.key(), 1, &blade));
    ASSERT_TRUE(decide(*menu->widget, item_command::exchange));
    const auto list = top<itemlike_menu_t>();
    ASSERT_TRUE(list && list != std::shared_ptr<menu_node_t>(menu)) << "the bag's list opened";
    io->answers["exchange 0"] = io_t::close_all;
    ASSERT_TRUE(decide_row(*list->widget, [](const any::CAny& v) { return item_row(v) != nullptr; }));
    EXPECT_TRUE(io->called("exchange 0")) << "the bag entry is left for the floor item";
}

TEST_F(LowerMenu, ItsCommandsDescribeThemselvesAsTheBagsCommandsDo)
{
    // A command without help of its own showed the item underfoot in its place: the player saw
    // no help at all on the throws.
    texts.set(0, item_command::use, {"Use", "Uses it"});
    texts.set(0, item_command::throw_0, {"Throw"});
    texts.set(0, item_command::pick_up, {"Pick up", "Picks it up"});
    texts.set(1, herb.key(), {"Herb", "A bitter leaf."});
    struct case_t {
        const char* name;
        std::int64_t command;
        std::vector<std::string> shown;
    };
    const case_t cases[] = {
        {"use, with its help", item_command::use, {"Use", "Uses it"}},
        {"a throw without help of its own", item_command::throw_0, {"Throw"}},
        {"pick up", item_command::pick_up, {"Pick up", "Picks it up"}},
    };
    start(true);
    io->yes = {"can_use_item", "can_throw_item", "can_pick_up", "can_exchange", "is_usable", "can_throw"};
    const data::item_t leaf = entry(herb.key(), 1, &herb);
    data::bag_items().items = {leaf};
    const auto shown_on = [&](menu_node_t& menu, std::int64_t command) {
        widget::menu::menu_t& w = *menu.widget;
        for (int row = 0; row < w.item_count(); ++row)
            if (const any::CAny* v = w.user_data_at(row);
                v && v->tag() == any::CAny::tag_int64 && v->int64_value() == command)
                w.grid()->SetCursor(0, row, true);
        return balloon_probe::texts(*system->balloon_viewer);
    };
    const auto lower = open_for(leaf);
    ASSERT_TRUE(lower && lower->widget);
    ASSERT_TRUE(system->balloon_viewer);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown_on(*lower, c.command), c.shown) << "underfoot";
    }
    lower->close_to_command();
    run_camp_frame();

    // The bag's command menu of the same item, for the rows it has.
    inputter::state_t state;
    ASSERT_TRUE(open_bag_list(*opener(), bag_caption::items, state));
    ASSERT_TRUE(decide_row(*top<itemlike_menu_t>()->widget, [](const any::CAny& v) { return item_row(v) != nullptr; }));
    const auto bag = top<belongings_menu_t>();
    ASSERT_TRUE(bag && bag->widget);
    for (const case_t& c : cases) {
        if (c.command == item_command::pick_up) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown_on(*bag, c.command), c.shown) << "in the bag";
    }
}
