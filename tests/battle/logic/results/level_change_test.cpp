// Level change: who is hit by a rise or a loss, the levels a unit really moved, the HP a rise
// brings, and what the use shows.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/logic/effect_row_fixture.h"
#include "battle/logic/results/level_change.h"
#include "battle/unit/valet.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace conditions;

constexpr std::int32_t steady_kind = 540; // no growth: its HP does not follow its level
constexpr std::int32_t boss_enemy_flags = 0x0300;

halvex::info::skillinf_t level_row(std::int32_t own_side, std::int32_t enemies, std::int32_t bosses)
{
    halvex::info::skillinf_t row{};
    row.set(0, 0x22000410);
    row.set(28, 8);
    row.set(32, own_side);
    row.set(36, enemies);
    row.set(40, bosses);
    return row;
}

class level_change_test : public effect_row_fixture {
protected:
    void more_tables() override
    {
        // The fixture's settings and a companion level cap (btConfig 7).
        write_base_config({{7, 20}, {110, 1.5}, {111, 0.75}});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100, 1), kind_row(steady_kind, 1, 100),
                     kind_row(valet_kind, 0, 40, 1), kind_row(inert_kind, 1, 50).u8(70, 0x02)});
        texts.set(1, steady_kind, {"Rock"});
        texts.set(2, 3, {"L3 <unit>"});
        texts.set(2, 4, {"L4 <unit>"});
    }
    std::shared_ptr<units::enemy_unit_t> foe_at(std::int32_t kind_id, std::int32_t level,
                                                std::int32_t flags = units::enemy_flag)
    {
        auto u = enemy(kind_id, level, flags, battle.get());
        place(u, {3, 3});
        return u;
    }
    outcome_t change(const std::shared_ptr<units::unit_t>& target, const halvex::info::skillinf_t& row)
    {
        return hit_and_apply(action_of<logic::level_t>(player_here(), row), target);
    }
};

TEST_F(level_change_test, EachSideMovesByItsOwnAmountWithinItsLimits)
{
    struct case_t {
        const char* name;
        std::int32_t kind, level, flags;
        halvex::info::skillinf_t row;
        bool hit;
        std::int32_t level_after;
    } cases[] = {
        {"an enemy rises by the enemies' amount", enemy_kind, 1, units::enemy_flag, level_row(5, 3, -1), true, 4},
        {"a boss falls by the bosses' amount", steady_kind, 3, boss_enemy_flags, level_row(5, 3, -1), true, 2},
        {"a loss stops at level 1", steady_kind, 3, units::enemy_flag, level_row(0, -9, 0), true, 1},
        {"a level-1 unit is not hit by a loss", steady_kind, 1, units::enemy_flag, level_row(0, -1, 0), false, 1},
        {"a unit at its maximum is not hit by a rise", steady_kind, 32767, units::enemy_flag, level_row(0, 1, 0), false,
         32767},
        {"a zero amount for its side is no hit", steady_kind, 2, units::enemy_flag, level_row(5, 0, 5), false, 2},
        {"an exempt unit is never hit", inert_kind, 2, units::enemy_flag, level_row(1, 1, 1), false, 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        const auto u = foe_at(c.kind, c.level, c.flags);
        const outcome_t out = change(u, c.row);
        EXPECT_EQ(out.hit, c.hit);
        EXPECT_EQ(out.applied, c.hit) << "a qualified target counts as applied";
        EXPECT_EQ(u->level(), c.level_after);
        EXPECT_EQ(suborders_of<act::show_levelup_t>().size(), c.hit ? 1u : 0u);
    }
}

TEST_F(level_change_test, ThePlayerIsNeverATargetButACompanionIs)
{
    const auto player = player_here();
    const outcome_t on_player = change(player, level_row(2, 2, 2));
    EXPECT_FALSE(on_player.hit);
    EXPECT_FALSE(on_player.applied);
    EXPECT_EQ(player->level(), 1);

    halvex::data::forget_valet_level_cap(); // kept from whichever table was read first
    const auto companion = valet(battle.get());
    halvex::data::game_records().dvalet.edit()[companion->valet_id];
    companion->set_hp(40.0, false, 40.0);
    ASSERT_EQ(companion->level(), 1);
    ASSERT_EQ(companion->level_cap(), 20);
    const outcome_t on_companion = change(companion, level_row(2, 0, 0));
    EXPECT_TRUE(on_companion.applied);
    EXPECT_EQ(companion->level(), 3);
}

TEST_F(level_change_test, ARiseAddsTheMaximumsGainToTheHpAndALossTakesNone)
{
    const auto imp = foe_at(enemy_kind, 1);
    imp->set_hp(50.0, false, imp->max_hp());
    const double max_before = imp->max_hp();
    const logic::unit_level_change_t up = logic::change_unit_level(*imp, 2);
    ASSERT_TRUE(up.done);
    EXPECT_EQ(up.change, 2);
    EXPECT_EQ(up.line.str(), "L3 [ff8000]Imp[]");
    const double gain = std::floor(imp->max_hp()) - std::floor(max_before);
    ASSERT_GE(gain, 1.0) << "the kind grows with its level";
    EXPECT_DOUBLE_EQ(imp->hp(), 50.0 + gain);

    const double hp_risen = imp->hp();
    const logic::unit_level_change_t down = logic::change_unit_level(*imp, -1);
    EXPECT_EQ(down.change, -1);
    EXPECT_EQ(down.line.str(), "L4 [ff8000]Imp[]");
    EXPECT_DOUBLE_EQ(imp->hp(), hp_risen) << "a loss does not lower the HP";

    const logic::unit_level_change_t none = logic::change_unit_level(*imp, 0);
    EXPECT_FALSE(none.done);
    EXPECT_TRUE(none.line.empty());
}

TEST_F(level_change_test, AClampedRiseReportsTheLevelsReallyGained)
{
    const auto big = foe_at(steady_kind, 32765);
    ASSERT_TRUE(change(big, level_row(0, 10, 0)).applied);
    EXPECT_EQ(big->level(), 32767);
    const auto shown = suborders_of<act::show_levelup_t>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->level, 32767);
    EXPECT_EQ(shown[0]->result, -1);
    EXPECT_EQ(shown[0]->unit_id, act::unit_id_t(big->id));
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0], "L3 [ff8000]Rock[]");

    const logic::unit_level_change_t again = logic::change_unit_level(*big, INT32_MAX);
    EXPECT_FALSE(again.done) << "no room left, and no wrap-around of the sum";
    const logic::unit_level_change_t lowest = logic::change_unit_level(*big, INT32_MIN);
    EXPECT_EQ(lowest.change, 1 - 32767);
    EXPECT_EQ(big->level(), 1);
}

} // namespace
