// What the turn driver asks of the units: the seed scrambling of boss-like enemies, the
// slow-turn value, the player's dash flag, the disguise test and the planned path.
#include "base/random.h"
#include "battle/floor/geometry.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"
#include "unit_fixture.h"

#include <climits>
#include <gtest/gtest.h>

using namespace units;

namespace {
struct fixed_clock_t : halvex::battle::unit::stir_clock_t {
    std::uint32_t ms = 0;
    std::uint32_t now_ms() override { return ms; }
};
} // namespace

class turn_hooks_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        set_stir_clock(&clock);
    }
    void TearDown() override
    {
        set_stir_clock(nullptr);
        halvex::stratum::set_dimensions(0, 0);
        unit_fixture::TearDown();
    }
    // Every generator a scramble may step, own seeds first.
    static std::vector<std::uint32_t> states(const enemy_unit_t& e)
    {
        std::vector<std::uint32_t> out{e.seeds[0], e.seeds[1]};
        for (const auto* g : {&e.ai->random_a, &e.ai->random_b, &e.ai->random_c, &e.ai->random_d})
            out.insert(out.end(), {g->words[0], g->words[1]});
        if (e.ai->extra_random) out.insert(out.end(), {e.ai->extra_random->words[0], e.ai->extra_random->words[1]});
        return out;
    }
    fixed_clock_t clock;
};

TEST_F(turn_hooks_test, ScramblingStepsEveryGeneratorOfABossOnly)
{
    const auto boss = enemy(enemy_kind, 1, enemy_flag | boss_flag);
    boss->logic_ai();
    stir_counter() = 0;
    boss->scramble_seeds();
    EXPECT_EQ(stir_counter(), 5u) << "own state and the four AI states";
    boss->ai->extra_random = std::make_unique<xorshift64_t>();
    boss->scramble_seeds();
    EXPECT_EQ(stir_counter(), 11u) << "and the further generator";

    const auto plain = enemy(enemy_kind, 1, enemy_flag);
    plain->logic_ai();
    const auto before = states(*plain);
    plain->scramble_seeds();
    EXPECT_EQ(stir_counter(), 11u);
    EXPECT_EQ(states(*plain), before) << "an ordinary enemy is left as it was";
}

TEST_F(turn_hooks_test, AScrambleStepOnAMultipleOfThirteenDiscardsNothing)
{
    const auto boss = enemy(enemy_kind, 1, enemy_flag | boss_flag);
    boss->logic_ai();
    // (0 / 55 + 0) mod 13 = 0 for the own state; the AI states then take 1, 2, 3 and 4 steps.
    clock.ms = 0;
    stir_counter() = 0;
    const auto before = states(*boss);
    boss->scramble_seeds();
    const auto after = states(*boss);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    xorshift64_t d = boss->ai->random_d;
    d.words[0] = before[8];
    d.words[1] = before[9];
    d.discard(4);
    EXPECT_EQ(after[8], d.words[0]) << "the fourth AI state stepped (0 / 55 + 3) mod 13 + 1 = 4 times";

    // The clock counts in 55 ms steps: 13 × 55 ms later the own state again stays.
    clock.ms = 13 * 55;
    stir_counter() = 13;
    const auto again = states(*boss);
    boss->scramble_seeds();
    EXPECT_EQ(states(*boss)[0], again[0]);
}

TEST_F(turn_hooks_test, SlowTurnValueLastsOnlyWithPassive28)
{
    write_table("btPassive", 48, {passive(enemy_kind, 28, 0, 1.0f)});
    const auto slow = enemy(enemy_kind, 1, enemy_flag);
    const auto plain = enemy(hider_kind, 1, enemy_flag);
    for (const int value : {-1, 2}) {
        SCOPED_TRACE(value);
        slow->logic()->state = value;
        EXPECT_EQ(slow->slow_turn(), value) << "passive 28 keeps the value, negative or not";
        plain->logic()->state = value;
        EXPECT_EQ(plain->slow_turn(), 0);
        EXPECT_EQ(plain->logic()->state, 0) << "the stored value is cleared";
    }
}

TEST_F(turn_hooks_test, DashFlagClearsOnceThePlayerLacksPassive27)
{
    const auto p = player();
    p->logic();
    ASSERT_TRUE(p->pc);
    p->pc->input_flag = true;
    EXPECT_FALSE(p->dash_flag());
    EXPECT_FALSE(p->pc->input_flag) << "the flag stays cleared";
}

TEST_F(turn_hooks_test, DisguiseAndPlannedPath)
{
    const auto e = enemy(enemy_kind, 1, enemy_flag);
    EXPECT_FALSE(e->holds_special_condition());
    EXPECT_TRUE(e->planned_path().empty()) << "no planned path";
    halvex::stratum::set_dimensions(10, 10);
    e->logic_ai().cell_list = {12, 13, 250};
    const auto path = e->planned_path();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0], (halvex::stratum::grid_point_t{2, 1}));
    EXPECT_EQ(path[1], (halvex::stratum::grid_point_t{3, 1}));
    EXPECT_EQ(path[2], (halvex::stratum::grid_point_t{INT_MIN, INT_MIN})) << "past the floor";
    EXPECT_EQ(e->logic_ai().cell_list.size(), 3u) << "the path stays planned";
    EXPECT_TRUE(player()->planned_path().empty());
}
