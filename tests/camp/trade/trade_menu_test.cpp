// What the trade menus share and how the camp reaches them: the quantity rows through the
// checking formatter, the quantity menus' input filter, the command menu's trade commands, the
// facilities' money viewers and the currencies they read and write, and the shops the scripts
// can open.
#include "camp/viewer/money_viewer.h"
#include "menu/layer/input_event.h"
#include "trade_fixture.h"

using namespace trade_test;

namespace {

class TradeMenus : public trade_fixture {};

TEST_F(TradeMenus, QuantityRowsCountDownAndEndWithTheCancelRow)
{
    auto command = open_sample_shop();
    struct case_t {
        const char* name;
        std::int32_t count, format, single;
        std::vector<std::string> rows;
    };
    texts.set(0, 900, {"%s items"});
    const case_t cases[] = {
        {"three", 3, 175, 0, {"Sell 3", "Sell 2", "Sell 1", "Back"}},
        {"one with a single text", 1, 175, 248, {"Sell this", "Back"}},
        {"two with a single text: counted", 2, 175, 248, {"Sell 2", "Sell 1", "Back"}},
        {"a text whose conversion does not fit stays as it is", 1, 900, 0, {"%s items", "Back"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = widget::menu::menu_t::create(0, 20, false, {100, 100}, 200, -1, {-1, -1});
        add_quantity_rows(*widget, c.count, c.format, c.single);
        EXPECT_EQ(texts_of(*widget), c.rows);
        const auto seen = rows(*widget);
        EXPECT_TRUE(seen.back().boolean) << "the cancel row carries true";
        EXPECT_EQ(seen.front().value, c.single && c.count == 1 ? 1 : c.count);
    }
}

TEST_F(TradeMenus, TheQuantityMenusPageWithLeftAndRight)
{
    auto command = open_sample_shop();
    auto& di = di_application();
    struct case_t {
        const char* name;
        std::int32_t id;
        bool held;
        std::int32_t answer;
    };
    const case_t cases[] = {
        {"left pages down", menu2::INPUT_LEFT, false, menu2::INPUT_PAGE_DOWN},
        {"right pages up", menu2::INPUT_RIGHT, false, menu2::INPUT_PAGE_UP},
        {"up as the widget maps it", menu2::INPUT_UP, false, 0},
        {"page up with its button held", menu2::INPUT_PAGE_UP, true, -1},
        {"page down with its button held", menu2::INPUT_PAGE_DOWN, true, -1},
        {"page up without", menu2::INPUT_PAGE_UP, false, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        di.fixed_buttons[0] = di.fixed_buttons[1] = c.held ? 0x80 : 0;
        EXPECT_EQ(trade_filter_input(*command, c.id, false, false), c.answer);
    }
    clear_fixed_buttons();
}

TEST_F(TradeMenus, TheCommandMenuOpensTheShopsTradeLists)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        std::vector<std::int64_t> commands;
        std::int64_t decided;
        const char* caption;
    };
    const case_t cases[] = {
        {"a shop: the player buys", 0, {60, 61, 49, 54, 58}, 60, "Buy 0/20"},
        {"a shop: the player sells", 0, {60, 61, 49, 54, 58}, 61, "Sell 0/20"},
        {"an exchange shop", 1, {68, 49, 54, 58}, 68, "Exchange 0/20"},
        {"the youkon shop", 2, {68, 49, 54, 58}, 68, "Exchange 0/20"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = open_sample_shop(c.kind);
        ASSERT_TRUE(command && command->widget);
        std::vector<std::int64_t> listed;
        for (const row_seen_t& r : rows(*command->widget))
            listed.push_back(r.value);
        EXPECT_EQ(listed, c.commands);
        sounds.clear();
        auto list = open_list(*command, c.decided);
        ASSERT_TRUE(list);
        EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
        EXPECT_EQ(rows(*list->widget)[0].text, c.caption);
        EXPECT_EQ(command->saved_cursor, 0) << "the command menu keeps its row";
        end_camp();
    }
}

TEST_F(TradeMenus, TheFacilitiesMoneyViewers)
{
    struct case_t {
        const char* name;
        std::shared_ptr<facilitator_t> facility;
        std::int32_t kind;
        bool dynamic;
    };
    const case_t cases[] = {
        {"shop", shop_create(0, {}), currency::money, true},
        {"exchange shop", shop_create(1, {}), currency::exchange, true},
        {"youkon shop", shop_create(2, {}), currency::youkon, true},
        {"refinery", std::make_shared<refinery_t>(), currency::money, true},
        {"storage", std::make_shared<storage_t>(), currency::money, false},
        {"delivery", std::make_shared<delivery_t>(), currency::money, false},
        {"camp", camp_create(1), currency::youkon, false},
    };
    open_sample_shop();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = c.facility->make_money_viewer(*system);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->kind, c.kind);
        EXPECT_EQ(dynamic_cast<dynamic_money_viewer_t*>(made.get()) != nullptr, c.dynamic);
    }
    const auto barn = std::make_shared<barn_t>()->make_money_viewer(*system);
    EXPECT_TRUE(dynamic_cast<dynamic_youkon_viewer_t*>(barn.get())) << "the barn's youkon viewer";
}

TEST_F(TradeMenus, CurrenciesAreReadAndWrittenByKind)
{
    set_money(700);
    set_script_variable("TMP_KOTODAMA", 30);
    // The exchange currency is counted over the storage (a single piece counts 1), and taken
    // from the bag.
    data::storage_items().items = {entry(currency_item, 5), entry(fruit, 2), entry(currency_item, 9)};
    bag().items = {entry(currency_item, 20), entry(fruit, 2)};
    EXPECT_EQ(currency_amount(currency::money), 700);
    EXPECT_EQ(currency_amount(currency::exchange), 14);
    EXPECT_EQ(currency_amount(currency::youkon), 30);
    EXPECT_EQ(currency_amount(7), 0);

    dynamic_money_viewer_t viewer(nullptr, currency::exchange);
    viewer.set_amount(20);
    EXPECT_EQ(held_units(currency_item), 20) << "a value above the stored count changes nothing";
    viewer.set_amount(4);
    EXPECT_EQ(held_units(currency_item), 10) << "the difference to the stored 14 is taken at once";
    EXPECT_EQ(held_units(fruit), 2);
    viewer.set_amount(-3);
    EXPECT_EQ(held_units(currency_item), 0);

    dynamic_money_viewer_t money(nullptr, currency::money), youkon(nullptr, currency::youkon);
    money.set_amount(123);
    youkon.set_amount(-5);
    EXPECT_EQ(currency_amount(currency::money), 123);
    EXPECT_EQ(currency_amount(currency::youkon), -5);

    static_money_viewer_t shown(nullptr, currency::money);
    shown.set_amount(1);
    EXPECT_EQ(shown.current_amount(), 123) << "a static viewer only shows";
    const auto token = shown.make_change(50);
    ASSERT_TRUE(token);
    EXPECT_EQ(*std::static_pointer_cast<int>(token), 0) << "a static viewer's change is a plain 0";
    EXPECT_FALSE(write_currency_amount(7, 1));
}

TEST(CampShopsOfTheScripts, NoScriptOpensAShopOfTheExchangeCurrency)
{
    using data::camp_facility;
    for (const camp_facility kind :
         {camp_facility::camp, camp_facility::shop, camp_facility::refinery, camp_facility::storage,
          camp_facility::delivery, camp_facility::shop_special, camp_facility::barn}) {
        SCOPED_TRACE(int(kind));
        const auto facility = make_script_facility(kind, {});
        ASSERT_TRUE(facility);
        if (const auto* shop = dynamic_cast<const shop_t*>(facility.get())) {
            EXPECT_TRUE(shop->kind == 0 || shop->kind == 2) << "kind " << shop->kind;
            EXPECT_EQ(shop->kind, shop->money_kind);
        }
    }
}

} // namespace

namespace {

TEST_F(TradeMenus, TheRefinerySellsThroughTheShopBuysList)
{
    set_money(0);
    bag().items = {entry(currency_item, 4)};
    const auto refinery = std::make_shared<refinery_t>();
    ASSERT_EQ(camp::start_camp(std::make_shared<camp_io_t>(), refinery), 1);
    system = running_system();
    std::shared_ptr<command_menu_t> command;
    for (auto it = menu_nodes_with_widget().rbegin(); !command && it != menu_nodes_with_widget().rend(); ++it)
        command = std::dynamic_pointer_cast<command_menu_t>(it->lock());
    ASSERT_TRUE(command);
    auto list = open_list(*command, trade_command::shop_buys);
    ASSERT_TRUE(list);
    auto menu = decide_row<buy_menu_t>(*list, row_of(*list->widget, currency_item));
    ASSERT_TRUE(menu);
    decide_value(*menu, any::CAny(3));
    EXPECT_EQ(money(), 30);
    EXPECT_EQ(held_units(currency_item), 1);
    EXPECT_EQ(refinery->refined, 0) << "selling is no refine";
}

} // namespace
