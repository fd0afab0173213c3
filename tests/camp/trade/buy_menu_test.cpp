// Where the shop buys, on the headless camp over the sample shop: the list of the bag with its
// prices and sort row, the quantity menu under the money cap (btConfig 9 is 5000), selling
// across stacks and single pieces, the cursor memory, and the "Result" the shop leaves.
#include "trade_fixture.h"

using namespace trade_test;

namespace {

class ShopBuys : public trade_fixture {};

TEST_F(ShopBuys, TheListShowsTheBagWithPricesTheSortAndCancelRows)
{
    bag().items = {entry(steel_sword, 0), entry(currency_item, 7), entry(cave_map, 1)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_buys);
    ASSERT_TRUE(list && list->widget);
    EXPECT_EQ(list->position, (position_t{390, 133})) << "(1280 - 399) / 2 - 50 = 390.5, half to even";
    const auto seen = rows(*list->widget);
    EXPECT_EQ(seen[0].text, "Sell 3/20");
    EXPECT_EQ(seen[0].sub, "Price");
    EXPECT_EQ(seen[1].value, itemlike_row::sort);
    EXPECT_EQ(seen.back().value, itemlike_row::cancel);
    const int sword = row_of(*list->widget, steel_sword), tokens = row_of(*list->widget, currency_item);
    EXPECT_EQ(seen[std::size_t(sword)].sub, "400") << "an equipment entry shows its price only";
    EXPECT_EQ(seen[std::size_t(tokens)].sub, "x7     10");
    const std::vector<std::int32_t> modes = list->sort_modes();
    ASSERT_EQ(modes.size(), 21u);
    EXPECT_EQ(std::vector<std::int32_t>(modes.begin(), modes.begin() + 5),
              (std::vector<std::int32_t>{124, 130, 129, 127, 132}));
}

TEST_F(ShopBuys, TheQuantityMenuStaysUnderTheMoneyCap)
{
    struct case_t {
        const char* name;
        std::int32_t money;
        std::vector<data::item_t> bag;
        std::vector<std::string> rows;
    };
    const case_t cases[] = {
        {"a stack of 3 and one of 4 at 10: all seven",
         0,
         {entry(currency_item, 3), entry(currency_item, 4)},
         {"Sell 7", "Sell 6", "Sell 5", "Sell 4", "Sell 3", "Sell 2", "Sell 1", "Back"}},
        {"the cap leaves room for two", 5000 - 25, {entry(currency_item, 7)}, {"Sell 2", "Sell 1", "Back"}},
        {"at the cap nothing is offered", 5000 - 5, {entry(currency_item, 7)}, {"Purse full"}},
        {"an equipment entry: one row of its own",
         0,
         {entry(steel_sword, 0), entry(steel_sword, 0)},
         {"Sell this", "Back"}},
    };
    auto command = open_sample_shop();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_money(c.money);
        bag().items = c.bag;
        auto list = open_list(*command, trade_command::shop_buys);
        auto menu = decide_row<buy_menu_t>(*list, row_of(*list->widget, c.bag[0].id));
        ASSERT_TRUE(menu);
        EXPECT_EQ(texts_of(*menu->widget), c.rows);
        back_to_commands();
    }
}

TEST_F(ShopBuys, SellingEmptiesAStackTakesFromTheNextAndAddsThePriceOnce)
{
    set_money(100);
    bag().items = {entry(currency_item, 3), entry(steel_sword, 0), entry(currency_item, 4)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_buys);
    auto menu = decide_row<buy_menu_t>(*list, row_of(*list->widget, currency_item));
    sounds.clear();
    decide_value(*menu, any::CAny(5));
    EXPECT_EQ(sounds, std::vector<std::string>{"se087"});
    EXPECT_EQ(money(), 100 + 5 * 10);
    ASSERT_EQ(bag().items.size(), 2u);
    EXPECT_EQ(bag().items[1].id, currency_item);
    EXPECT_EQ(bag().items[1].count, 2) << "the first stack went, two of the next were taken";
    EXPECT_EQ(shop->sold, 1);
    EXPECT_EQ(shop->bought, 0);
    menu.reset();
    camp_frame();
    EXPECT_EQ(rows(*list->widget)[0].text, "Sell 2/20") << "the list rebuilt from the bag";
}

TEST_F(ShopBuys, SellingAPieceTakesThatEntryOnly)
{
    bag().items = {entry(steel_sword, 10), entry(steel_sword, 0)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_buys);
    auto menu = decide_row<buy_menu_t>(*list, row_of(*list->widget, steel_sword));
    ASSERT_EQ(texts_of(*menu->widget), (std::vector<std::string>{"Sell this", "Back"}));
    decide_value(*menu, any::CAny(1));
    ASSERT_EQ(bag().items.size(), 1u);
    EXPECT_EQ(bag().items[0].owner(), 0) << "the worn one was sold, the other stays";
    EXPECT_EQ(money(), 400);
}

