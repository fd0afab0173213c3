// The camp facility's command menu opens the bag (48, 49) and, in the dungeon, the lower menu
// of what lies underfoot (50).
#include "camp/bag/belongings_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/lower/lower_menu.h"
#include "item_menu_fixture.h"

using namespace camp_test;

namespace {

class BagCommands : public item_menu_fixture {
protected:
    std::shared_ptr<command_menu_t> open_camp(bool dungeon)
    {
        io->dungeon = dungeon;
        EXPECT_EQ(camp::start_camp(io, camp_create(dungeon ? 1 : 0)), 1);
        return top<command_menu_t>();
    }
    void choose(command_menu_t& menu, std::int64_t value)
    {
        inputter::state_t state;
        state.accepts_input = 1;
        menu.on_decide(state, nullptr, any::CAny(value), false);
        consumed = !state.accepts_input;
    }
    bool consumed = false;
    info::unitinf_t herb;
};

} // namespace

TEST_F(BagCommands, TheBagOpensWithItsCaption)
{
    herb = make_item_info(0x21000050, 10);
    data::bag_items().items = {entry(herb.key(), 3, &herb)};
    data::bag_items().limit = 20;
    for (const std::int64_t id : {48, 49}) {
        SCOPED_TRACE(id);
        const auto menu = open_camp(false);
        ASSERT_TRUE(menu);
        sounds.clear();
        choose(*menu, id);
        const auto list = top<itemlike_menu_t>();
        ASSERT_TRUE(list);
        EXPECT_EQ(std::string(list->plugin->caption().c_str()),
                  std::string(battle::bt_text_get(0, std::int32_t(id)).c_str()) + " 1/20");
        EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
        EXPECT_TRUE(consumed);
        list->close_all();
        run_camp_frame();
        release_immediate_process();
    }
}

TEST_F(BagCommands, TheLowerMenuOpensOnWhatLiesUnderfoot)
{
    herb = make_item_info(0x21000050, 10);
    io->underfoot.items = {entry(herb.key(), 1, &herb)};
    const auto menu = open_camp(true);
    ASSERT_TRUE(menu);
    const auto seen = values(*menu->widget);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 50), seen.end())
        << "the camp in the dungeon lists 50 enabled while something lies underfoot";
    sounds.clear();
    choose(*menu, 50);
    const auto lower = top<lower_menu_t>();
    ASSERT_TRUE(lower);
    ASSERT_TRUE(lower->item);
    EXPECT_EQ(lower->item->id, herb.key());
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_TRUE(consumed);
    EXPECT_NE(menu->saved_cursor, menu_node_t::no_cursor) << "the command menu keeps its cursor";
}

TEST_F(BagCommands, NothingUnderfootGreysAndRefusesTheLowerMenu)
{
    const auto menu = open_camp(true);
    ASSERT_TRUE(menu);
    const auto seen = values(*menu->widget);
    EXPECT_NE(std::find(seen.begin(), seen.end(), -50), seen.end());
    sounds.clear();
    choose(*menu, 50);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "a stale row finds no lists";
    EXPECT_FALSE(top<lower_menu_t>());
}

TEST_F(BagCommands, AThrowInTheDungeonTakesTheTurnAndClosesEveryMenu)
{
    herb = make_item_info(0x21000050, 10);
    data::bag_items().items = {entry(herb.key(), 2, &herb)};
    io->yes = {"can_throw"};
    io->answers["throw_item 0"] = io_t::close_all;
    auto menu = open_camp(true);
    ASSERT_TRUE(menu);
    const std::weak_ptr<command_menu_t> weak = menu;
    choose(*menu, 48);
    menu.reset();
    auto list = top<itemlike_menu_t>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(decide_row(*list->widget, [](const any::CAny& v) { return item_row(v) != nullptr; }));
    auto commands = top<belongings_menu_t>();
    ASSERT_TRUE(commands);
    sounds.clear();
    ASSERT_TRUE(decide(*commands->widget, item_command::throw_0));
    EXPECT_TRUE(io->called("throw_item 0"));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    commands.reset();
    list.reset();
    run_camp_frame();
    EXPECT_TRUE(weak.expired()) << "the command menu closed with the others";
    EXPECT_FALSE(top<menu_node_t>()) << "no camp menu is left";
}
