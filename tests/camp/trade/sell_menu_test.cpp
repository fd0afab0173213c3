// Where the shop sells, on the headless camp over the sample shop: the list of the stock with
// held counts and prices, the storage expansion below the shop's cap, the quantity menu's room
// and money maths, and buying with money, the exchange currency and the youkon.
#include "camp/viewer/money_viewer.h"
#include "core/draw/node.h"
#include "menu/layer/grid_menu.h"
#include "trade_fixture.h"

using namespace trade_test;

namespace {

class ShopSells : public trade_fixture {};

TEST_F(ShopSells, TheListShowsTheStockWithHeldCountsPricesAndTheCancelRow)
{
    bag().items = {entry(fruit, 3), entry(fruit, 9), entry(steel_sword, 0)};
    auto command = open_sample_shop();
    ASSERT_TRUE(command);
    auto list = open_list(*command, trade_command::shop_sells);
    ASSERT_TRUE(list && list->widget);
    EXPECT_EQ(sounds.back(), "se001");
    EXPECT_EQ(list->position, (position_t{359, 133})) << "(1280 - 462) / 2 - 50";
    EXPECT_EQ(list->widget->applied_width(), 462.0f);
    EXPECT_EQ(list->cursor_appearance, cursor_appearance::quantity);

    const auto seen = rows(*list->widget);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "Buy 3/20");
    EXPECT_EQ(seen[0].sub, "Held Price");
    EXPECT_EQ(seen[0].colour, row_colour::header);
    EXPECT_EQ(seen.back().text, "{00}{00}Back");
    EXPECT_EQ(seen.back().value, itemlike_row::cancel);
    EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](const row_seen_t& r) { return r.value == 66; }))
        << "the shop's stock is not sorted by the player";

    // The sample stock in file order, the expansion last; each with what the bag holds.
    const int map = row_of(*list->widget, cave_map), room = row_of(*list->widget, expansion);
    ASSERT_GT(map, 0);
    ASSERT_GT(room, map);
    EXPECT_EQ(seen[std::size_t(map)].sub, "0    300");
    EXPECT_EQ(seen[std::size_t(room)].sub, "0    500") << "the first expansion's price";
    EXPECT_EQ(room, int(seen.size()) - 2) << "the expansion ends the stock";
    for (const row_seen_t& r : seen)
        if (r.item_row) EXPECT_TRUE(r.enabled) << r.text;
}

TEST_F(ShopSells, TheStorageExpansionIsListedOnlyBelowTheShopsCap)
{
    struct case_t {
        const char* name;
        std::uint32_t flags;
        bool listed;
        const char* sub;   // held, price
        std::int32_t mask; // the next bit to set
    };
    // The sample shop's cap is 2; the table has four prices.
    const case_t cases[] = {
        {"none bought", 0, true, "0    500", 0x1000},
        {"one bought", 0x1000, true, "1   1000", 0x2000},
        {"two bought: the cap", 0x3000, false, "", 0},
        {"past the table", 0xF000, false, "", 0},
        {"a gap ends the level", 0x2000, true, "1    500", 0x1000},
    };
    auto command = open_sample_shop();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        data::set_signed_variable(data::signed_index::storage_expansion, std::int32_t(c.flags));
        auto list = open_list(*command, trade_command::shop_sells);
        const int at = row_of(*list->widget, expansion);
        EXPECT_EQ(at >= 0, c.listed);
        if (at >= 0) {
            EXPECT_EQ(rows(*list->widget)[std::size_t(at)].sub, c.sub);
            // The shop's own copy carries the bit the purchase sets.
            const auto& row = *item_row(*list->widget->user_data_at(at))->first;
            EXPECT_EQ(dynamic_cast<const item_data_t&>(row).item.info->unlock_bits(), c.mask);
        }
        back_to_commands();
    }
}

