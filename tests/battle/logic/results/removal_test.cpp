// Unit removal: the pending valet call a DP-bound unit leaves, the hiding of a dead unit with
// its darkness, and the binding of the actor's removal.
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/results/removal.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t dp_kind = 930, other_dp_kind = 931, removal_dark_kind = 932;

class removal_test : public attack_fixture {
protected:
    void write_tables() override
    {
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(dp_kind, 1, 100),
                     kind_row(other_dp_kind, 1, 100), kind_row(removal_dark_kind, 1, 100)});
        write_table("btPassive", 48,
                    {passive(dp_kind, 134, 0x20000101).i32(20, 0x20000102).i32(28, 0x20000101),
                     passive(dp_kind, 134, 0x20000103), passive(other_dp_kind, 134, 0x20000104),
                     passive(removal_dark_kind, 131)});
    }
    static const std::optional<halvex::data::dungeon_sub_record_t>& pending_call()
    {
        return halvex::data::dungeon_run_record()->ensure_decoded().sub;
    }
};

TEST_F(removal_test, OnlyDpBoundUnitsLeaveAValetCallAndTheLastOneWins)
{
    const auto plain = foe(enemy_kind, {3, 4});
    logic::store_dp_valet_record(*plain);
    EXPECT_FALSE(pending_call().has_value()) << "no passive 134, no call";

    const auto first = foe(dp_kind, {3, 4});
    first->dir = 6;
    logic::store_dp_valet_record(*first);
    ASSERT_TRUE(pending_call().has_value());
    EXPECT_EQ(pending_call()->x, 3);
    EXPECT_EQ(pending_call()->y, 4);
    EXPECT_EQ(pending_call()->direction, 6);
    EXPECT_EQ(pending_call()->kind_id, dp_kind);
    EXPECT_EQ(pending_call()->offered_kinds, (std::set<std::int32_t>{0x20000101, 0x20000102, 0x20000103}))
        << "every non-zero parameter, once";

    const auto second = foe(other_dp_kind, {7, 8});
    logic::store_dp_valet_record(*second);
    EXPECT_EQ(pending_call()->kind_id, other_dp_kind) << "the second call replaces the first";
    EXPECT_EQ(pending_call()->offered_kinds, (std::set<std::int32_t>{0x20000104}));
}

TEST_F(removal_test, DeadUnitHidesAndLiftsTheDarknessOnlyWithPassive131)
{
    for (const std::int32_t kind_id : {enemy_kind, removal_dark_kind}) {
        SCOPED_TRACE(kind_id);
        battle->field_effects.darkness = std::make_unique<float>(0.5f);
        const auto u = foe(kind_id);
        u->set_hp(0.0, false, u->max_hp());
        act::order_list_t orders;
        logic::emit_dead_to_hide(orders, *u, 7);
        ASSERT_EQ(orders.size(), kind_id == removal_dark_kind ? 2u : 1u);
        const auto* hide = dynamic_cast<const act::dead_to_hide_t*>(orders[0].get());
        ASSERT_NE(hide, nullptr);
        EXPECT_EQ(hide->target, act::unit_id_t(u->id));
        EXPECT_EQ(hide->kind_id, kind_id);
        EXPECT_EQ(hide->value, 7);
        if (kind_id == removal_dark_kind) {
            EXPECT_NE(dynamic_cast<const act::show_dark_t*>(orders[1].get()), nullptr);
            EXPECT_FALSE(battle->field_effects.darkness) << "no living unit keeps it";
        }
    }
}

TEST_F(removal_test, ActorRemovalBindsToThePairWithASecondUnit)
{
    const auto u = foe(enemy_kind);
    act::order_list_t orders;
    logic::emit_del_unit_actor(orders, *u);
    logic::emit_del_unit_actor(orders, *u, hero.get());
    ASSERT_EQ(orders.size(), 2u);
    const auto* alone = dynamic_cast<const act::del_unit_actor_t*>(orders[0].get());
    const auto* paired = dynamic_cast<const act::del_unit_actor_t*>(orders[1].get());
    ASSERT_TRUE(alone && paired);
    EXPECT_EQ(alone->fade_time, 0.5);
    EXPECT_TRUE(alone->parallel);
    EXPECT_EQ(paired->target, act::unit_id_t(u->id));
    EXPECT_EQ(paired->units, (std::vector<act::unit_id_t>{act::unit_id_t(hero->id), act::unit_id_t(u->id)}));
    EXPECT_FALSE(paired->parallel);
}

} // namespace
