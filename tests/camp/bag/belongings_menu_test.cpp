// The bag list and the command menu of a carried item, in the camp and in the dungeon: which
// commands show, what deciding them asks of the game state, where the menu sits, and how a
// change of the active member rebuilds a piece's menu.
#include "camp/bag/belongings_menu.h"
#include "camp/tools/tool_menus.h"
#include "item_menu_fixture.h"

using namespace camp_test;

namespace {

info::unitinf_t item_info(std::int32_t id, std::int32_t type, std::int32_t sub_kind = 0)
{
    info::unitinf_t info{};
    info.set(0, id);
    info.set(12, type);
    info.set(32, sub_kind);
    return info;
}

class BelongingsMenu : public item_menu_fixture {
protected:
    // The bag list under the command menu, its row `index` decided by the player.
    std::shared_ptr<belongings_menu_t> open_commands(std::size_t index)
    {
        inputter::state_t state;
        EXPECT_TRUE(open_bag_list(*opener(), bag_caption::items, state));
        list = top<itemlike_menu_t>();
        EXPECT_TRUE(list) << "the bag list opened";
        if (!list) return nullptr;
        sounds.clear();
        EXPECT_TRUE(decide_row(*list->widget, [index](const any::CAny& v) {
            const item_row_t* r = item_row(v);
            const auto* d = r ? dynamic_cast<const inventory_row_t*>(r->first.get()) : nullptr;
            return d && std::size_t(d->index) == index;
        }));
        return top<belongings_menu_t>();
    }

    std::shared_ptr<itemlike_menu_t> list;
    info::unitinf_t potion = item_info(0x21000020, 10);
    info::unitinf_t special = item_info(0x21000021, 6);
    info::unitinf_t sword = item_info(0x21000022, 7);
    info::unitinf_t appraiser = item_info(0x21000023, 10, tool_kind::appraise);
    info::unitinf_t booster = item_info(0x21000024, 10, tool_kind::extra_direct);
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
