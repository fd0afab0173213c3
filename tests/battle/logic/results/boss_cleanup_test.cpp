// The floor's clean-up after its last boss: hostile units, type-4 objects and the poison rain,
// at turn level and inside a use.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/item.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/results/boss_cleanup.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;

constexpr std::int32_t cleanup_zone_kind = 930, cleanup_trap_kind = 931;
constexpr std::int32_t boss_flags = 0x0200;

class boss_cleanup_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(cleanup_zone_kind, 4, 0), kind_row(cleanup_trap_kind, 3, 0), kind_row(weapon, 7, 0)});
        make_battle();
        player = hero({5, 5});
        boss = place(enemy(enemy_kind, 1, boss_flags, battle.get()), {8, 8});
        minion = foe(enemy_kind, {9, 9});
        companion = place(valet(battle.get(), {8, 7}), {8, 7});
        zone = battle->add_floor_object(kind(cleanup_zone_kind), {3, 3}, 0, 0, nullptr, false).object;
        trap = battle->add_floor_object(kind(cleanup_trap_kind), {4, 4}, 0, 0, nullptr, false).object;
        battle->field_effects.poison_rain = std::make_unique<std::int32_t>(5);
    }
    void TearDown() override { logic_battle_fixture::TearDown(); }
    void fell(const std::shared_ptr<unit_t>& u) { u->set_hp(0.0, false, 100.0); }
    template <class Order> std::vector<const Order*> of_type(const act::order_list_t& list) const
    {
        std::vector<const Order*> out;
        for (const auto& o : list)
            if (const auto* p = dynamic_cast<const Order*>(o.get())) out.push_back(p);
        return out;
    }
    template <class Sub> std::vector<const Sub*> sub_of_type(const act::action_t& order) const
    {
        std::vector<const Sub*> out;
        for (const auto& s : order.suborders)
            if (const auto* p = dynamic_cast<const Sub*>(s.get())) out.push_back(p);
        return out;
    }

    std::shared_ptr<unit_t> player, boss, minion, companion;
    std::shared_ptr<lower_t> zone, trap;
};

TEST_F(boss_cleanup_test, NothingChangesWhileABossStillStands)
{
    const auto second_boss = place(enemy(enemy_kind, 1, boss_flags, battle.get()), {12, 12});
    fell(boss);
    EXPECT_TRUE(logic::is_boss_alive(*battle));
    act::order_list_t list;
    logic::clear_floor_after_boss(*battle, list, *boss, nullptr, 0.5);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(battle->units.size(), 5u);
    EXPECT_EQ(battle->lowers.entries.size(), 2u);
    EXPECT_TRUE(battle->field_effects.poison_rain);
}

TEST_F(boss_cleanup_test, TheLastBossTakesHostilesZonesAndTheRainWithIt)
{
    fell(boss);
    ASSERT_FALSE(logic::is_boss_alive(*battle));
    act::order_list_t list;
    logic::clear_floor_after_boss(*battle, list, *boss, nullptr, 0.5);

    EXPECT_FALSE(battle->field_effects.poison_rain) << "the rain is over";
    const auto rains = of_type<act::show_poison_rain_t>(list);
    ASSERT_EQ(rains.size(), 1u);
    EXPECT_FALSE(rains[0]->on);
    EXPECT_EQ(rains[0]->unit, act::unit_id_t(boss->id));

    EXPECT_EQ(battle->units.count(boss->id) + battle->units.count(minion->id), 0u);
    EXPECT_EQ(battle->units.count(player->id) + battle->units.count(companion->id), 2u)
        << "the player and the valet beside the boss stay";
    const auto hides = of_type<act::dead_to_hide_like_t>(list);
    ASSERT_EQ(hides.size(), 2u);
    for (const auto* hide : hides) {
        EXPECT_EQ(hide->kind_id, enemy_kind);
        EXPECT_EQ(hide->delay, 0.5);
        EXPECT_EQ(hide->wait_lane, 1);
        EXPECT_EQ(hide->unit, hide->target);
    }

    ASSERT_EQ(battle->lowers.entries.size(), 1u);
    EXPECT_EQ(battle->lowers.entries[0].object, trap) << "a trap is not a type-4 object";
    const auto gone = of_type<act::del_unit_actor_t>(list);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0]->target, act::unit_id_t(zone->id));
    EXPECT_EQ(gone[0]->fade_time, 0.0);
}