TEST_F(ShopBuys, RefusalsLeaveEverythingAsItWas)
{
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_buys);
    struct case_t {
        const char* name;
        std::int32_t money_at_decide;
        std::int32_t price;
        bool viewer;
        std::uint32_t flags;
    };
    const case_t cases[] = {
        {"the first sale would pass the cap", 4995, 10, true, 0},
        {"no money viewer", 0, 10, false, 0},
        {"a price that is not allowed", 0, 0, true, 0},
        {"a worn fixed piece", 0, 10, true, data::item_t::fixed},
    };
    const auto viewer = system->money_viewer;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_money(0);
        data::item_t worn = entry(steel_sword, 10);
        worn.flags |= c.flags;
        bag().items = {worn};
        const buy_menu_t::data_t row(system, worn, c.price, &bag(), 0, nullptr);
        auto menu = make_pre_shared_object<buy_menu_t>(system, list->path, row);
        set_money(c.money_at_decide);
        system->money_viewer = c.viewer ? viewer : nullptr;
        sounds.clear();
        decide_value(*menu, any::CAny(1));
        system->money_viewer = viewer;
        EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
        EXPECT_EQ(money(), c.money_at_decide);
        EXPECT_EQ(bag().items.size(), 1u);
        EXPECT_EQ(shop->sold, 0);
        EXPECT_TRUE(menu->attached()) << "the menu stays open";
        menu->kill();
        run_camp_frame();
    }
    // A row whose entry went meanwhile shows the message alone.
    bag().items.clear();
    const buy_menu_t::data_t gone(system, entry(fruit, 1), 10, &bag(), 0, nullptr);
    auto menu = make_pre_shared_object<buy_menu_t>(system, list->path, gone);
    EXPECT_EQ(texts_of(*menu->widget), std::vector<std::string>{"None left"});
}

TEST_F(ShopBuys, TheCursorReturnsToTheRememberedPieceOnlyWhenSortingAutomatically)
{
    struct case_t {
        const char* name;
        DWORD mode;
        bool restored;
    };
    for (const case_t& c : {case_t{"automatic sorting", 3, true}, case_t{"sorting offered", 2, false}}) {
        SCOPED_TRACE(c.name);
        app::shell_settings().BtlSortMode = c.mode;
        bag().items = {entry(currency_item, 3), entry(fruit, 2), entry(steel_sword, 10)};
        auto command = open_sample_shop();
        auto list = open_list(*command, trade_command::shop_buys);
        const int sword = row_of(*list->widget, steel_sword);
        auto menu = decide_row<buy_menu_t>(*list, sword);
        ASSERT_TRUE(menu);
        auto* plugin = dynamic_cast<buy_menu_t::plugin_t*>(list->plugin.get());
        EXPECT_EQ(plugin->cursor.id, steel_sword) << "the worn piece is remembered";
        EXPECT_EQ(plugin->cursor.active, 10);
        // Cancelled; meanwhile the bag's order changed.
        decide_value(*menu, any::CAny(true));
        std::swap(bag().items[0], bag().items[2]);
        menu.reset();
        camp_frame();
        const int now = row_of(*list->widget, steel_sword);
        if (c.restored) {
            EXPECT_EQ(list->widget->current_index, now);
            EXPECT_EQ(plugin->cursor.active, 0) << "the record is used once";
        } else {
            EXPECT_EQ(list->widget->current_index, sword) << "the list keeps its cursor row";
        }
        end_camp();
    }
}

TEST_F(ShopBuys, TheShopLeavesWhatThePlayerDidInResult)
{
    set_money(1000);
    bag().items = {entry(currency_item, 5)};
    auto command = open_sample_shop();
    auto sells = open_list(*command, trade_command::shop_sells);
    auto buying = decide_row<sell_menu_t>(*sells, row_of(*sells->widget, currency_item));
    decide_value(*buying, any::CAny(1));
    buying.reset();
    back_to_commands();
    auto buys = open_list(*command, trade_command::shop_buys);
    auto selling = decide_row<buy_menu_t>(*buys, row_of(*buys->widget, currency_item));
    decide_value(*selling, any::CAny(2));
    selling.reset();
    buys.reset();
    sells.reset();
    command.reset();
    camp_fixture::TearDown();
    system = nullptr;
    set_script_variable("Result", 99);
    shop.reset();
    EXPECT_EQ(get_script_variable("Result"), 3u) << "bought and sold";
    camp_fixture::SetUp();
}

} // namespace

namespace {

// The quantities were offered for the purse of the build; a purse that grew since never passes
// the cap: only what still fits is sold.
TEST_F(ShopBuys, ASaleNeverPassesTheCapEvenWhenThePurseGrewSinceTheMenuOpened)
{
    set_money(0);
    bag().items = {entry(currency_item, 7)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_buys);
    auto menu = decide_row<buy_menu_t>(*list, row_of(*list->widget, currency_item));
    ASSERT_EQ(texts_of(*menu->widget).front(), "Sell 7");
    set_money(5000 - 25);
    decide_value(*menu, any::CAny(7));
    EXPECT_EQ(money(), 4995) << "two of seven fit under 5000";
    EXPECT_EQ(held_units(currency_item), 5);
    EXPECT_EQ(shop->sold, 1);
}

} // namespace
