// The facilities: their command lists in and out of the dungeon, a shop's stock from the
// shop tables, and the "Result" that the shop, the refinery and a script's camp leave behind.
#include "../../battle/info_fixture.h"
#include "../system/camp_fixture.h"
#include "battle/camp_io/camp_io.h"
#include "camp/facility/facilities.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

using guide_row_t = std::tuple<std::int32_t, bool, std::uint32_t>;
using rows_t = std::vector<guide_row_t>;
constexpr std::uint32_t Y = command_colour::own, W = command_colour::common, G = command_colour::disabled;

// The dungeon's view as far as the camp facility reads it.
struct dungeon_view_io_t : camp_io_t {
    bool in_dungeon() override { return true; }
    void objects_underfoot(underfoot_t& out) override { out = underfoot; }
    bool game_mode_flag() override { return d5; }
    bool save_allowed() override { return d6; }
    underfoot_t underfoot;
    bool d5 = false, d6 = true;
};

rows_t rows_of(facilitator_t& facility, io_t& io, bool party)
{
    rows_t rows;
    facility.list_commands(io, party, [&rows](std::int32_t id, bool enabled, std::uint32_t colour) {
        rows.emplace_back(id, enabled, colour);
    });
    return rows;
}

void set_system_flags(bool load, bool save)
{
    script::ScriptCmdSetSystemFlag(0, load);
    script::ScriptCmdSetSystemFlag(1, save);
}

TEST(CampFacilities, TheTradeAndStorageFacilitiesListTheirOwnCommandsThenTheCommonOnes)
{
    camp_io_t io;
    struct case_t {
        const char* name;
        std::shared_ptr<facilitator_t> facility;
        rows_t rows;
    };
    const case_t cases[] = {
        {"shop", shop_create(0, {}), {{60, true, Y}, {61, true, Y}, {49, true, W}, {54, true, W}, {58, true, W}}},
        {"exchange shop", shop_create(1, {}), {{68, true, Y}, {49, true, W}, {54, true, W}, {58, true, W}}},
        {"second exchange shop", shop_create(2, {}), {{68, true, Y}, {49, true, W}, {54, true, W}, {58, true, W}}},
        {"refinery",
         std::make_shared<refinery_t>(),
         {{59, true, Y}, {61, true, Y}, {49, true, W}, {54, true, W}, {58, true, W}}},
        {"storage",
         std::make_shared<storage_t>(),
         {{62, true, Y}, {63, true, Y}, {49, true, W}, {54, true, W}, {58, true, W}}},
        {"delivery", std::make_shared<delivery_t>(), {{64, true, Y}, {49, true, W}, {54, true, W}, {58, true, W}}},
        {"barn",
         std::make_shared<barn_t>(),
         {{69, true, Y}, {74, true, Y}, {81, true, Y}, {100, true, W}, {58, true, W}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows_of(*c.facility, io, true), c.rows);
        rows_t alone = c.rows;
        for (guide_row_t& row : alone)
            if (std::get<0>(row) == 54) std::get<1>(row) = false;
        EXPECT_EQ(rows_of(*c.facility, io, false), alone) << "switching needs a second member";
    }
    EXPECT_EQ(shop_create(0, {})->halts_battle, 1);
    EXPECT_EQ(shop_create(0, {})->runs_script, 0);
}

TEST(CampFacilities, TheCampListsByPlaceSystemFlagsAndTheDungeonsAnswers)
{
    set_system_flags(false, false);
    camp_io_t outside;
    const auto camp = camp_create(0);
    EXPECT_FALSE(camp->uses_balloon());
    EXPECT_EQ(rows_of(*camp, outside, true),
              (rows_t{{48, true, W}, {54, true, W}, {89, true, W}, {56, false, W}, {55, false, W}, {58, true, W}}));
    set_system_flags(true, true);
    EXPECT_EQ(rows_of(*camp, outside, false),
              (rows_t{{48, true, W}, {54, false, W}, {89, true, W}, {56, true, W}, {55, true, W}, {58, true, W}}));

    dungeon_view_io_t dungeon;
    set_system_flags(false, false);
    EXPECT_EQ(rows_of(*camp, dungeon, true), (rows_t{{48, true, W},
                                                     {50, false, W},
                                                     {51, true, W},
                                                     {54, true, W},
                                                     {52, true, W},
                                                     {80, true, W},
                                                     {89, true, W},
                                                     {57, true, W},
                                                     {58, true, W}}))
        << "no pending lists: 50 disabled; system flag 1 clear: 57 in place of 56";
    EXPECT_EQ(camp->lower_lists(), nullptr);

    data::item_t item{};
    item.id = 0x21000001;
    dungeon.underfoot.items = {item};
    dungeon.d5 = true;
    dungeon.d6 = false;
    set_system_flags(false, true);
    const rows_t rows = rows_of(*camp, dungeon, true);
    EXPECT_EQ(rows[1], guide_row_t(50, true, W)) << "the floor's items are pending";
    EXPECT_EQ(rows[4], guide_row_t(52, false, G));
    EXPECT_EQ(rows[5], guide_row_t(80, false, G));
    EXPECT_EQ(rows[7], guide_row_t(56, false, G)) << "save, greyed while the dungeon forbids it";
    ASSERT_NE(camp->lower_lists(), nullptr);
    EXPECT_EQ(camp->lower_lists()->items.size(), 1u);
    camp->reset_lower_lists();
    EXPECT_EQ(camp->lower_lists(), nullptr);
    set_system_flags(false, false);
}

class ShopStock : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        // Items by id with their sort keys in file order: 0x21000062 first, the expansion last.
        std::vector<record_builder> units;
        for (std::int32_t id : {0x21000062, 0x21000060, 0x21000061, 0x21000063, shop_t::expansion_item})
            units.push_back(record_builder(76).i32(0, id));
        write_table("btUnit", 76, units);
        write_table("btShop", 20,
                    {record_builder(20).i32(0, 5).i32(4, 0x21000061).i32(8, 0x21000062).i32(12, 0x21000099),
                     record_builder(20).i32(0, 5).i32(4, 0x21000063),
                     record_builder(20).i32(0, 6).i32(4, 0x21000060).i32(8, 0x21000061)});
        write_table("btExchange", 20, {record_builder(20).i32(0, 5).i32(4, 0x21000060)});
    }
    static std::vector<std::int32_t> ids_of(const shop_stock_t& stock)
    {
        std::vector<std::int32_t> ids;
        for (const info::unitinf_t* item : stock.stock)
            ids.push_back(item->key());
        return ids;
    }
};

