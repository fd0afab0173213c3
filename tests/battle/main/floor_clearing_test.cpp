#include "battle/act/orders.h"
#include "battle/main/floor_clearing.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "objects_fixture.h"

#include <algorithm>

namespace {

namespace hb = halvex::battle;

class floor_clearing_test : public objects_fixture {
protected:
    std::vector<std::int32_t> index_ids()
    {
        std::vector<std::int32_t> out;
        for (const auto& e : battle->lowers.entries)
            out.push_back(e.object->id);
        return out;
    }
    template <class Order> static std::vector<std::uint32_t> targets(const hb::act::order_list_t& orders)
    {
        std::vector<std::uint32_t> out;
        for (const auto& o : orders)
            if (const auto* found = dynamic_cast<const Order*>(o.get())) out.push_back(found->target);
        return out;
    }
    template <class Order> static std::size_t position_of(const hb::act::order_list_t& orders, std::int32_t id)
    {
        for (std::size_t i = 0; i < orders.size(); ++i)
            if (const auto* found = dynamic_cast<const Order*>(orders[i].get());
                found && found->target == std::uint32_t(id))
                return i;
        return orders.size();
    }
};

TEST_F(floor_clearing_test, NothingVanishingLeavesTheIndexAlone)
{
    lay(objects::stop_kind, {2, 2});
    drop(item(objects::herb), {3, 3});
    const auto before = index_ids();
    const std::int32_t generation = battle->lowers.generation;
    hb::act::order_list_t orders;
    hb::act::make_del_unit_actor(*battle, orders);
    EXPECT_TRUE(orders.empty());
    EXPECT_EQ(index_ids(), before);
    EXPECT_EQ(battle->lowers.generation, generation);
}

// Both vanishing objects go, the others keep their order, and the generation rises once.
TEST_F(floor_clearing_test, VanishingObjectsGoWithTheirActors)
{
    const auto a = lay(objects::stop_kind, {2, 2});
    const auto gone1 = lay(objects::vanishing_kind, {3, 2});
    const auto b = drop(item(objects::herb), {4, 2});
    const auto gone2 = lay(objects::vanishing_kind, {5, 2});
    const auto c = lay_trap(objects::trap_kind, {6, 2}, false);
    battle->lowers.refresh();
    const std::int32_t generation = battle->lowers.generation;

    hb::act::order_list_t orders;
    hb::act::make_del_unit_actor(*battle, orders);
    EXPECT_EQ(targets<hb::act::del_unit_actor_t>(orders),
              (std::vector<std::uint32_t>{std::uint32_t(gone1->id), std::uint32_t(gone2->id)}));
    EXPECT_EQ(index_ids(), (std::vector<std::int32_t>{a->id, b->id, c->id}));
    EXPECT_EQ(battle->lowers.generation, generation + 1);
}

// The ordinary enemies go first in registry order, then the boss-like one; each dies before
// its kill results (which end with its hide order) and leaves the registry.
TEST_F(floor_clearing_test, ClearingTakesOrdinaryEnemiesThenBosses)
{
    const auto player = hero({5, 5});
    const auto boss = place(enemy(units::enemy_kind, 1, 0x0300, battle.get()), {9, 9});
    const auto first = foe(units::enemy_kind, {10, 10});
    const auto second = foe(units::enemy_kind, {11, 11});
    const auto gone = lay(objects::vanishing_kind, {2, 2});

    const hb::act::order_list_t orders = hb::clear_enemies(*battle);
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(targets<hb::act::del_unit_actor_t>(orders).front(), std::uint32_t(gone->id));
    EXPECT_EQ(
        targets<hb::act::dead_anime_t>(orders),
        (std::vector<std::uint32_t>{std::uint32_t(first->id), std::uint32_t(second->id), std::uint32_t(boss->id)}));
    for (const auto& u : {first, second, boss}) {
        SCOPED_TRACE(u->id);
        const std::size_t died = position_of<hb::act::dead_anime_t>(orders, u->id);
        const std::size_t hidden = position_of<hb::act::dead_to_hide_t>(orders, u->id);
        EXPECT_LT(died, hidden) << "the death plays before the kill results";
        EXPECT_LT(hidden, orders.size());
    }
    EXPECT_EQ(battle->units.size(), 1u);
    EXPECT_EQ(battle->units.count(player->id), 1u);
}

TEST_F(floor_clearing_test, AFloorWithoutEnemiesOnlyLosesItsVanishingObjects)
{
    hero({5, 5});
    const auto gone = lay(objects::vanishing_kind, {2, 2});
    const hb::act::order_list_t orders = hb::clear_enemies(*battle);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(targets<hb::act::del_unit_actor_t>(orders), std::vector<std::uint32_t>{std::uint32_t(gone->id)});
    EXPECT_TRUE(index_ids().empty());
}

} // namespace
