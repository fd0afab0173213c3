// The AI's tests of effect rows: the attack's, the recovery's worth, and the table that finds
// a kind's test for the evaluator.
#include "battle/logic/conditions/condition_display.h"
#include "battle/logic/conditions/oust.h"
#include "battle/logic/core/random_source.h"
#include "battle/logic/cure_fixture.h"
#include "battle/logic/items/curses.h"
#include "battle/logic/items/item_theft.h"
#include "battle/logic/items/money_theft.h"
#include "battle/logic/judging/attack_check.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/judging/repair_worth.h"
#include "battle/logic/movement/warp.h"
#include "battle/unit/logic.h"
#include "battle/unit/player.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace cures;

constexpr double unread = std::numeric_limits<double>::max();

info::skillinf_t with_byte(info::skillinf_t row, std::size_t at, std::uint8_t bits)
{
    row.raw[at] |= bits;
    return row;
}

info::skillinf_t repair_check_row(std::int32_t stat)
{
    return row_of(3, 0, stat);
}

class effect_checks_test : public cure_fixture {
protected:
    void set_share(unit_t& u, double share) { u.set_hp_limited(u.max_hp() * share, false); }
    static bool has_generator(unit_t& u) { return u.logic()->own_random != nullptr; }
};

TEST_F(effect_checks_test, ACompanionAimsAtTargetsHoldingTheMarkedCondition)
{
    auto companion = foe(enemy_kind, units::valet_flag), enemy_giver = foe(enemy_kind);
    auto marked = foe(enemy_kind), unmarked = foe(enemy_kind);
    hold(*marked, {marked_target});
    const info::skillinf_t attack = row_of(2);
    struct case_t {
        const char* name;
        const unit_t* giver;
        const unit_t* target;
        info::skillinf_t row;
        std::int32_t expected;
    };
    const case_t cases[] = {
        {"a companion against a marked target", companion.get(), marked.get(), attack, 1},
        {"the row keeps marked targets out", companion.get(), marked.get(), with_byte(attack, 34, 0x08), 0},
        {"an unmarked target", companion.get(), unmarked.get(), attack, 0},
        {"an enemy giver", enemy_giver.get(), marked.get(), attack, 0},
        {"the player", hero.get(), marked.get(), attack, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::attack_ai_check(*c.giver, *c.target, c.row, 0), c.expected);
    }
}

TEST_F(effect_checks_test, AHoldBreakingRowCountsOnlyWhileTheGiverHoldsAHug)
{
    auto holder = foe(enemy_kind);
    const info::skillinf_t plain = row_of(2), byte84 = with_byte(plain, 84, 0x80), byte80 = with_byte(plain, 80, 0x40);
    EXPECT_EQ(logic::attack_ai_check(*holder, *hero, byte84, 0), 0) << "no hug yet";

    units::start_hug(holder, hero);
    EXPECT_EQ(logic::attack_ai_check(*holder, *hero, byte84, 0), 1);
    EXPECT_EQ(logic::attack_ai_check(*holder, *hero, byte80, 0), 1);
    EXPECT_EQ(logic::attack_ai_check(*holder, *hero, plain, 0), 0) << "a row without either bit";
    EXPECT_EQ(logic::attack_ai_check(*hero, *holder, byte84, 0), 0) << "the held side";

    units::release_hug(hero->hug);
    EXPECT_EQ(logic::attack_ai_check(*holder, *hero, byte84, 0), 0) << "the hug has ended";
}

TEST_F(effect_checks_test, TheFillRatioReadsTheRowsStat)
{
    battle->player_cache = hero;
    auto self = foe(enemy_kind), other = foe(enemy_kind), companion = foe(enemy_kind, units::valet_flag);
    set_share(*self, 0.4);
    set_share(*other, 0.25);
    ASSERT_GT(hero->get_max_mp(), 0);
    ASSERT_GT(hero->tp_cap(), 0);
    hero->set_mp(hero->get_max_mp() / 2);
    hero->set_tp(0);
    const double mp = double(hero->get_mp()) / hero->get_max_mp();
    struct case_t {
        const char* name;
        const unit_t* self;
        const unit_t* other;
        std::int32_t stat;
        double expected;
    };
    const case_t cases[] = {
        {"own HP", self.get(), other.get(), 10, 0.4},
        {"the other's HP", self.get(), other.get(), 23, 0.25},
        {"the player's MP", self.get(), other.get(), 11, mp},
        {"the player's TP", self.get(), other.get(), 12, 0.0},
        {"the other's MP, asked by an enemy", self.get(), other.get(), 24, mp},
        {"the other's TP, asked by a companion of the player", companion.get(), hero.get(), 25, 0.0},
        {"the other's MP, asked by a companion of an enemy", companion.get(), other.get(), 24, unread},
        {"a stat the test does not know", self.get(), other.get(), 99, unread},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(logic::repair_fill_ratio(repair_check_row(c.stat), *c.self, *c.other), c.expected);
    }
    auto loner = enemy(enemy_kind);
    EXPECT_EQ(logic::repair_fill_ratio(repair_check_row(11), *loner, *loner), unread) << "a unit outside a battle";
}

TEST_F(effect_checks_test, TheChanceGrowsAsTheStatFalls)
{
    EXPECT_NEAR(logic::repair_chance(0.9), std::pow(0.1, 1.5), 1e-12);
    EXPECT_NEAR(logic::repair_chance(0.9), 0.0316, 1e-4);
    EXPECT_DOUBLE_EQ(logic::repair_chance(0.0), 1.0);
    EXPECT_DOUBLE_EQ(logic::repair_chance(1.0), 0.0);

    write_curve(0.9, 1.5, 0.3, 0.3);
    EXPECT_DOUBLE_EQ(logic::repair_chance(0.2), 0.3) << "equal ends";
    write_curve(0.9, 1.0, 0.8, 0.2);
    EXPECT_DOUBLE_EQ(logic::repair_chance(0.0), 0.2) << "ends the other way round";
    EXPECT_DOUBLE_EQ(logic::repair_chance(0.5), 0.5);
    EXPECT_DOUBLE_EQ(logic::repair_chance(1.0), 0.8);
}

