#include "battle/data/levels.h"
#include "battle/unit/unit_fixture.h"

#include <cfloat>

using namespace units;

class UnitStatsTest : public unit_fixture {};

TEST_F(UnitStatsTest, BaseStatsFollowLevelAndFlags)
{
    auto e = enemy(enemy_kind);
    const double bonus = 10.0 + 0.5 * 100.0; // the kind's stat passive on a base of 100
    EXPECT_EQ(e->base_stats()[0], 100.0);
    EXPECT_EQ(e->max_hp(), 100.0 + bonus);
    e->set_level(3);
    EXPECT_EQ(e->base_stats()[0], 300.0) << "a level change alone recomputes";
    e->flags |= enemy_mutant_flag;
    // Mutant: the growth level is raised by btConfig 112 (0 here) and HP scales by 1 + L/100.
    EXPECT_DOUBLE_EQ(e->base_stats()[0], 300.0 * 1.03) << "a flags change alone recomputes";
}

TEST_F(UnitStatsTest, FreshEnemyStartsAtItsComputedMaximum)
{
    // The status starts "full" (the largest double); taking the enemy's own max_hp there would
    // keep that value as its HP.
    auto e = enemy(enemy_kind);
    EXPECT_EQ(e->hp(), 160.0);
    EXPECT_EQ(e->max_hp(), 160.0);
    EXPECT_FALSE(e->is_in_pinch());

    enemy_status_t blank;
    blank.reset();
    enemy_spawn_args_t args(nullptr, counter, kind(enemy_kind), {0, 0}, 0, enemy_flag, seed);
    args.fresh = 0;
    args.saved_status = blank.ensure_encoded();
    auto restored = make_enemy(args);
    EXPECT_EQ(restored->hp(), DBL_MAX) << "a status without HP reads full";
    EXPECT_EQ(restored->max_hp(), 160.0) << "a stored full HP does not raise the maximum";
}

TEST_F(UnitStatsTest, HpEdgesAndPinch)
{
    auto boss = enemy(enemy_kind, 1, boss_flag);
    boss->set_hp(0.5, false, 1e9);
    EXPECT_FALSE(boss->accepts(3));
    EXPECT_TRUE(boss->accepts(16));
    EXPECT_EQ(boss->clamp_to_hp(10), 0.0);
    EXPECT_EQ(boss->hp_clamped(), 0.0);
    EXPECT_TRUE(boss->is_in_pinch());
    struct pinch_t {
        const char* name;
        std::int32_t flags, level;
        double hp;
        bool pinch;
    };
    // Max HP 160 at level 1; at level 100 the base is 10000 and the maximum 15010.
    for (const pinch_t c : {pinch_t{"boss at 20 %", boss_flag, 1, 32, true},
                            {"boss above 20 %", boss_flag, 1, 33, false},
                            {"enemy at 10 %", enemy_flag, 1, 16, true},
                            {"enemy above 10 %", enemy_flag, 1, 17, false},
                            {"level 100 enemy below 40 %", enemy_flag, 100, 0.399 * 15010, true},
                            {"level 100 enemy above 40 %", enemy_flag, 100, 0.401 * 15010, false}}) {
        SCOPED_TRACE(c.name);
        auto u = enemy(enemy_kind, c.level, c.flags);
        u->set_hp(c.hp, false, 1e9);
        EXPECT_EQ(u->is_in_pinch(), c.pinch);
    }
}

TEST_F(UnitStatsTest, EnemySetHpRules)
{
    auto e = enemy(enemy_kind);
    EXPECT_FALSE(e->set_hp(150000, false, 80));
    EXPECT_EQ(e->hp(), 80.0) << "99999 and above mean the cap";
    EXPECT_TRUE(e->set_hp(190, false, 160));
    EXPECT_EQ(e->hp(), 190.0);
    EXPECT_EQ(e->max_hp(), 190.0) << "HP above the computed maximum raises it";
    e->set_hp(10, false, 160);
    EXPECT_FALSE(e->set_hp_limited(500, true));
    EXPECT_EQ(e->hp(), 160.0) << "a limited heal stops at the maximum";

    auto inert = enemy(inert_kind);
    EXPECT_EQ(inert->max_hp(), 1.0) << "an inert fixed-HP kind";
    EXPECT_EQ(inert->base_max_hp(), 1.0);
}

TEST_F(UnitStatsTest, PassiveSourcesCountAndKeepTableOrder)
{
    // Two kind-65 records of the enemy's kind: both visited, in table order.
    auto e = enemy(enemy_kind);
    std::vector<std::int32_t> seen;
    e->has_passive_if(65, [&](const halvex::info::passiveinf_t& r) {
        seen.push_back(r.i32(16));
        return false;
    });
    EXPECT_EQ(seen, (std::vector<std::int32_t>{6, 4}));
    EXPECT_EQ(e->sight(), (sight_t{2, false})) << "an enemy's sight comes from the configuration";

    auto p = player();
    p->add_condition(condition(cond_stats2), 3);
    p->add_condition(condition(cond_stats), 3);
    p->add_condition(condition(cond_x), 3);
    const auto counts = p->collect_passives(16);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.begin()->first->i32(16), 0x3) << "ordered by table position, not by arrival";
    EXPECT_TRUE(p->has_passive(7));
    EXPECT_FALSE(p->has_passive(8));
    EXPECT_EQ(p->marker_mask(), 0x7);
    EXPECT_EQ(p->sight(), (sight_t{6, false})) << "the largest kind-65 range";

    // A source entry with count 2 adds its bonus twice.
    auto& sources = const_cast<halvex::data::passive_set_t&>(*e->passive_sources());
    for (auto& [k, entry] : sources)
        if (k == halvex::info::passive(1)) entry.second = 2;
    EXPECT_EQ(e->passive_bonus(e->base_stats())[0], 120.0);
}

