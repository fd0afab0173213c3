// The effect tests of the candidate evaluation: which kinds have one, how a skill's rows score
// and reject direction plans, and the single-target form of the pickers.
#include "battle/ai/effect_kind_tests.h"
#include "battle/logic/cure_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace cures;

constexpr std::int32_t attack = 2, detector = 16, steal = 37, fixed_trap = 63;

info::skillinf_t tested(info::skillinf_t row)
{
    row.raw[85] |= 0x10;
    return row;
}

class effect_kind_tests_test : public cure_fixture {
protected:
    // An enemy's valet-side twin: its attack rejects targets holding the marked condition.
    std::shared_ptr<unit_t> companion() { return foe(enemy_kind, valet_flag); }
};

TEST(effect_kind_table, TwentyNineKindsHaveATest)
{
    const std::int32_t with_test[] = {2,  3,  4,  5,  7,  9,  16, 21, 22, 23, 29, 31, 32, 37, 41,
                                      45, 49, 52, 56, 59, 61, 62, 63, 65, 73, 77, 81, 82, 85};
    for (std::int32_t kind = -2; kind <= 100; ++kind) {
        SCOPED_TRACE(kind);
        const bool listed = std::find(std::begin(with_test), std::end(with_test), kind) != std::end(with_test);
        EXPECT_EQ(logic::effect_kind_test(kind) != nullptr, listed);
        EXPECT_EQ(logic::effect_kind_test(kind, true) != nullptr, listed);
    }
}

TEST_F(effect_kind_tests_test, OnlyRowsMarkedForTheTestScore)
{
    auto self = foe(enemy_kind), a = foe(enemy_kind);
    const info::skillinf_t plain = row_of(fixed_trap), dropped = [&] {
        info::skillinf_t r = tested(row_of(fixed_trap));
        r.raw[86] |= 0x20;
        return r;
    }();
    const info::skillinf_t selector = tested(row_of(40)), beyond = tested(row_of(86));
    logic::direction_plans_t plans = {{0, 0, {a}}};
    logic::effect_caches_t caches;
    EXPECT_FALSE(logic::score_plans_by_effects(*self, plans, {&plain, &dropped, &selector, &beyond}, caches));
    EXPECT_EQ(plans[0].count, 0);
    for (const auto& [row, cache] : caches)
        EXPECT_TRUE(cache.empty()) << "no row was tested";

    logic::target_record_t target{a};
    for (const info::skillinf_t* row : {&plain, &dropped, &selector, &beyond})
        EXPECT_FALSE(logic::effect_target_check(*self, target, *row, caches[row], nullptr));
    EXPECT_FALSE(target.hit);
}

TEST_F(effect_kind_tests_test, EffectiveTargetsRaiseThePlanScore)
{
    auto self = foe(enemy_kind), a = foe(enemy_kind), b = foe(enemy_kind);
    info::skillinf_t row = tested(row_of(attack));
    row.set(72, std::uint32_t(0x02)); // every target but the player
    logic::direction_plans_t plans = {{2, 0, {a, hero, b}}, {4, 0, {b}}, {6, 0, {hero}}};
    logic::effect_caches_t caches;
    self->dir = 5;
    EXPECT_TRUE(logic::score_plans_by_effects(*self, plans, {&row}, caches));
    EXPECT_EQ(plans[0].count, 2) << "the player is outside the row's target classes";
    EXPECT_EQ(plans[1].count, 1) << "a unit in two plans counts in both";
    EXPECT_EQ(plans[2].count, 0);
    EXPECT_EQ(self->dir, 5) << "the facing comes back";
    EXPECT_EQ(caches[&row].size(), 2u) << "a and b once each; the excluded player is not cached";

    // A cached answer is not asked again: b, known to be without effect, no longer counts.
    logic::direction_plans_t again = {{4, 0, {b}}};
    caches[&row][b.get()] = logic::verdict::neither;
    EXPECT_TRUE(logic::score_plans_by_effects(*self, again, {&row}, caches));
    EXPECT_EQ(again[0].count, 0);
}