TEST_F(ShopSells, RoomInTheBag)
{
    struct case_t {
        const char* name;
        std::vector<data::item_t> bag;
        std::int32_t id;
        std::int64_t room;
    };
    std::vector<data::item_t> nine;
    for (int i = 0; i < 8; ++i)
        nine.push_back(entry(steel_sword, 0));
    nine.push_back(entry(fruit, 3));
    std::vector<data::item_t> full = nine;
    full.push_back(entry(flint, 20));
    const case_t cases[] = {
        {"9 of 10 used and a stack of 3 of 9: one entry of 9 and 6 more", nine, fruit, 15},
        {"equipment takes the free entry only", nine, steel_sword, 1},
        {"a full bag still fills its stacks", full, fruit, 6},
        {"a full bag takes no equipment", full, steel_sword, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        data::inventory_t inventory;
        inventory.items = c.bag;
        inventory.limit = 10;
        EXPECT_EQ(bag_room_for(inventory, entry(c.id, 1)), c.room);
    }
    data::inventory_t unlimited;
    unlimited.limit = -1;
    EXPECT_GT(bag_room_for(unlimited, entry(steel_sword, 0)), 1000) << "a bag without a limit";
    // A one-time purchase has room until its bit is set.
    EXPECT_EQ(bag_room_for(unlimited, entry(cave_map, 1)), 1);
    data::set_signed_variable(data::signed_index::storage_expansion, 2);
    EXPECT_EQ(bag_room_for(unlimited, entry(cave_map, 1)), 0);
}

TEST_F(ShopSells, TheQuantityMenuOffersWhatTheMoneyAndTheBagAllow)
{
    struct case_t {
        const char* name;
        std::int32_t money;
        std::int32_t price;
        std::int32_t bag_used;
        std::vector<std::string> rows;
    };
    const case_t cases[] = {
        {"250 at 100: two, then one", 250, -100, 0, {"Buy 2", "Buy 1", "Back"}},
        {"the bag's room caps it", 1000, -100, 19, {"Buy 1", "Back"}},
        {"too little money", 50, -100, 0, {"Short of money"}},
        {"no room", 1000, -100, 20, {"Bag full"}},
    };
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_money(c.money);
        bag().items.assign(std::size_t(c.bag_used), entry(wooden_shield, 0));
        const sell_menu_t::data_t row(system, entry(steel_sword, 0), c.price);
        auto menu = make_pre_shared_object<sell_menu_t>(system, list->path, row);
        ASSERT_TRUE(menu->widget);
        EXPECT_EQ(texts_of(*menu->widget), c.rows);
        EXPECT_EQ(quantity_state().has_rows, c.rows.size() > 1);
        if (c.rows.size() == 1) {
            EXPECT_EQ(rows(*menu->widget)[0].flags & row_flag::message, row_flag::message);
            EXPECT_EQ(menu->widget->position().x, 640.0f) << "a message is centred";
        } else {
            EXPECT_EQ(menu->default_at.x, menu->widget->position().x);
        }
        menu->kill();
        run_camp_frame();
    }
}

TEST_F(ShopSells, TheQuantityMenuIsAsTallAsItsRowsUpToAPage)
{
    // A short menu that kept a whole page ran down over the description balloon below it.
    struct case_t {
        const char* name;
        std::int32_t money;
        std::size_t rows_shown;
    };
    const case_t cases[] = {
        {"two quantities and the cancel row", 250, 3},
        {"nine and the cancel row fill the page", 900, 10},
        {"twenty and the cancel row scroll in a page", 2000, 10},
    };
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_money(c.money);
        bag().items.clear();
        const sell_menu_t::data_t row(system, entry(steel_sword, 0), -100);
        auto menu = make_pre_shared_object<sell_menu_t>(system, list->path, row);
        ASSERT_TRUE(menu->widget);
        halvex::draw::state_t state;
        menu->widget->prepare(state);
        menu2::CMenu2& grid = *menu->widget->grid();
        ASSERT_GT(grid.GetCellSize().y, 0.0f);
        EXPECT_EQ(grid.GetSize().y, float(c.rows_shown) * grid.GetCellSize().y)
            << "the menu shows " << grid.GetSize().y / grid.GetCellSize().y << " rows of " << grid.GetRowCount();
        menu->kill();
        run_camp_frame();
    }
}