TEST_F(ShopStock, GroupsItemsAndTheExpansionSortedByTheirKeysOnceEach)
{
    const shop_stock_t stock = build_shop_stock(0, {5, 0x21000060, std::int32_t(0xFFFFFFFD)});
    EXPECT_EQ(ids_of(stock),
              (std::vector<std::int32_t>{0x21000062, 0x21000060, 0x21000061, 0x21000063, shop_t::expansion_item}))
        << "every row with key 5, the item, and the expansion; an unknown id is skipped";
    EXPECT_EQ(stock.expansion_cap, 3u);
    ASSERT_TRUE(stock.expansion);
    EXPECT_EQ(stock.stock.back(), stock.expansion.get()) << "the stock holds the shop's own copy";
    EXPECT_NE(stock.expansion.get(), info_table_find(shop_t::expansion_item));

    const shop_stock_t twice =
        build_shop_stock(0, {5, 6, 0x21000061, std::int32_t(0xFFFFFFFE), std::int32_t(0xFFFFFFFB)});
    EXPECT_EQ(ids_of(twice),
              (std::vector<std::int32_t>{0x21000062, 0x21000060, 0x21000061, 0x21000063, shop_t::expansion_item}))
        << "an item named twice, or in two groups, is stocked once";
    EXPECT_EQ(twice.expansion_cap, 5u) << "the highest cap wins";

    const shop_stock_t exchange = build_shop_stock(1, {5, std::int32_t(0xFFFFFFFD)});
    EXPECT_EQ(ids_of(exchange), (std::vector<std::int32_t>{0x21000060})) << "exchange rows; no expansion";
    EXPECT_EQ(exchange.expansion_cap, 0u);
    EXPECT_FALSE(exchange.expansion);
    EXPECT_TRUE(build_shop_stock(3, {5}).stock.empty()) << "no table for other kinds";

    const auto shop = shop_create(0, {6, std::int32_t(0xFFFFFFFF)});
    EXPECT_EQ(shop->kind, 0);
    EXPECT_EQ(shop->money_kind, 0);
    EXPECT_EQ(shop->stock.size(), 3u);
    EXPECT_EQ(shop->expansion_cap, 1u);
}

// The sample's shop tables as the build makes them: the shop scene's groups 1 and 2 and the
// exchange groups, read in the key-plus-four-ids layout.
class SampleShopStock : public ShopStock {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        use_sample_info_tables();
    }
};

TEST_F(SampleShopStock, TheSampleGroupsStockTheirItemsInFileOrder)
{
    const shop_stock_t shop = build_shop_stock(0, {1, 2, std::int32_t(0xFFFFFFFE)});
    EXPECT_EQ(ids_of(shop),
              (std::vector<std::int32_t>{0x21000001, 0x21000002, 0x21000003, 0x21000004, 0x21000005, 0x21000030,
                                         0x21000080, 0x02000001, 0x8000001, shop_t::expansion_item}));
    EXPECT_EQ(shop.expansion_cap, 2u);
    ASSERT_TRUE(shop.expansion);
    EXPECT_EQ(shop.expansion->sub_kind(), 7);
    EXPECT_EQ(info_table_find(0x21000080)->sub_kind(), 5) << "the one-time purchase";
    const std::int32_t mask = info_table_find(0x21000080)->unlock_bits();
    EXPECT_NE(mask, 0);
    EXPECT_EQ(mask & 0x7FFFF000, 0) << "its mask stays clear of the storage expansion's bits";

    const shop_stock_t exchange = build_shop_stock(2, {1, 2});
    EXPECT_EQ(ids_of(exchange),
              (std::vector<std::int32_t>{0x21000081, 0x21000082, 0x21000083, 0x21000084, 0x21000085}));
    std::vector<std::int32_t> prices;
    for (const info::unitinf_t* item : exchange.stock)
        prices.push_back(item->value_field() >> 21);
    EXPECT_EQ(prices, (std::vector<std::int32_t>{2, 5, 4, 3, 1})) << "exchange prices in the top 11 bits";
}