TEST_F(effect_kind_tests_test, AForbiddenTargetRejectsEveryPlanOfItsDirection)
{
    auto self = companion(), marked = foe(enemy_kind), a = foe(enemy_kind), b = foe(enemy_kind), c = foe(enemy_kind);
    hold(*marked, {marked_target});
    const info::skillinf_t hit = tested(row_of(attack)), trap = tested(row_of(fixed_trap));
    logic::direction_plans_t plans = {{0, 0, {a, marked}}, {4, 0, {b}}, {0, 0, {c}}};
    logic::effect_caches_t caches;
    EXPECT_TRUE(logic::score_plans_by_effects(*self, plans, {&hit, &trap}, caches));
    EXPECT_EQ(plans[0].count, 0) << "rejected although a was effective";
    EXPECT_EQ(plans[1].count, 2) << "both rows count b";
    EXPECT_EQ(plans[2].count, 0) << "another plan toward the rejected direction";
    EXPECT_EQ(caches.size(), 2u) << "one cache per row";
}

TEST_F(effect_kind_tests_test, ABossThiefHoldsBackOverPlansButNotAlone)
{
    // The player's bag is empty, so no theft can work: an ordinary thief's answer forbids the
    // direction; a boss-like thief over plans only finds no effect.
    auto thief = foe(enemy_kind), boss = foe(enemy_kind, enemy_flag | boss_flag);
    const info::skillinf_t row = tested(row_of(steal));
    struct case_t {
        const char* name;
        std::shared_ptr<unit_t> actor;
        bool rejected;
    };
    for (const case_t& c : {case_t{"an ordinary thief", thief, true}, case_t{"a boss", boss, false}}) {
        SCOPED_TRACE(c.name);
        logic::direction_plans_t plans = {{3, 0, {hero}}};
        logic::direction_set_t rejected;
        logic::memo_t cache;
        EXPECT_TRUE(logic::effect_targets_any(*c.actor, plans, row, cache, rejected));
        EXPECT_EQ(rejected.contains(3), c.rejected);
    }
    logic::direction_set_t rejected;
    logic::memo_t cache;
    logic::target_record_t target{hero};
    boss->dir = 6;
    EXPECT_TRUE(logic::effect_target_check(*boss, target, row, cache, &rejected));
    EXPECT_EQ(rejected, (logic::direction_set_t{6})) << "alone, the theft asks in its plain mode";
}

TEST_F(effect_kind_tests_test, OneTargetMarksItsHitOrTheFacing)
{
    auto self = companion(), marked = foe(enemy_kind), plain = foe(enemy_kind);
    hold(*marked, {marked_target});
    battle->field_effects.bits[2] = 0x06;
    info::skillinf_t known = tested(row_of(detector, 0x02)), unknown = tested(row_of(detector, 0x0A)),
                     hit = tested(row_of(attack)), players_only = tested(row_of(attack));
    players_only.set(72, std::uint32_t(0x03));
    self->dir = 1;
    struct case_t {
        const char* name;
        const info::skillinf_t* row;
        std::shared_ptr<unit_t> unit;
        bool answer, hit, rejects;
    };
    const case_t cases[] = {
        {"a detector whose bits are all known", &known, plain, true, false, false},
        {"a detector with a new bit", &unknown, plain, true, true, false},
        {"an attack on a plain unit", &hit, plain, true, true, false},
        {"an attack on a marked unit", &hit, marked, true, false, true},
        {"a unit outside the target classes", &players_only, plain, false, false, false},
        {"no unit", &hit, nullptr, false, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        logic::target_record_t target{c.unit};
        logic::direction_set_t rejected;
        logic::memo_t cache;
        EXPECT_EQ(logic::effect_target_check(*self, target, *c.row, cache, &rejected), c.answer);
        EXPECT_EQ(target.hit, c.hit);
        EXPECT_EQ(rejected.contains(1), c.rejects);
        EXPECT_EQ(cache.size(), c.answer ? 1u : 0u) << "every answer is cached, code 3 is not";
    }
}

} // namespace