TEST_F(ShopSells, BuyingTakesTheMoneyFillsTheBagAndClosesWithTheTradeSound)
{
    set_money(1000);
    bag().items = {entry(currency_item, 98)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    const int at = row_of(*list->widget, currency_item);
    sounds.clear();
    auto menu = decide_row<sell_menu_t>(*list, at);
    ASSERT_TRUE(menu);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(list->saved_cursor, at) << "the list comes back to the row";
    ASSERT_EQ(texts_of(*menu->widget).front(), "Buy 100") << "1000 at 10; the bag takes more";

    sounds.clear();
    const std::weak_ptr<sell_menu_t> weak = menu;
    decide_value(*menu, any::CAny(3));
    menu.reset();
    EXPECT_EQ(sounds, std::vector<std::string>{"se087"});
    EXPECT_EQ(money(), 1000 - 3 * 10);
    EXPECT_EQ(held_units(currency_item), 101);
    EXPECT_EQ(bag().items.size(), 2u) << "the stack filled to 99, the rest a new one";
    EXPECT_EQ(shop->bought, 1);
    EXPECT_EQ(shop->sold, 0);
    camp_frame();
    EXPECT_TRUE(weak.expired()) << "the purchase closed the quantity menu";
    EXPECT_EQ(rows(*list->widget)[std::size_t(at)].sub, "101     10") << "the list shows the new count";
}

TEST_F(ShopSells, RefusalsLeaveEverythingAsItWas)
{
    set_money(1000);
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    struct case_t {
        const char* name;
        std::int32_t price;
        bool viewer;
        std::size_t bag_used;
        any::CAny value;
        const char* sound;
    };
    const case_t cases[] = {
        {"no money viewer", -100, false, 0, any::CAny(1), "se003"},
        {"a row not for sale", 0, true, 0, any::CAny(1), "se003"},
        {"the bag filled meanwhile", -100, true, 20, any::CAny(1), "se003"},
        {"the message row closes", -100, true, 0, any::CAny(), nullptr},
        {"a false value does nothing", -100, true, 0, any::CAny(false), nullptr},
    };
    const auto viewer = system->money_viewer;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        bag().items.clear();
        const sell_menu_t::data_t row(system, entry(steel_sword, 0), c.price);
        auto menu = make_pre_shared_object<sell_menu_t>(system, list->path, row);
        bag().items.assign(c.bag_used, entry(wooden_shield, 0));
        system->money_viewer = c.viewer ? viewer : nullptr;
        sounds.clear();
        decide_value(*menu, c.value);
        system->money_viewer = viewer;
        EXPECT_EQ(money(), 1000);
        EXPECT_EQ(bag().items.size(), c.bag_used);
        EXPECT_EQ(shop->bought, 0);
        EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        menu->kill();
        run_camp_frame();
    }
}

TEST_F(ShopSells, TheStorageExpansionAndAOneTimePurchaseSetTheirBitsOnce)
{
    set_money(3000);
    data::set_signed_variable(data::signed_index::storage_expansion, 0x1000);
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    auto menu = decide_row<sell_menu_t>(*list, row_of(*list->widget, expansion));
    ASSERT_TRUE(menu);
    EXPECT_EQ(texts_of(*menu->widget), (std::vector<std::string>{"Buy 1", "Back"})) << "one at a time";
    decide_value(*menu, any::CAny(1));
    EXPECT_EQ(purchase_flags(), 0x3000u) << "the next bit";
    EXPECT_EQ(money(), 3000 - 1000);
    EXPECT_EQ(data::storage_items().limit, 200) << "100 and two steps of 50";
    EXPECT_EQ(notices, std::vector<std::string>{"The storage now holds 200."});
    EXPECT_EQ(sounds.back(), "se087");
    menu.reset();
    camp_frame();
    EXPECT_EQ(row_of(*list->widget, expansion), -1) << "the cap of 2 is reached";

    auto map = decide_row<sell_menu_t>(*list, row_of(*list->widget, cave_map));
    decide_value(*map, any::CAny(1));
    EXPECT_EQ(purchase_flags(), 0x3002u);
    EXPECT_EQ(held_units(cave_map), 0) << "a one-time purchase is a flag, not an item";
    map.reset();
    camp_frame();
    const int at = row_of(*list->widget, cave_map);
    EXPECT_EQ(rows(*list->widget)[std::size_t(at)].sub, "1    300");
    sounds.clear();
    auto again = decide_row<sell_menu_t>(*list, at);
    EXPECT_EQ(texts_of(*again->widget), std::vector<std::string>{"Bag full"});
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "a menu with only its message";
}