TEST(CampFacilities, TheLastReferenceWritesResultForTheShopTheRefineryAndAScriptsCamp)
{
    struct case_t {
        const char* name;
        std::function<std::shared_ptr<facilitator_t>()> make;
        std::uint32_t result; // 99: nothing written
    };
    const auto shop = [](bool bought, bool sold) {
        return [=] {
            auto s = shop_create(0, {});
            s->bought = bought;
            s->sold = sold;
            return std::shared_ptr<facilitator_t>(s);
        };
    };
    const auto camp = [](std::int32_t argument, std::int32_t result) {
        return [=] {
            auto c = camp_create(argument);
            c->result = result;
            return std::shared_ptr<facilitator_t>(c);
        };
    };
    const case_t cases[] = {
        {"a shop where the player only sold", shop(false, true), 2},
        {"a shop where the player bought and sold", shop(true, true), 3},
        {"a shop where the player only bought", shop(true, false), 1},
        {"a shop left alone", shop(false, false), 0},
        {"a refinery that refined",
         [] {
             auto r = std::make_shared<refinery_t>();
             r->refined = 1;
             return std::shared_ptr<facilitator_t>(r);
         },
         1},
        {"a refinery left alone", [] { return std::make_shared<refinery_t>(); }, 0},
        {"a script's camp after a save", camp(0, 1), 1},
        {"a script's camp after a load", camp(0, 2), 2},
        {"a script's camp left otherwise", camp(0, 0), 0},
        {"the dungeon's camp", camp(1, 1), 99},
        {"the storage", [] { return std::make_shared<storage_t>(); }, 99},
        {"the shortcut", [] { return std::make_shared<shortcut_t>(3); }, 99},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_script_variable("Result", 99);
        auto facility = c.make();
        auto second = facility;
        facility.reset();
        EXPECT_EQ(get_script_variable("Result"), 99u) << "written only as the last reference goes";
        second.reset();
        EXPECT_EQ(get_script_variable("Result"), c.result);
    }
    EraseScriptVariable("Result");
    EXPECT_EQ(camp_create(1)->halts_battle, 0);
    EXPECT_EQ(camp_create(0)->runs_script, 1);
}

} // namespace

namespace {

using camp_fixture = camp_test::camp_fixture;

// A status viewer that records where remarks go.
struct remark_viewer_t : status_viewer_t {
    using status_viewer_t::status_viewer_t;
    std::int32_t shown_member() override { return shown; }
    void attach_remark(const std::shared_ptr<remarkable_t>&, std::int32_t character) override
    {
        panels.push_back(character);
    }
    void refresh() override { ++refreshes; }
    std::int32_t shown = 0;
    std::vector<std::int32_t> panels;
    int refreshes = 0;
};

class StatusRemark : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        dir_ = testing_env::make_temp_dir("status_remark");
        std::filesystem::create_directories(dir_ + "/data");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        data::reset_game_globals();
        const std::vector<std::uint8_t> table =
            fld1_file(76, {record_builder(76).i32(0, 10).u8(69, 0x40), record_builder(76).i32(0, 20)});
        testing_env::write_file_bytes(dir_ + "/data/btUnit.dat", std::string(table.begin(), table.end()));
        facility->open = [](system_t&) {};
    }
    void TearDown() override
    {
        camp_fixture::TearDown();
        data::reset_game_globals();
    }
    std::string dir_;
};

TEST_F(StatusRemark, GoesOnTheShownMembersPanelsOrOnThePanelsWithoutACharacter)
{
    system_t* system = start_camp(0, 1);
    ASSERT_NE(system, nullptr);
    system->status_viewer.reset();
    EXPECT_EQ(status_remark(*system), nullptr) << "no status viewer";

    auto viewer = make_pre_shared<remark_viewer_t>(system);
    system->status_viewer = viewer;
    viewer->shown = 10;
    data::set_signed_variable(data::active_player, 10);
    auto remark = status_remark(*system);
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->mode, 3) << "the member's info marks it";
    EXPECT_EQ(viewer->panels, (std::vector<std::int32_t>{10, 20}));
    EXPECT_EQ(viewer->refreshes, 0);

    viewer->panels.clear();
    data::set_signed_variable(data::active_player, 20);
    remark = status_remark(*system);
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->mode, 1);
    EXPECT_EQ(viewer->panels, (std::vector<std::int32_t>{0, 0})) << "the viewer shows someone else";
    EXPECT_EQ(viewer->refreshes, 1);

    data::set_signed_variable(data::active_player, 30);
    EXPECT_EQ(status_remark(*system), nullptr) << "no unit info: nothing is made";
}

} // namespace
