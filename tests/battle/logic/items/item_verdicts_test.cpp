// The per-target verdicts of the curse, appraise and unequip effects: the first tests, the
// chance drawn once per unit and action on the stream of the target's side, and the rates
// that need no draw.
#include "battle/logic/item_effects_fixture.h"
#include "battle/logic/items/appraisal.h"
#include "battle/logic/items/curses.h"
#include "battle/logic/items/item_verdicts.h"

#include <gtest/gtest.h>

namespace {

using namespace item_effects;

// A hit-test part and nothing else, for the verdict that no action asks yet.
struct cache_t final : logic::has_is_hit_t {
    bool is_hit(logic::fighter_t&) override { return false; }
};

class item_verdicts_test : public item_effects_fixture {};

TEST_F(item_verdicts_test, TheChanceIsDrawnOncePerUnitOnTheStreamOfItsSide)
{
    bag().items = {worn(weapon, player_kind, true)};
    auto& curse = action<logic::curse_t>(row(9, 0, 0.5f), hero);
    logic::fighter_t& player_record = record(hero);

    const std::uint32_t own_before = seed(22), other_before = seed(25);
    const std::int32_t first = logic::curse_verdict(curse, *curse.effect, player_record);
    const std::uint32_t own_after = seed(22);
    EXPECT_EQ(own_after, xorshift32_t::step(xorshift32_t::step(own_before))) << "a canonical real takes two draws";
    EXPECT_EQ(logic::curse_verdict(curse, *curse.effect, player_record), first);
    EXPECT_EQ(logic::curse_verdict(curse, *curse.effect, record(hero)), first) << "another record of the same unit";
    EXPECT_EQ(seed(22), own_after) << "asked again: no draw";

    logic::curse_verdict(curse, *curse.effect, record(companion));
    EXPECT_NE(seed(22), own_after) << "another unit of the player's side draws anew";
    logic::curse_verdict(curse, *curse.effect, record(enemy_unit));
    EXPECT_NE(seed(25), other_before) << "a hostile target draws from the other stream";
    EXPECT_EQ(curse.hit_cache.size(), 3u);

    SCOPED_TRACE("a fresh action of the same use decides again");
    auto& again = action<logic::curse_t>(row(9, 0, 0.5f), hero);
    logic::curse_verdict(again, *again.effect, player_record);
    EXPECT_NE(seed(22), own_after);
}

TEST_F(item_verdicts_test, RatesThatNeedNoDraw)
{
    bag().items = {worn(weapon, player_kind, true), plain(herb, hidden)};
    struct case_t {
        const char* name;
        float rate;
        std::int32_t verdict;
        bool marks_run_record;
    } cases[] = {
        {"no rate: a sure hit", no_rate, 0, false},
        {"rate 1", 1.0f, 0, true},
        {"rate above 1", 3.0f, 0, true},
        {"rate 0", 0.0f, 1, true},
        {"negative rate", -1.0f, 1, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto& curse = action<logic::curse_t>(row(9, 1, c.rate), hero);
        auto& appraise = action<logic::appraise_t>(row(36, 0, c.rate), hero);
        save_run_record();
        const std::uint32_t before = seed(22);
        EXPECT_EQ(logic::curse_verdict(curse, *curse.effect, record(hero)), c.verdict);
        EXPECT_EQ(logic::appraise_verdict(appraise, *appraise.effect, record(hero)), c.verdict);
        EXPECT_EQ(seed(22), before) << "nothing drawn";
        EXPECT_EQ(run_record_stale(), c.marks_run_record);
        EXPECT_EQ(curse.hit_cache.at(hero.get()), c.verdict);
        EXPECT_EQ(curse.is_hit(record(hero)), c.verdict == 0);
    }
}

TEST_F(item_verdicts_test, TargetsThatCannotBeChangedAnswerOneWithoutCaching)
{
    bag().items = {worn(weapon, player_kind, true), plain(herb, hidden)};
    const auto guard = foe(guard_kind), exempt = foe(item_exempt_kind);
    auto& fixing = action<logic::curse_t>(row(9, 1, no_rate), hero);
    auto& freeing = action<logic::curse_t>(row(9, 0, no_rate), hero);
    auto& appraise = action<logic::appraise_t>(row(36, 0, no_rate), hero);

    EXPECT_EQ(logic::curse_verdict(fixing, *fixing.effect, record(exempt)), 1);
    EXPECT_EQ(logic::appraise_verdict(appraise, *appraise.effect, record(exempt)), 1);
    EXPECT_EQ(logic::curse_verdict(fixing, *fixing.effect, record(guard)), 1) << "passive 107 guards against fixing";
    EXPECT_EQ(logic::curse_verdict(freeing, *freeing.effect, record(guard)), 0) << "but not against freeing";
    EXPECT_EQ(logic::appraise_verdict(appraise, *appraise.effect, record(guard)), 0);

    hero->set_hp(0.0, false, 30.0);
    EXPECT_EQ(logic::curse_verdict(freeing, *freeing.effect, record(hero)), 1);
    EXPECT_EQ(logic::appraise_verdict(appraise, *appraise.effect, record(hero)), 1);
    EXPECT_FALSE(fixing.hit_cache.contains(hero.get()));
    EXPECT_FALSE(freeing.hit_cache.contains(hero.get()));
    EXPECT_FALSE(appraise.hit_cache.contains(hero.get()));
    EXPECT_FALSE(fixing.hit_cache.contains(exempt.get()));
}

TEST_F(item_verdicts_test, ARateNeedsSomethingInTheBagToWorkOn)
{
    auto& curse = action<logic::curse_t>(row(9, 0, 1.0f), hero);
    auto& appraise = action<logic::appraise_t>(row(36, 0, 1.0f), hero);
    auto& sure_curse = action<logic::curse_t>(row(9, 0, no_rate), hero);
    auto& sure_appraise = action<logic::appraise_t>(row(36, 0, no_rate), hero);
    const auto ask = [&] {
        return std::pair{logic::curse_verdict(curse, *curse.effect, record(companion)),
                         logic::appraise_verdict(appraise, *appraise.effect, record(companion))};
    };

    bag().items = {worn(weapon, player_kind, false), worn(armour, 0, true), plain(herb, known), plain(scroll, 0)};
    EXPECT_EQ(ask(), (std::pair{1, 1})) << "nothing fixed and worn, nothing to appraise";
    EXPECT_EQ(logic::curse_verdict(sure_curse, *sure_curse.effect, record(companion)), 0) << "no rate: no bag test";
    EXPECT_EQ(logic::appraise_verdict(sure_appraise, *sure_appraise.effect, record(companion)), 0);

    bag().items = {worn(ring, valet_kind, true), plain(herb, hidden)};
    EXPECT_EQ(ask(), (std::pair{0, 0})) << "anybody's fixed item and any hidden item will do";
}

TEST_F(item_verdicts_test, WhatNeedsAppraisal)
{
    struct case_t {
        const char* name;
        data::item_t item;
        bool needs;
    } cases[] = {
        {"an empty id", plain(0, known, false), true},
        {"state 0 without info", plain(herb, 0, false), true},
        {"state 0 of a kind not known on sight", plain(herb, 0), true},
        {"state 0 of a kind known on sight", plain(scroll, 0), false},
        {"state 1", plain(scroll, hidden), true},
        {"state 2", plain(herb, known), false},
        {"state 3", plain(herb, hidden | known), false},
        {"a hidden equipment item", plain(weapon, hidden | data::item_t::equipment), true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::item_needs_appraisal(c.item), c.needs);
    }
}

TEST_F(item_verdicts_test, UnequipNeedsThePlayerWearingSomethingLoose)
{
    const auto ask = [&](std::int32_t slots, const std::shared_ptr<units::unit_t>& on) {
        cache_t cache;
        return logic::unequip_verdict(cache, row(70, slots, no_rate), record(on));
    };
    bag().items = {worn(weapon, player_kind, true), worn(ring, player_kind, false), worn(armour, valet_kind, false)};
    EXPECT_EQ(ask(0, hero), 1) << "no slot selected";
    EXPECT_EQ(ask(0b001, hero), 1) << "the weapon is fixed";
    EXPECT_EQ(ask(0b010, hero), 1) << "the player wears no armour; the companion's does not count";
    EXPECT_EQ(ask(0b100, hero), 0);
    EXPECT_EQ(ask(0b111, hero), 0) << "any selected slot will do";
    EXPECT_EQ(ask(0b111, companion), 1) << "only the player";

    hero->set_hp(0.0, false, 30.0);
    EXPECT_EQ(ask(0b100, hero), 0) << "the HP plays no part";

    cache_t cache;
    EXPECT_EQ(logic::unequip_verdict(cache, row(70, 0b100, 0.0f), record(hero)), 1);
    EXPECT_EQ(cache.hit_cache.at(hero.get()), 1);
}

} // namespace
