// Target choice and the plan finders of the aiming stage, on the hall.
#include "battle/ai/target_pickers.h"
#include "battle/logic/core/unit_sides.h"
#include "picker_fixture.h"
#include "testing/hvdl_json.h"

#include <set>
#include <string>

namespace {

using namespace halvex::battle::logic;
using namespace pickers;
using units_t = std::vector<unit_ptr>;

constexpr std::int32_t connected_range = 0x22100013;

class target_pickers : public picker_fixture {
protected:
    xorshift64_t& target_rng(const unit_ptr& u) { return halvex::battle::logic::ai_of(*u)->random_b; }
    static bool same(const xorshift64_t& a, const xorshift64_t& b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1];
    }
    // The member a fresh draw of the generator picks, and the generator one step on.
    static unit_ptr drawn(xorshift64_t copy, const units_t& list) { return list[copy() % list.size()]; }
    static std::vector<std::int32_t> directions(const direction_plans_t& plans)
    {
        std::vector<std::int32_t> out;
        for (const auto& p : plans)
            out.push_back(p.direction);
        return out;
    }
    static unit_ptr chosen(const choice_map_t& choices, std::int32_t direction)
    {
        const auto it = choices.find(direction);
        return it == choices.end() ? nullptr : it->second.lock();
    }
};

