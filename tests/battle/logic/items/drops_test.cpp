// Items taken from the player: dropped around it, knocked off its body, taken off, and
// forgotten; a floor of rock shows where nothing can land.
#include "battle/logic/effects/knowledge_actions.h"
#include "battle/logic/item_effects_fixture.h"
#include "battle/logic/items/drops.h"
#include "battle/logic/open_floor.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;
namespace logic = halvex::battle::logic;

class drops_test : public item_effects_fixture {
protected:
    void SetUp() override
    {
        item_effects_fixture::SetUp();
        ASSERT_TRUE(draw_open_floor(*battle));
        for (int id : {136, 138})
            texts.set(2, id, {"L" + std::to_string(id)});
        for (int id : {277, 284})
            texts.set(2, id, {"L" + std::to_string(id) + " <item>"});
    }
    std::size_t floor_items() const
    {
        std::size_t n = 0;
        for (const auto& e : battle->lowers.entries)
            n += e.object && dynamic_cast<const halvex::battle::unit::litem_t*>(e.object.get()) ? 1 : 0;
        return n;
    }
    halvex::info::skillinf_t& row3(std::int32_t kind, std::int32_t p0, std::int32_t p1, std::int32_t p2)
    {
        auto& r = row(kind, p0, no_rate);
        r.set(36, p1);
        r.set(40, p2);
        return r;
    }
    std::size_t known_count() const
    {
        return std::size_t(std::count_if(items().begin(), items().end(),
                                         [](const data::item_t& i) { return logic::item_identified(i); }));
    }
};

TEST_F(drops_test, DroppedItemsLandAroundThePlayerAndWornOnesStay)
{
    bag().items = {plain(herb, known), worn(weapon, player_kind), plain(herb, known), worn(armour, 0)};
    auto& drop = action<logic::drop_items_t>(row3(32, 2, INT32_MIN, 0), enemy_unit);
    EXPECT_TRUE(apply(drop, hero));
    EXPECT_EQ(items().size(), 2u) << "two of the three droppable items left the bag";
    EXPECT_TRUE(std::any_of(items().begin(), items().end(), [](const data::item_t& i) { return i.id == weapon; }))
        << "a worn piece is never dropped";
    EXPECT_EQ(floor_items(), 2u);
    ASSERT_TRUE(use_act->item_drops);
    EXPECT_EQ(use_act->item_drops->landings.size(), 2u);
    EXPECT_EQ(lines().back(), "L138");
    EXPECT_EQ(logic::drop_items_evaluate(*hero), 0);
    EXPECT_EQ(logic::drop_items_evaluate(*enemy_unit), 2) << "only the player drops";
}

TEST_F(drops_test, OnAFullFloorTheChosenItemsAreLost)
{
    ASSERT_TRUE(draw_open_floor(*battle, {}, true));
    bag().items = {plain(herb, known), plain(herb, known), worn(weapon, player_kind)};
    auto& drop = action<logic::drop_items_t>(row3(32, 0, INT32_MIN, 0), enemy_unit);
    EXPECT_TRUE(apply(drop, hero));
    ASSERT_EQ(items().size(), 1u) << "every droppable item vanished";
    EXPECT_EQ(items()[0].id, weapon);
    EXPECT_EQ(floor_items(), 0u);
    EXPECT_EQ(lines(), std::vector<std::string>{"L138"}) << "no line of their own";
    EXPECT_EQ(logic::drop_items_evaluate(*hero), 2) << "nothing droppable left";
}

TEST_F(drops_test, KnockingOffWithoutAnAiUsesThePlacementStream)
{
    bag().items = {worn(weapon, player_kind), worn(armour, player_kind), worn(ring, player_kind, true)};
    const std::uint32_t placement = seed(int(logic::stream_t::placement));
    // The player itself uses the row: it has no AI state to shuffle with.
    auto& scatter = action<logic::drop_equip_t>(row3(68, 7, 1, 0), hero);
    logic::targets_t targets{&record(hero)};
    EXPECT_TRUE(scatter.before_compute(targets));
    EXPECT_EQ(seed(int(logic::stream_t::placement)), xorshift32_t::step(placement)) << "the stored stream steps once";
    EXPECT_EQ(items().back().id, ring) << "the fixed ring stays on (this battle has no floor grid to scatter over)";

    bag().items = {worn(weapon, player_kind), worn(armour, player_kind)};
    auto& at_feet = action<logic::drop_equip_t>(row3(68, 3, 0, 0), hero);
    EXPECT_TRUE(at_feet.before_compute(targets));
    EXPECT_EQ(items().size(), 1u) << "the one cell at the feet takes one piece";
    EXPECT_EQ(items()[0].id, weapon) << "scanned from the last";
}

TEST_F(drops_test, UnequipTakesOffTheChosenSlotsOnly)
{
    bag().items = {worn(weapon, player_kind), worn(armour, player_kind, true), worn(ring, player_kind)};
    auto& off = action<logic::unequip_t>(row(70, 3, 1.0f), enemy_unit);
    EXPECT_TRUE(apply(off, hero));
    EXPECT_EQ(carried_bits(0xFFFFFFFFu).size(), 3u) << "nothing left the bag";
    EXPECT_EQ(items()[0].count, 0) << "the weapon came off";
    EXPECT_EQ(items()[1].count, player_kind) << "fixed armour stays on";
    EXPECT_EQ(items()[2].count, player_kind) << "the ring's slot was not chosen";
    EXPECT_EQ(lines(), std::vector<std::string>{"L284 [ffff40]{00}Sword[]"});
    EXPECT_FALSE(apply(off, hero)) << "nothing left to take off";
}

TEST_F(drops_test, ForgettingLeavesTheRightNumberIdentified)
{
    struct case_t {
        const char* name;
        std::size_t known;
        std::int32_t n;
        std::size_t left;
    };
    for (const case_t& c : {case_t{"two forget all, whatever n", 2, 0, 0}, case_t{"n = 0 still forgets one", 4, 0, 3},
                            case_t{"negative n keeps half", 5, -1, 2}, case_t{"n = 2", 4, 2, 2}}) {
        SCOPED_TRACE(c.name);
        bag().items.clear();
        for (std::size_t i = 0; i < c.known; ++i)
            bag().items.push_back(plain(herb, known));
        bag().items.push_back(plain(scroll, known)); // known on sight: never forgotten
        auto& forget = action<logic::forget_item_t>(row3(29, c.n, INT32_MIN, 1), enemy_unit);
        EXPECT_EQ(logic::forget_item_evaluate(*hero), 0);
        EXPECT_TRUE(apply(forget, hero));
        EXPECT_EQ(known_count(), c.left);
        EXPECT_EQ(lines().back(), "L136");
    }
    EXPECT_EQ(logic::forget_item_evaluate(*enemy_unit), 2);
}

} // namespace
