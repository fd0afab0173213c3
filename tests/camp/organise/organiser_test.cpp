// The item list organiser: every mode on small lists built in the test, with item kinds and
// skill records written as tables.
#include "battle/btConfig/bt_config.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/organise/comparators.h"
#include "camp/organise/organiser.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using halvex::data::item_t;
namespace camp = halvex::camp;

namespace {
constexpr std::int32_t player = 10, valet = 20;
constexpr std::int32_t healing_herb = 0x06000001, tonic = 0x06100002, salve = 0x06200003, bomb = 0x08000004;
constexpr std::int32_t iron_sword = 0x07000010, axe = 0x07000011, shield = 0x08000012, ring = 0x09000013;
constexpr std::int32_t staff = 0x0A000014, herb_copy = 0x06000005;

class OrganiserTest : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        // A kind's display order is its row in the table; stacks hold up to 99 (herbs 5).
        const auto kind = [](std::int32_t id, std::int32_t type, std::int32_t value, std::int32_t limit = 99) {
            return record_builder(76).i32(0, id).i32(12, type).i32(20, value).i32(24, limit).u8(68, 1);
        };
        write_table("btUnit", 76,
                    {kind(salve, 6, 2), kind(tonic, 6, 9), kind(healing_herb, 6, 5, 5), kind(herb_copy, 6, 5),
                     kind(bomb, 10, 7), kind(iron_sword, 7, 50, 0x01).f32(44, 10.0f),
                     kind(axe, 7, 60, 0x02).f32(44, 20.0f), kind(shield, 8, 40, 0).f32(44, 5.0f), kind(ring, 9, 30, 0),
                     kind(staff, 6, 1)});
        write_table("btSkill", 88, {});
        write_table("btPassive", 48, {});
        write_config({{12, 1.0}, {14, 1.0}, {15, 1.0}, {16, 1.0}});
        bt_config_unload(); // the fixture's set-up read the folder before the file was there
        texts_ = halvex::battle::bt_text_table_t::sample();
        halvex::battle::set_bt_text_source(&texts_);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        info_fixture::TearDown();
    }

    static item_t stack(std::int32_t id, std::int32_t count, bool known = true)
    {
        item_t e;
        e.id = id;
        e.info = info_table_find(id);
        e.flags = known ? item_t::name_known : item_t::name_hidden;
        e.count = count;
        return e;
    }
    static item_t piece(std::int32_t id, std::int32_t owner, std::uint32_t level = 0, bool known = true)
    {
        item_t e = stack(id, owner, known);
        e.flags |= item_t::equipment;
        e.value = level;
        return e;
    }
    static std::vector<std::string> order(const std::vector<item_t>& list)
    {
        std::vector<std::string> out;
        for (const item_t& e : list)
            out.push_back(name_of(e));
        return out;
    }
    static std::string name_of(const item_t& e)
    {
        const struct {
            std::int32_t id;
            const char* name;
        } names[] = {{healing_herb, "herb"}, {herb_copy, "herb2"},  {tonic, "tonic"}, {salve, "salve"},
                     {bomb, "bomb"},         {iron_sword, "sword"}, {axe, "axe"},     {shield, "shield"},
                     {ring, "ring"},         {staff, "staff"}};
        std::string n = "?";
        for (const auto& x : names)
            if (x.id == e.id) n = x.name;
        if (e.is_equipment()) return n + "@" + std::to_string(e.owner()) + "+" + std::to_string(e.level());
        return n + (e.is_name_known() ? "" : "?") + "x" + std::to_string(e.count);
    }
    static std::vector<item_t> sorted(std::vector<item_t> list, std::int32_t mode)
    {
        camp::itemlike_organize(list, mode, player, camp::stat_block_t{{10, 10, 10, 10}});
        return list;
    }

    halvex::battle::bt_text_table_t texts_;
};

using names = std::vector<std::string>;

} // namespace

TEST_F(OrganiserTest, EmptyAndSingleListsStayAsTheyAreInEveryMode)
{
    for (std::int32_t mode = 122; mode <= 149; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(sorted({}, mode).empty());
        EXPECT_EQ(order(sorted({stack(tonic, 3)}, mode)), names{"tonicx3"});
    }
}

TEST_F(OrganiserTest, TheAutomaticOrderPutsThePlayersEquipmentFirst)
{
    const std::vector<item_t> list{
        stack(tonic, 3),        piece(shield, 0),       stack(healing_herb, 2),       piece(axe, valet),
        stack(salve, 1, false), stack(healing_herb, 5), piece(iron_sword, player, 2), piece(ring, valet + 1),
        stack(herb_copy, 7)};
    EXPECT_EQ(order(sorted(list, camp::sort_automatic)),
              (names{"sword@10+2", "axe@20+0", "ring@21+0", "tonicx3", "herbx5", "herbx2", "herb2x7", "salve?x1",
                     "shield@0+0"}))
        << "the active player's equipment, then other units' by id, then the rest by display order; an unknown item "
           "after the known ones of its kind; a piece nobody wears among the rest; the larger stack first";
}

