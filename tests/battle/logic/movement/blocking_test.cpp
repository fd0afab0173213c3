// Who stands in the way of a rectangle (companions acting later this turn make way), the
// turn-order keys that decide it, and the counts the usage-rate evaluator asks for.
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/effects/count_providers.h"
#include "battle/logic/movement/blocking.h"
#include "battle/logic/walk_fixture.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using namespace walks;
namespace logic = halvex::battle::logic;
using halvex::battle::chain_key_t;

class blocking_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        draw_floor(hall);
    }
    // The unit of the map that blocks `rect` for `mover`, or null.
    const units::unit_t* blocker(const units::unit_t* mover, const logic::area_t& rect)
    {
        const auto& map = battle->units;
        const auto it = logic::find_blocking_unit(map.begin(), map.end(), {mover, rect});
        return it == map.end() ? nullptr : it->second.get();
    }
    std::shared_ptr<units::unit_t> keyed_valet(units::cell_t cell, chain_key_t key)
    {
        auto v = valet_at(cell);
        battle->party().place(key, v, v->id);
        return v;
    }
};

TEST_F(blocking_test, TurnOrderKeys)
{
    struct {
        const char* name;
        chain_key_t a, b;
        bool before;
    } const cases[] = {
        {"smaller value, both unflagged", {1, 0}, {2, 0}, true},
        {"larger value", {2, 0}, {1, 0}, false},
        {"equal keys", {2, 0}, {2, 0}, false},
        {"both flagged", {1, 1}, {2, 3}, true},
        {"unflagged before flagged, whatever the values", {INT_MAX, 0}, {5, 1}, true},
        {"flagged after unflagged", {3, 1}, {5, 0}, false},
        {"the player first", {-1, 0}, {0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logic::turn_order_before(c.a, c.b), c.before) << c.name;

    const auto player = player_at({2, 2});
    const auto valet = keyed_valet({3, 2}, {4, 1});
    const auto enemy = walker(enemy_kind, {4, 2});
    EXPECT_EQ(battle->party().chain_order(*player), (chain_key_t{-1, 0}));
    EXPECT_EQ(battle->party().chain_order(*valet), (chain_key_t{4, 1}));
    EXPECT_EQ(battle->party().chain_order(*enemy), (chain_key_t{INT_MAX, 0})) << "no ally byte";
    EXPECT_EQ(battle->party().chain_order(*valet_at({5, 2})), (chain_key_t{INT_MAX, 0}))
        << "an ally without a stored key";
}

TEST_F(blocking_test, LaterCompanionsMakeWay)
{
    const auto first = keyed_valet({2, 2}, {0, 0});
    const auto later = keyed_valet({3, 2}, {1, 0});
    const logic::area_t on_later{3, 2, 4, 3};
    EXPECT_EQ(blocker(first.get(), on_later), nullptr) << "it acts after the mover";
    EXPECT_EQ(blocker(later.get(), first->area()), first.get()) << "it has acted already";
    EXPECT_EQ(blocker(first.get(), first->area()), nullptr) << "the mover never blocks itself";
    EXPECT_EQ(blocker(first.get(), {4, 2, 5, 3}), nullptr) << "touching rectangles do not overlap";
    EXPECT_EQ(blocker(first.get(), {1, 1, 10, 10}), nullptr) << "even over a whole rectangle";

    const auto player = player_at({5, 5});
    EXPECT_EQ(blocker(player.get(), on_later), nullptr) << "the player comes before every valet";
    const auto enemy = walker(enemy_kind, {6, 6});
    EXPECT_EQ(blocker(enemy.get(), on_later), later.get()) << "only party units pass";
    EXPECT_EQ(blocker(first.get(), enemy->area()), enemy.get());

    struct {
        const char* name;
        void (*hold)(units::unit_t&);
    } const holds[] = {
        {"carrying", [](units::unit_t& u) { u.hug = std::make_shared<units::hug_t>(); }},
        {"busy", [](units::unit_t& u) { u.logic()->busy = true; }},
        {"held this turn", [](units::unit_t& u) { logic::ai_of(u)->held = true; }},
    };
    for (const auto& h : holds) {
        const auto v = keyed_valet({8, 3}, {5, 0});
        h.hold(*v);
        EXPECT_EQ(blocker(first.get(), v->area()), v.get()) << h.name;
        battle->units.erase(v->id);
    }
}

TEST_F(blocking_test, CountProviders)
{
    const auto enemy = walker(enemy_kind, {10, 4});
    EXPECT_EQ((logic::distance_count_t{battle.get(), *enemy}()), 0u) << "no player";
    player_at({6, 2});
    EXPECT_EQ((logic::distance_count_t{battle.get(), *enemy}()), 4u);

    walker(enemy_kind, {11, 4});
    walker(enemy_kind, {12, 4})->set_hp(0.5, false, 100.0);
    const auto valet = valet_at({7, 2});
    EXPECT_EQ((logic::friendly_unit_count_t{battle.get(), *enemy}()), 2u) << "standing enemies, itself included";
    EXPECT_EQ((logic::friendly_unit_count_t{battle.get(), *valet}()), 2u) << "the player and the valet";
    battle->units.erase(valet->id);
    valet->flags = 0;
    battle->units[valet->id] = valet;
    EXPECT_EQ((logic::friendly_unit_count_t{battle.get(), *valet}()), 0u) << "of neither side";

    EXPECT_EQ(logic::trap_count_t{battle.get()}(), 0u);
    lay(counted_trap_kind, {2, 6}, true);
    lay(counted_trap_kind, {3, 6}, false);
    lay(trap_kind, {4, 6}, false);
    EXPECT_EQ(logic::trap_count_t{battle.get()}(), 2u) << "traps of kind 4 only";
    EXPECT_EQ(logic::ignited_trap_count_t{battle.get()}(), 1u) << "the revealed one";
}

} // namespace
