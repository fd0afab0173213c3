// The hooks a turn installs over its battle: the units its uses add, the objects a retreat
// keeps, the party's map value and the run's map state reach the battle's own records, and
// the turn takes them away again when it ends.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/party_record.h"
#include "battle/floor/floor.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/running_turn.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/movement/repositioning.h"
#include "battle/logic/summons/summons.h"
#include "battle/main/turn_hooks.h"
#include "main_fixture.h"

#include <deque>
#include <gtest/gtest.h>

namespace act = halvex::battle::act;
namespace logic = halvex::battle::logic;
using halvex::battle::turn_hooks_t;

class battle_hooks_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        player = player_at_turn();
        halvex::battle::install_battle_hooks();
    }
    // One use of an effect row of `kind` by the player; its answer before the targets are computed.
    bool use(std::int32_t kind, std::int32_t param2 = 0)
    {
        halvex::info::skillinf_t& r = rows.emplace_back();
        logic::make_default_effect_record(r, kind);
        r.set(40, param2);
        order = act::make_action(act::user_t(*player, false, false), 0, false, nullptr, 0, r, nullptr);
        logic::fighter_t user(player);
        logic::use_t record(&r);
        auto action = logic::make_logic_effect(order.get(), &user, nullptr, &record, &r, nullptr);
        return dynamic_cast<logic::has_global_before_compute_t&>(*action).before_compute({});
    }
    std::size_t added_actors() const
    {
        std::size_t n = 0;
        for (const auto& so : order->suborders)
            n += dynamic_cast<const act::add_actor_t*>(so.get()) != nullptr;
        return n;
    }

    std::shared_ptr<units::unit_t> player;
    std::deque<halvex::info::skillinf_t> rows;
    std::shared_ptr<act::action_t> order;
};

TEST_F(battle_hooks_test, UnitsAUseAddsJoinTheTurnsListUntilTheTurnEnds)
{
    const auto first = foe(mains::enemy_kind, {8, 8});
    const auto second = foe(mains::enemy_kind, {9, 9});
    {
        const turn_hooks_t hooks(*battle);
        use(logic::effect_kind::retreat);
        const auto token = std::make_shared<std::int32_t>(0);
        EXPECT_TRUE(logic::present_new_units(*order, {first}, true, 0, false, token));
        EXPECT_EQ(added_actors(), 1u);
        ASSERT_EQ(logic::logic_state(*battle).added_units.size(), 1u);
        EXPECT_EQ(logic::logic_state(*battle).added_units[0].lock(), first);
    }
    logic::present_new_units(*order, {second}, true, 0, false, nullptr);
    EXPECT_EQ(logic::logic_state(*battle).added_units.size(), 1u) << "no list is fed once the turn ended";

    const turn_hooks_t next(*battle);
    EXPECT_TRUE(logic::logic_state(*battle).added_units.empty()) << "every turn starts a list of its own";
}

TEST_F(battle_hooks_test, ARetreatsTokenLivesWithTheBattle)
{
    {
        const turn_hooks_t hooks(*battle);
        EXPECT_TRUE(use(logic::effect_kind::retreat));
        ASSERT_EQ(logic::logic_state(*battle).take_along.size(), 1u);
    }
    EXPECT_EQ(logic::running_turn(), nullptr) << "the turn no longer names its battle";
    order.reset();
    EXPECT_EQ(logic::logic_state(*battle).take_along[0].use_count(), 1) << "only the battle holds it now";
}

TEST_F(battle_hooks_test, ANewDetectorLevelClearsThePartysMapValue)
{
    const turn_hooks_t hooks(*battle);
    halvex::data::party_record()->ensure_decoded().sight_cache[0] = 5;
    use(logic::effect_kind::detector, battle->field_effects.sight + 1);
    EXPECT_EQ(halvex::data::party_record()->ensure_decoded().sight_cache[0], 0);
}

TEST_F(battle_hooks_test, ForgettingTheMapClearsTheRunsMapStateUnlessTheFloorKeepsIt)
{
    const xorshift128_state_t state{};
    battle->floor_holder.release();
    ASSERT_TRUE(battle->floor_holder.create(&state, nullptr, nullptr, [](ROGUE::CRogueMap& map) {
        map.tile_width = map.tile_height = 2;
        map.tiles.assign(4, ROGUE::TileInfo{-1, ROGUE::tile_room, 1, 1, 0, 0, 0});
        map.tile_rooms.resize(1);
    }));
    halvex::stratum::floor_t* floor = battle->floor_holder.floor;
    halvex::data::dungeon_run_record()->edit().map_state = 0x31;
    const turn_hooks_t hooks(*battle);

    floor->environment_flags = 1;
    EXPECT_FALSE(use(logic::effect_kind::forget_map));
    EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().map_state, 0x31) << "the floor keeps its map";

    floor->environment_flags = 0;
    use(logic::effect_kind::forget_map);
    EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().map_state, 0x30);
}

TEST_F(battle_hooks_test, ValetsAreRepositionedInTheirChainOrderWithThoseOutLast)
{
    const auto first = companion({6, 5}), second = companion({7, 5});
    auto& a = dynamic_cast<units::valet_unit_t&>(*first);
    auto& b = dynamic_cast<units::valet_unit_t&>(*second);
    a.chain_key = 2;
    b.chain_key = 1;
    EXPECT_LT(logic::valet_order_key(b), logic::valet_order_key(a)) << "the chain order, not the unit ids";
    b.out = 1;
    EXPECT_LT(logic::valet_order_key(a), logic::valet_order_key(b)) << "a valet that is out comes last";
}