TEST_F(OrganiserTest, UnknownItemsGoLastInTheKeyedModesAndKeepTheirOrder)
{
    const std::vector<item_t> list{stack(bomb, 1, false), stack(tonic, 1), stack(salve, 1, false),
                                   stack(healing_herb, 1), stack(salve, 2)};
    EXPECT_EQ(order(sorted(list, camp::sort_display_up)),
              (names{"salvex2", "tonicx1", "herbx1", "bomb?x1", "salve?x1"}));
    EXPECT_EQ(order(sorted(list, camp::sort_display_down)),
              (names{"herbx1", "tonicx1", "salvex2", "bomb?x1", "salve?x1"}));
    // Buy prices follow the value words: salve 20, herb 50, tonic 90.
    EXPECT_EQ(order(sorted(list, camp::sort_price_up)), (names{"salvex2", "herbx1", "tonicx1", "bomb?x1", "salve?x1"}));
    EXPECT_EQ(order(sorted(list, camp::sort_price_down)),
              (names{"tonicx1", "herbx1", "salvex2", "bomb?x1", "salve?x1"}));
}

TEST_F(OrganiserTest, NamesCompareWithoutTheirColourTags)
{
    EXPECT_EQ(camp::strip_colour_tags(L"[ff4040]Herb[]"), u"Herb");
    EXPECT_EQ(camp::strip_colour_tags(L"[x]Herb[12"), u"[x]Herb[12") << "only hex digits make a tag";
    const auto name = [&](std::int32_t id, const std::string& text) { texts_.set(1, id, {text, text, text, text}); };
    name(healing_herb, "[ff4040]Herb");
    name(herb_copy, "Herb");
    name(salve, "[00ff00]Apple");
    const std::vector<item_t> list{stack(healing_herb, 1), stack(herb_copy, 1), stack(salve, 1)};
    ASSERT_EQ(camp::name_without_colour_tags(list[0]), camp::name_without_colour_tags(list[1]));
    EXPECT_EQ(order(sorted(list, camp::sort_name_up)), (names{"salvex1", "herbx1", "herb2x1"}));
    EXPECT_EQ(order(sorted(list, camp::sort_name_down)), (names{"herbx1", "herb2x1", "salvex1"}))
        << "two names that differ only in colour tags are equal and keep their order";
}

TEST_F(OrganiserTest, StrengthOrdersPiecesByWhatTheyGive)
{
    const std::vector<item_t> list{piece(iron_sword, 0), piece(shield, 0), piece(axe, 0), stack(healing_herb, 1)};
    const auto down = order(sorted(list, camp::sort_strength_down));
    const auto up = order(sorted(list, camp::sort_strength_up));
    EXPECT_EQ(down.front(), "axe@0+0") << testing::PrintToString(down);
    EXPECT_EQ(up.back(), "axe@0+0") << testing::PrintToString(up);
    EXPECT_LT(std::find(down.begin(), down.end(), "sword@0+0"), std::find(down.begin(), down.end(), "shield@0+0"));
}