TEST_F(UnitStatsTest, ConditionsAddCountDownAndLast)
{
    auto e = enemy(enemy_kind);
    const auto first = e->add_condition(condition(cond_x), 3);
    EXPECT_TRUE(first.changed);
    EXPECT_TRUE(first.held_before.empty());
    e->add_condition(condition(cond_x), 1);
    ASSERT_EQ(e->conditions().count(7), 1u);
    EXPECT_EQ(e->conditions().find(7)->second.remaining, 3.0) << "adding again never shortens";
    e->add_condition(condition(cond_x), 5);
    EXPECT_EQ(e->conditions().find(7)->second.remaining, 5.0);
    EXPECT_EQ(e->max_hp(), 164.0) << "the condition's stat passive counts";
    EXPECT_EQ(e->conditions().size(), 2u);

    e->add_condition(condition(cond_counted), 2);
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE(call);
        const auto change = e->count_down_condition();
        EXPECT_EQ(e->holds_condition(cond_counted), call < 3);
        EXPECT_EQ(change.changed, call == 3);
    }
    EXPECT_EQ(e->count_down_condition().changed, false);
    e->add_condition(condition(cond_counted), 0);
    const auto gone = e->count_down_condition();
    EXPECT_FALSE(e->holds_condition(cond_counted)) << "0 turns: removed at once";
    EXPECT_EQ(gone.held_before, (std::vector<std::int32_t>{cond_counted, cond_x}));

    e->add_condition(condition(cond_lasting), 9);
    EXPECT_TRUE(e->keep_persistent_conditions().changed);
    EXPECT_EQ(e->held_conditions(), (std::vector<std::int32_t>{cond_lasting})) << "only the lasting one crosses floors";
    EXPECT_TRUE(e->remove_condition(cond_lasting).changed);
    EXPECT_FALSE(e->clear_conditions().changed);
    halvex::info::conditioninf_t none{};
    none.set(0, 0x24000077);
    EXPECT_FALSE(e->add_condition(none, 3).changed) << "a condition without passives";
}

TEST_F(UnitStatsTest, CaptureRate)
{
    struct case_t {
        const char* name;
        capture_curve_t curve;
        std::int32_t attempt;
        double hp;
        double expected;
    };
    const capture_curve_t rising{3, 0.2f, 0.6f, 0.5f, 1.0f};
    for (const case_t c : {case_t{"pinch ignores HP", rising, 1, 20, 0.2f},
                           {"second try", rising, 2, 10, 0.4f},
                           {"past the last try", rising, 9, 10, 0.6f},
                           {"one try uses the last rate", {1, 0.2f, 0.6f, 0.5f, 1.0f}, 1, 10, 0.6f},
                           {"full HP", rising, 1, 100, 0.5 * double(0.2f)},
                           {"halfway", rising, 1, 60, double(0.75f) * double(0.2f)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(capture_rate(c.curve, enemy_kind, c.attempt, c.hp, 100), c.expected, 1e-6);
    }
    halvex::data::add_valet(enemy_kind, 1);
    EXPECT_NEAR(capture_rate(rising, enemy_kind, 1, 10, 100), double(0.6f), 1e-6) << "an owned kind";
}

TEST_F(UnitStatsTest, CompleteResistRecordsPerFamily)
{
    auto a = enemy(117), b = enemy(317), c = enemy(enemy_kind);
    EXPECT_EQ(c->resist_passives(), nullptr);
    ASSERT_NE(a->resist_passives(), nullptr);
    EXPECT_EQ(a->resist_passives(), b->resist_passives()) << "one record per family";
    auto* record = a->resist_passives();
    EXPECT_EQ(record->get(305), nullptr);
    EXPECT_EQ(record->get(200), nullptr);
    const auto* first = record->get(117);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->resist3[0], (std::set<std::int32_t>{0x24000001}));
    EXPECT_TRUE(first->resist3[1].empty());
    const auto* second = record->get(317);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->resist5[1], (std::set<std::int32_t>{0x24000009}));
    EXPECT_EQ(second->resist5[2], (std::set<std::int32_t>{0x24000009}));
    EXPECT_EQ(record->get(118), nullptr) << "a kind without resist passives";
}

TEST_F(UnitStatsTest, ABogeysSkillListAndPassivesComeBackFromTheirNestedAsks)
{
    // A bogey's list asks for its attack skill while the sources it gates are being built.
    auto e = enemy(enemy_kind, 1, 0x0100 | bogey_flag);
    EXPECT_LE(e->skill_list().entries.size(), 1u);
    EXPECT_TRUE(e->has_passive(86)) << "the kind's passives once the sources are built";

    auto v = units::make_valet(
        units::valet_spawn_args_t(nullptr, counter, kind(units::valet_kind), {6, 5}, 0, 0x0002 | bogey_flag, seed));
    EXPECT_LE(v->skill_list().entries.size(), 1u);
    EXPECT_FALSE(v->has_passive(86));
}