TEST_F(boss_cleanup_test, WithASecondUnitTheOrdersAreBoundToBoth)
{
    fell(boss);
    act::order_list_t list;
    logic::clear_floor_after_boss(*battle, list, *boss, player.get(), 0.0);
    const auto rains = of_type<act::show_poison_rain_t>(list);
    ASSERT_EQ(rains.size(), 1u);
    EXPECT_EQ(rains[0]->units, (std::vector<act::unit_id_t>{act::unit_id_t(boss->id), act::unit_id_t(player->id)}));
    EXPECT_EQ(rains[0]->unit, 0u);
    for (const auto* hide : of_type<act::dead_to_hide_like_t>(list)) {
        EXPECT_EQ(hide->units, (std::vector<act::unit_id_t>{hide->target, act::unit_id_t(player->id)}));
        EXPECT_EQ(hide->wait_lane, 2);
    }
}

TEST_F(boss_cleanup_test, InsideAUseEachHostileGoesThroughTheDefeatHandling)
{
    fell(boss);
    const halvex::info::skillinf_t skill{};
    auto order = act::make_action(act::user_t(*player, false, false), 0, false, nullptr, 0, skill, nullptr);
    std::vector<std::int32_t> marks;
    std::vector<std::shared_ptr<unit_t>> handed;
    logic::clear_floor_after_boss_so(*battle, *order, player.get(),
                                     [&](act::action_t&, act::unit_t&, std::int32_t mark, std::int32_t, unit_t* user,
                                         const std::shared_ptr<unit_t>& removed, bool, const std::shared_ptr<unit_t>&) {
                                         EXPECT_EQ(user, player.get());
                                         marks.push_back(mark);
                                         handed.push_back(removed);
                                         return true;
                                     });
    EXPECT_EQ(handed, (std::vector<std::shared_ptr<unit_t>>{boss, minion}));
    EXPECT_EQ(marks, (std::vector<std::int32_t>{INT_MIN, INT_MIN})) << "removed without results";
    EXPECT_EQ(order->unit_snapshots.at(act::unit_id_t(minion->id)).defeat_mark, INT_MIN);
    EXPECT_EQ(battle->units.size(), 4u) << "the defeat handling, not the clean-up, releases them";
    EXPECT_EQ(sub_of_type<act::dead_to_hide_like_so>(*order).size(), 2u);
    const auto erased = sub_of_type<act::erase_actors_t>(*order);
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(erased[0]->ids, std::vector<act::unit_id_t>{act::unit_id_t(zone->id)});
    const auto rains = sub_of_type<act::show_poison_rain_so>(*order);
    ASSERT_EQ(rains.size(), 1u);
    EXPECT_FALSE(rains[0]->on);
    EXPECT_FALSE(battle->field_effects.poison_rain);
}

TEST_F(boss_cleanup_test, CarriedItemsAreDroppedEachWithItsOwnDiscard)
{
    auto& carried = std::static_pointer_cast<enemy_unit_t>(minion)->edit_status().carried;
    for (int i = 0; i < 3; ++i) {
        halvex::data::item_t item;
        item.id = weapon;
        item.info = kind(weapon);
        carried.push_back(item);
    }
    fell(boss);
    act::order_list_t list;
    const std::size_t objects = battle->lowers.entries.size();
    logic::clear_floor_after_boss(*battle, list, *boss, nullptr, 0.0);
    EXPECT_TRUE(std::static_pointer_cast<enemy_unit_t>(minion)->status().carried.empty());
    EXPECT_EQ(battle->lowers.entries.size(), objects - 1 + 3) << "the zone object went, the three items lie there";
    const auto discards = of_type<act::discard_t>(list);
    ASSERT_EQ(discards.size(), 3u);
    for (std::size_t i = 0; i < discards.size(); ++i) {
        ASSERT_EQ(discards[i]->objects.size(), 1u);
        EXPECT_NE(std::static_pointer_cast<halvex::battle::unit::lower_t>(discards[i]->objects[0]), nullptr);
        EXPECT_EQ(discards[i]->unit, act::unit_id_t(minion->id));
        EXPECT_FALSE(discards[i]->parallel);
    }
}

} // namespace