TEST_F(ShopSells, ExchangeShopsTradeInTheirOwnCurrency)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
    };
    for (const case_t& c : {case_t{"the exchange currency in the storage", 1}, case_t{"the youkon", 2}}) {
        SCOPED_TRACE(c.name);
        set_money(1000);
        bag().items = {entry(currency_item, 12)};
        data::storage_items().items = {entry(currency_item, 12)};
        set_script_variable("TMP_KOTODAMA", 12);
        auto command = open_sample_shop(c.kind);
        ASSERT_EQ(system->money_viewer->kind, c.kind);
        auto list = open_list(*command, trade_command::exchange);
        const auto seen = rows(*list->widget);
        EXPECT_EQ(seen[0].text, "Exchange 1/20");
        EXPECT_EQ(seen[0].sub, "Held Tokens");
        const int sword = row_of(*list->widget, steel_sword);
        EXPECT_EQ(seen[std::size_t(sword)].sub, "0      5") << "the exchange price";
        auto menu = decide_row<sell_menu_t>(*list, sword);
        EXPECT_EQ(texts_of(*menu->widget), (std::vector<std::string>{"Exchange 2", "Exchange 1", "Back"}));
        decide_value(*menu, any::CAny(2));
        EXPECT_EQ(held_units(steel_sword), 2);
        EXPECT_EQ(money(), 1000) << "money is not the currency";
        if (c.kind == 1) {
            // Counted over the storage, taken from the bag: the bag pays, and the
            // stored tokens are what the purse shows.
            EXPECT_EQ(held_units(currency_item), 2);
            EXPECT_EQ(currency_amount(c.kind), 12);
            data::storage_items().items = {entry(currency_item, 2)};
        } else {
            EXPECT_EQ(currency_amount(c.kind), 2);
        }
        menu.reset();
        camp_frame();
        auto poor = decide_row<sell_menu_t>(*list, row_of(*list->widget, steel_sword));
        EXPECT_EQ(texts_of(*poor->widget), std::vector<std::string>{"Short of tokens"});
        end_camp();
    }
}

TEST_F(ShopSells, TheShopsKindDecidesTheList)
{
    // A shop's kind replaces the command's; a shop without stock shows the empty row.
    auto command = open_shop(shop_create(2, {1}));
    EXPECT_EQ(sell_menu_t::plugin_t(*command, 0).kind, 2);
    auto list = open_list(*command, trade_command::shop_sells);
    EXPECT_EQ(rows(*list->widget)[0].text, "Exchange 0/20");
    shop->stock.clear();
    list->refresh_layout();
    EXPECT_EQ(rows(*list->widget)[1].value, itemlike_row::empty);
}

} // namespace

namespace {

// A row copied out of the list (the quantity menu keeps one) still tells its held count after
// the fill that counted the bag has gone.
TEST_F(ShopSells, ACopiedRowKeepsItsHeldCountAfterTheFill)
{
    bag().items = {entry(currency_item, 12)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    const auto& row = *item_row(*list->widget->user_data_at(row_of(*list->widget, currency_item)))->first;
    const std::unique_ptr<itemlike_data_t> copy = row.clone();
    list->refresh_layout();
    EXPECT_EQ(std::string(copy->sub_text().c_str()), "    12     10");
}

} // namespace
