// The shop's lists on a headless device over the sample data (its texts, items, widget pictures
// and frames): the shop-sells list of the sample shop with its header, held counts, prices and
// cancel row, and the balloon describing its focused item; the quantity menu beside its row;
// the shop-buys list with its sort row; and the exchange shop's list priced in its currency.
#include "../system/picture_device.h"
#include "golden/golden.h"
#include "trade_fixture.h"

namespace {

using namespace trade_test;
namespace fs = std::filesystem;

// The whole canvas at its own size: the menus place their submenus by the widgets' row pitch.
constexpr UINT picture_width = 1280, picture_height = 720;

class TradePictures : public trade_fixture {
protected:
    void SetUp() override
    {
        trade_fixture::SetUp();
        ASSERT_TRUE(device.open(dir_, picture_width, picture_height));
        fs::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat");
        // The sample texts, as the game reads them.
        battle::set_bt_text_source(nullptr);
    }
    void TearDown() override
    {
        trade_fixture::TearDown();
        device.close();
    }
    // The camp's draw list and the widget root, as a frame draws them.
    std::vector<std::uint32_t> picture()
    {
        draw::state_t state;
        state.snap = 0;
        return device.picture(*system, state, 0xFF304048);
    }

    // The frames in which the balloon sees the focused row's content and builds it.
    void balloon_frames()
    {
        camp_frame();
        camp_frame();
    }

    camp_test::picture_device_t device;
};

TEST_F(TradePictures, TheShopSellsListAndAQuantityMenu)
{
    set_money(1000);
    bag().items = {entry(currency_item, 12), entry(steel_sword, 0), entry(cave_map, 1)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    ASSERT_TRUE(list);
    settle_widgets();
    picture(); // the first frame lays the widgets out
    balloon_frames();
    EXPECT_TRUE(golden::matches("../camp/shop_sells_list", picture(), int(picture_width), int(picture_height)));

    // The player moved the cursor to the row.
    list->widget->current_index = row_of(*list->widget, currency_item);
    picture();
    auto menu = decide_row<sell_menu_t>(*list, row_of(*list->widget, currency_item));
    ASSERT_TRUE(menu);
    picture();
    balloon_frames();
    EXPECT_TRUE(golden::matches("../camp/shop_quantity_menu", picture(), int(picture_width), int(picture_height)));
}

TEST_F(TradePictures, TheShopListWithTheBalloonOfTheFocusedItem)
{
    set_money(1000);
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    ASSERT_TRUE(list);
    settle_widgets();
    picture();
    // The player moved the cursor to the cave map: a plain item, named without passive lines.
    list->widget->current_index = row_of(*list->widget, cave_map);
    picture();
    balloon_frames();
    EXPECT_TRUE(golden::matches("../camp/shop_list_balloon", picture(), int(picture_width), int(picture_height)));
}

TEST_F(TradePictures, TheShopBuysListWithItsSortRow)
{
    bag().items = {entry(currency_item, 12), entry(steel_sword, 0), entry(fruit, 3), entry(flint, 20)};
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_buys);
    ASSERT_TRUE(list);
    settle_widgets();
    picture();
    EXPECT_TRUE(golden::matches("../camp/shop_buys_list", picture(), int(picture_width), int(picture_height)));
}

} // namespace

namespace {

TEST_F(TradePictures, TheExchangeShopsListInItsCurrency)
{
    bag().items = {entry(currency_item, 12), entry(fruit, 3)};
    auto command = open_sample_shop(1);
    auto list = open_list(*command, trade_command::exchange);
    ASSERT_TRUE(list);
    settle_widgets();
    picture();
    balloon_frames();
    EXPECT_TRUE(golden::matches("../camp/exchange_list", picture(), int(picture_width), int(picture_height)));
}

} // namespace