TEST_F(OrganiserTest, ThePartitionModesMoveTheirEntriesToTheFront)
{
    const std::vector<item_t> list{stack(healing_herb, 1), piece(shield, valet),      stack(bomb, 1),  piece(axe, 0),
                                   stack(tonic, 1),        piece(iron_sword, player), stack(salve, 1), piece(ring, 0)};
    const struct {
        std::int32_t mode;
        names expected;
    } cases[] = {
        {133, {"sword@10+0", "shield@20+0", "axe@0+0", "ring@0+0", "herbx1", "bombx1", "tonicx1", "salvex1"}},
        {134, {"sword@10+0", "axe@0+0", "herbx1", "shield@20+0", "bombx1", "tonicx1", "salvex1", "ring@0+0"}},
        {135, {"sword@10+0", "herbx1", "shield@20+0", "bombx1", "axe@0+0", "tonicx1", "salvex1", "ring@0+0"}},
        {136, {"axe@0+0", "herbx1", "shield@20+0", "bombx1", "tonicx1", "sword@10+0", "salvex1", "ring@0+0"}},
        {140, {"shield@20+0", "herbx1", "bombx1", "axe@0+0", "tonicx1", "sword@10+0", "salvex1", "ring@0+0"}},
        {141, {"ring@0+0", "herbx1", "shield@20+0", "bombx1", "axe@0+0", "tonicx1", "sword@10+0", "salvex1"}},
        {142, {"herbx1", "tonicx1", "salvex1", "shield@20+0", "bombx1", "axe@0+0", "sword@10+0", "ring@0+0"}},
        {145, {"herbx1", "shield@20+0", "bombx1", "axe@0+0", "tonicx1", "sword@10+0", "salvex1", "ring@0+0"}},
        {146, {"tonicx1", "herbx1", "shield@20+0", "bombx1", "axe@0+0", "sword@10+0", "salvex1", "ring@0+0"}},
        {147, {"salvex1", "herbx1", "shield@20+0", "bombx1", "axe@0+0", "tonicx1", "sword@10+0", "ring@0+0"}},
        {148, {"shield@20+0", "bombx1", "herbx1", "axe@0+0", "tonicx1", "sword@10+0", "salvex1", "ring@0+0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(order(sorted(list, c.mode)), c.expected);
    }
}

TEST_F(OrganiserTest, WithoutEquipmentTheEquippedModeOnlyMergesStacks)
{
    const std::vector<item_t> list{stack(tonic, 3), stack(healing_herb, 2), stack(tonic, 4), stack(salve, 1)};
    EXPECT_EQ(order(sorted(list, camp::sort_equipped_first)), (names{"tonicx7", "herbx2", "salvex1"}));
    EXPECT_EQ(order(sorted(list, 500)), (names{"tonicx7", "herbx2", "salvex1"})) << "an unknown mode only merges";
}

TEST_F(OrganiserTest, TheRandomModeGivesDifferentOrdersOfTheSameEntries)
{
    std::vector<item_t> list;
    for (std::int32_t i = 1; i <= 20; ++i)
        list.push_back(piece(iron_sword, 0, std::uint32_t(i)));
    const auto first = order(sorted(list, camp::sort_random));
    const auto second = order(sorted(list, camp::sort_random));
    EXPECT_NE(first, second);
    auto a = first, b = order(list);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "the shuffle lost or doubled entries";
}

TEST_F(OrganiserTest, TheTieBreakWeighsTypesOwnersLevelsAndStacks)
{
    const camp::organise_context_t context{player, {10, 10, 10, 10}};
    EXPECT_LT(camp::tie_break(stack(healing_herb, 1), piece(iron_sword, 0), context), 0) << "type 6 before type 7";
    EXPECT_LT(camp::tie_break(piece(iron_sword, 0), piece(axe, 0), context), 0) << "weapon kind 1 before kind 2";
    EXPECT_LT(camp::tie_break(stack(healing_herb, 1), stack(healing_herb, 1, false), context), 0);
    EXPECT_GT(camp::tie_break(stack(healing_herb, 1, false), stack(healing_herb, 1), context), 0);
    EXPECT_EQ(camp::tie_break(stack(healing_herb, 1, false), stack(healing_herb, 9, false), context), 0);
    EXPECT_LT(camp::tie_break(piece(iron_sword, player), piece(iron_sword, valet), context), 0);
    EXPECT_LT(camp::tie_break(piece(iron_sword, valet, 3), piece(iron_sword, valet, 1), context), 0)
        << "the higher plus first";
    EXPECT_LT(camp::tie_break(stack(healing_herb, 5), stack(healing_herb, 2), context), 0) << "the larger stack first";
    EXPECT_EQ(camp::tie_break(stack(healing_herb, 2), stack(healing_herb, 2), context), 0);
}

TEST_F(OrganiserTest, EveryComparatorPutsIdentifiedItemsFirstAndKeepsUnidentifiedOnesInOrder)
{
    const camp::organise_context_t context{player, {10, 10, 10, 10}};
    const std::vector<item_t> list{stack(tonic, 1, false), stack(healing_herb, 1), stack(salve, 1, false),
                                   stack(tonic, 1)};
    for (const auto key :
         {camp::item_key::group_order, camp::item_key::buy_price, camp::item_key::name, camp::item_key::sort_value})
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(key) << (descending ? " descending" : " ascending"));
            auto copy = list;
            std::stable_sort(copy.begin(), copy.end(), camp::item_comparator_t{key, descending, context});
            const auto got = order(copy);
            EXPECT_EQ(got[2], "tonic?x1");
            EXPECT_EQ(got[3], "salve?x1");
            const names known_up{"tonicx1", "herbx1"}, known_down{"herbx1", "tonicx1"};
            if (key == camp::item_key::sort_value || key == camp::item_key::group_order)
                EXPECT_EQ(names(got.begin(), got.begin() + 2), descending ? known_down : known_up);
            if (key == camp::item_key::buy_price)
                EXPECT_EQ(names(got.begin(), got.begin() + 2), descending ? known_up : known_down);
        }
}