TEST_F(target_pickers, OtherFamiliesComeFirstAndRandomChoicesStepTheTargetGenerator)
{
    auto actor = npc(kind_301, {8, 4});
    auto kin_a = npc(kind_105, {9, 4}), kin_b = npc(kind_107, {10, 4});
    auto stranger_a = npc(kind_210, {11, 4}), stranger_b = npc(kind_210, {12, 4});
    auto s = skill();
    auto& cand = candidate(actor, s);
    const target_picker_t picker(cand, nullptr, nullptr);
    xorshift64_t& rng = target_rng(actor);
    const xorshift64_t start = rng;

    EXPECT_EQ(picker.pick_target({}), nullptr);
    EXPECT_EQ(picker.pick_target({kin_a}), kin_a);
    EXPECT_EQ(picker.pick_target({kin_a, stranger_a}), stranger_a) << "ids 301 and 105 are one family";
    EXPECT_TRUE(same(rng, start)) << "a single stranger takes no draw";

    const struct {
        const char* name;
        units_t list;
        units_t drawn_from;
        bool blind;
    } cases[] = {
        {"several strangers", {kin_a, stranger_a, kin_b, stranger_b}, {stranger_a, stranger_b}, false},
        {"kin alone", {kin_a, kin_b}, {kin_a, kin_b}, false},
        {"a blind actor ignores families", {kin_a, stranger_a}, {kin_a, stranger_a}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cand.sight = {0, c.blind};
        const xorshift64_t before = rng;
        xorshift64_t after = before;
        after();
        EXPECT_EQ(picker.pick_target(c.list), drawn(before, c.drawn_from));
        EXPECT_TRUE(same(rng, after)) << "one xorshift step per random choice";
    }
}

TEST_F(target_pickers, PreferenceTakesTheNearestUnitForValetsAndConnectedRanges)
{
    write_data("btRange",
               hvdl_json::from_json("{\"" + std::to_string(connected_range) + "\": {\"1\": [256, [0, -1]]}}"));
    halvex::battle::logic::unload_range_table();
    auto valet_actor = party_valet({8, 4});
    auto enemy_actor = npc(enemy_kind, {8, 6});
    auto a = npc(kind_105, {9, 4}), b = npc(kind_105, {10, 4});
    unit_ptr nearest;
    const nearest_pick_t pick_nearest = [&](const units_t&) { return nearest; };
    auto plain = skill(), connected = skill();
    connected.set<std::int32_t>(12, connected_range);

    const struct {
        const char* name;
        unit_ptr actor;
        const halvex::info::skillinf_t* skill;
        unit_ptr nearest;
        bool prefer;
        bool uses_nearest;
    } cases[] = {
        {"a valet prefers the nearest", valet_actor, &plain, b, true, true},
        {"not when the nearest is the actor itself", valet_actor, &plain, valet_actor, true, false},
        {"not without the preference", valet_actor, &plain, b, false, false},
        {"an enemy's plain range draws", enemy_actor, &plain, b, true, false},
        {"an enemy's connected range prefers the nearest", enemy_actor, &connected, b, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nearest = c.nearest;
        const target_picker_t picker(candidate(c.actor, *c.skill), nullptr, pick_nearest);
        const xorshift64_t before = target_rng(c.actor);
        const unit_ptr got = picker.choose_among({a, b}, c.prefer);
        if (c.uses_nearest) {
            EXPECT_EQ(got, c.nearest);
            EXPECT_TRUE(same(target_rng(c.actor), before));
        } else {
            EXPECT_EQ(got, drawn(before, {a, b}));
            EXPECT_FALSE(same(target_rng(c.actor), before));
        }
    }
}

// The actor at (8, 4) and four plans: north the player and an enemy, east three valets and an
// enemy, south two befriended units and the actor, west the actor alone.
class plan_finders : public target_pickers {
protected:
    void SetUp() override
    {
        target_pickers::SetUp();
        player = player_at({5, 4});
        actor = npc(enemy_kind, {8, 4});
        enemy_a = npc(enemy_kind, {8, 2});
        enemy_b = npc(enemy_kind, {12, 4});
        near_a = party_valet({9, 5});
        far = party_valet({11, 4});
        near_b = party_valet({7, 3});
        friend_a = npc(enemy_kind, {8, 6}, true);
        friend_b = npc(enemy_kind, {9, 7}, true);
        plans = {{0, 0, {player, enemy_a}},
                 {2, 0, {near_a, far, near_b, enemy_b}},
                 {4, 0, {friend_a, friend_b, actor}},
                 {6, 0, {actor}}};
        choices = {{7, actor}};
    }
    target_picker_t picker(row_effective_t effective = nullptr)
    {
        return target_picker_t(candidate(actor, skill_), std::move(effective), nullptr);
    }

    halvex::info::skillinf_t skill_ = skill();
    unit_ptr player, actor, enemy_a, enemy_b, near_a, far, near_b, friend_a, friend_b;
    direction_plans_t plans;
    choice_map_t choices;
};

TEST_F(plan_finders, EachFinderKeepsThePlansOfItsKindOfTarget)
{
    const auto p = picker();
    using found_t = std::vector<std::int32_t>;
    EXPECT_EQ(directions(p.plans_hitting_player(plans, choices)), found_t{0});
    EXPECT_EQ(choices.size(), 1u) << "the map holds the kept plans only";
    EXPECT_EQ(chosen(choices, 0), player);

    EXPECT_EQ(directions(p.plans_hitting_befriended(plans, choices)), found_t{4});
    EXPECT_EQ(chosen(choices, 4), friend_a) << "the first befriended target";

    const auto kept = p.plans_hitting_allies(plans, choices);
    EXPECT_EQ(directions(kept), found_t{2});
    ASSERT_EQ(kept[0].targets.size(), 4u) << "a kept plan keeps its whole target list";
    const unit_ptr ally = chosen(choices, 2);
    EXPECT_TRUE(ally == near_a || ally == near_b) << "the valet two cells off does not compete";

    EXPECT_EQ(directions(p.plans_hitting_enemies(plans, choices)), (found_t{0, 2, 4, 6})) << "the actor counts too";
    EXPECT_EQ(chosen(choices, 0), enemy_a);
    EXPECT_EQ(chosen(choices, 6), actor);
    EXPECT_EQ(directions(p.plans_hitting_others(plans, choices)), (found_t{0, 2, 4})) << "never the actor alone";
}

TEST_F(plan_finders, ExcludedUnitsAndTheEffectCheckNarrowTheFinders)
{
    auto p = picker([&](const unit_ptr& target, const halvex::info::skillinf_t&) { return target != enemy_a; });
    p.exclusions.add(enemy_b);
    EXPECT_EQ(directions(p.plans_hitting_enemies(plans, choices)), (std::vector<std::int32_t>{0, 4, 6}))
        << "the check is off; east's only enemy is excluded";
    EXPECT_EQ(p.pick_target_except({enemy_a, enemy_b}, p.exclusions), enemy_a);
    EXPECT_EQ(p.unless_excluded(enemy_b), nullptr);

    p.effect_check = true;
    EXPECT_EQ(directions(p.plans_hitting_enemies(plans, choices)), (std::vector<std::int32_t>{4, 6}))
        << "north's enemy has no effect";
    EXPECT_EQ(directions(p.plans_hitting_player(plans, choices)), (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(p.plans_hitting(plans, enemy_a, choices).empty());
    EXPECT_TRUE(choices.empty());
}

TEST_F(plan_finders, FindersFindNothingWithoutTheirTarget)
{
    const auto p = picker();
    for (const auto& valet : {near_a, far, near_b})
        valet->set_hp(0.0, false, 40.0);
    EXPECT_TRUE(p.plans_hitting_allies(plans, choices).empty()) << "no living party member";
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(p.plans_hitting_linked(plans, choices).empty()) << "no hug";
    battle->player_cache.reset();
    battle->units.erase(player->id);
    player.reset();
    EXPECT_TRUE(p.plans_hitting_player(plans, choices).empty());
}

TEST_F(plan_finders, LinkedPlansFollowTheHugFromEitherEnd)
{
    const auto p = picker();
    auto carried = halvex::battle::unit::make_hug(enemy_a, actor);
    EXPECT_EQ(directions(p.plans_hitting_linked(plans, choices)), std::vector<std::int32_t>{0});
    EXPECT_EQ(chosen(choices, 0), enemy_a);
    halvex::battle::unit::end_hug(*actor);
    auto carrying = halvex::battle::unit::make_hug(actor, enemy_b);
    EXPECT_EQ(directions(p.plans_hitting_linked(plans, choices)), std::vector<std::int32_t>{2});
    EXPECT_EQ(chosen(choices, 2), enemy_b);
}

} // namespace