TEST_F(effect_checks_test, TheVerdictDrawsOnTheControllersOwnGenerator)
{
    auto self = foe(enemy_kind);
    set_share(*self, 0.5);
    const info::skillinf_t row = repair_check_row(10);
    const double p = logic::repair_chance(0.5);
    ASSERT_FALSE(has_generator(*self));

    xorshift64_t expected;
    expected.words[0] = self->seeds[0];
    expected.words[1] = self->seeds[1];
    expected.discard(3);
    int yes = 0;
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        const bool wanted = chance64(expected, p);
        yes += wanted;
        EXPECT_EQ(logic::repair_worth_verdict(row, *self, *self), wanted ? 0 : 2);
    }
    EXPECT_GT(yes, 0);
    EXPECT_LT(yes, 30);
    const xorshift64_t* made = self->logic()->own_random.get();
    EXPECT_EQ(made->words[0], expected.words[0]) << "made once, then continued";

    // A generator another draw made first is continued, not made again.
    auto other = foe(enemy_kind);
    set_share(*other, 0.5);
    logic::random_source_t::from_unit(logic::random_source_t::own_stream_a, *other);
    xorshift64_t continued = *other->logic()->own_random;
    const bool wanted = chance64(continued, p);
    EXPECT_EQ(logic::repair_worth_test(*other, *other, row), wanted);
}

TEST_F(effect_checks_test, NoRecoveryForAHighStatAnExemptTargetOrPassive45)
{
    auto low = foe(enemy_kind), high = foe(enemy_kind), exempt = foe(exempt_kind), disguised = foe(enemy_kind);
    auto healless = foe(healless_kind);
    hold(*disguised, {disguised_target});
    for (unit_t* u : {low.get(), exempt.get(), disguised.get(), healless.get()})
        set_share(*u, 0.0);
    set_share(*high, 0.95);
    struct case_t {
        const char* name;
        unit_t* self;
        unit_t* other;
        std::int32_t stat;
        std::int32_t expected;
    };
    const case_t cases[] = {
        {"an empty stat always recovers", low.get(), low.get(), 10, 0},
        {"above the threshold", high.get(), high.get(), 10, 2},
        {"an unknown stat", low.get(), low.get(), 7, 2},
        {"an exempt other unit", low.get(), exempt.get(), 23, 2},
        {"a disguised other unit", low.get(), disguised.get(), 23, 2},
        {"passive 45 on a unit healing itself", healless.get(), low.get(), 10, 2},
        {"passive 45 on the other unit", low.get(), healless.get(), 23, 2},
        {"passive 45 on the healer of another", healless.get(), low.get(), 23, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::repair_worth_verdict(repair_check_row(c.stat), *c.self, *c.other), c.expected);
    }
    EXPECT_FALSE(has_generator(*high)) << "a refusal before the draw makes no generator";
}

TEST_F(effect_checks_test, EachKindFindsItsTest)
{
    for (const std::int32_t kind : {0, 1, 6, 36, 47, 85, 86, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(logic::evaluator_for_kind(kind), nullptr);
    }
    auto companion = foe(enemy_kind, units::valet_flag), target = foe(enemy_kind);
    hold(*target, {marked_target, droppable});
    hold(*hero, {droppable});
    set_share(*companion, 0.0);
    struct case_t {
        std::int32_t kind;
        info::skillinf_t row;
        std::int32_t expected;
    };
    const case_t cases[] = {
        {2, row_of(2), 1},              // a marked target for a companion
        {3, repair_check_row(10), 0},   // an empty HP is always worth recovering
        {4, row_of(4, droppable), 2},   // already held
        {5, row_of(5, droppable), 0},   // held, so curable
        {61, row_of(61), 2},            // nothing copyable
        {5, row_of(5, droppable_b), 2}, // not held
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.kind);
        const logic::evaluator_t evaluator = logic::evaluator_for_kind(c.kind);
        ASSERT_NE(evaluator, nullptr);
        EXPECT_EQ(evaluator(*companion, *target, c.row, 0), c.expected);
    }
    EXPECT_EQ(logic::evaluator_for_kind(4)(*companion, *target, row_of(4, droppable), 0),
              logic::condition_ai_check(*companion, *target, row_of(4, droppable), 0));
    EXPECT_EQ(logic::evaluator_for_kind(61)(*companion, *target, row_of(61), 0),
              logic::copy_ai_check(*companion, *target, row_of(61), 0));
    // The actions' own verdicts, asked with the deciding unit and the candidate.
    EXPECT_EQ(logic::evaluator_for_kind(7)(*companion, *target, row_of(7), 0),
              logic::warp_ai_verdict(*companion, *target));
    EXPECT_EQ(logic::evaluator_for_kind(9)(*companion, *hero, row_of(9), 0), logic::curse_ai_verdict(*hero, row_of(9)));
    EXPECT_EQ(logic::evaluator_for_kind(23)(*companion, *target, row_of(23), 0),
              logic::oust_ai_verdict(*companion, *target));
    EXPECT_EQ(logic::evaluator_for_kind(37)(*target, *hero, row_of(37), 0),
              logic::steal_ai_verdict(*target, *hero, row_of(37), 0));
    EXPECT_EQ(logic::evaluator_for_kind(62)(*target, *hero, row_of(62), 0),
              logic::take_ai_verdict(*target, *hero, row_of(62)));
}

} // namespace
