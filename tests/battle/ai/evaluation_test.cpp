// The candidate evaluation of a non-player unit, with a stand-in aiming stage that records the
// skills it is handed, on a floor of two rooms joined by a passage.
#include "battle/ai/candidates.h"
#include "battle/ai/weighted_pick.h"
#include "battle/btConfig/bt_config.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/walk_fixture.h"
#include "movement_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace halvex::battle::logic;
using halvex::info::skillinf_t;
using ids_t = std::vector<std::int32_t>;
using id_set_t = std::set<std::int32_t>;

constexpr std::int32_t none = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t plain_range = 0x22000001, other_range = 0x22000002;
// Skills of the ordinary group: three plain attacks, an attack of another range, a condition,
// two selectors, and an attack whose rows make passive 93 count it.
constexpr std::int32_t strike_a = 0x22000701, strike_b = 0x22000702, strike_c = 0x22000703, far_strike = 0x22000704,
                       curse = 0x22000705, selector = 0x22000706, second_selector = 0x22000707;

// Unit kinds by the skill lists they have (rates in percent).
constexpr std::int32_t three_sure = 600, plain_and_far = 601, two_sure = 602, strike_and_curse = 604, selecting = 605,
                       forced = 606, counted_by_none = 607, counted_thrice = 608, befriended_40 = 609,
                       befriended_130 = 610, befriended_0 = 611, two_sure_one_never = 612, three_halves = 613,
                       filtered = 614;
constexpr std::int32_t held_condition = 0x24000060;
// The reach veto: an attack dropped while an opponent stands in the unit's reach (its first
// skill, so its range is the reach), the hug skills that stand in for it (byte 84 bit 7, or
// byte 80 bit 6) and one outside the ordinary group.
constexpr std::int32_t near_range = 0x22100700;
constexpr std::int32_t wary_strike = 0x22000708, hug_strike = 0x22000709, reaching_hug = 0x2200070A,
                       loose_hug = 0x2200070B;
constexpr std::int32_t wary_hugging = 615, wary_reaching = 616, wary_alone = 617;
// The special kind has the far list too, and its kind record's special flag.
constexpr std::int32_t special_far = 618;
// A valet with an attack and a condition skill.
constexpr std::int32_t valet_striker = 0x20000110;

struct skill_rate_t {
    std::int32_t id;
    float rate;
};

record_builder master(std::int32_t kind, std::initializer_list<skill_rate_t> skills)
{
    record_builder r(128);
    r.i32(0, kind);
    std::size_t at = 8;
    for (const skill_rate_t& s : skills) {
        r.i32(at, s.id).i16(at + 4, 0).i16(at + 6, 99).f32(at + 8, s.rate);
        at += 12;
    }
    return r;
}

record_builder ranged_skill_row(std::int32_t id, std::int32_t kind, std::int32_t range = plain_range)
{
    return record_builder(88).i32(0, id).i32(12, range).i32(28, kind).u8(84, 0x20);
}

// Two rooms: the unit stands in room 1, the player three cells away in room 2 or beside it.
const std::vector<std::string> unit_and_player_rooms = {
    "##########", //
    "#1111#222#", //
    "#1111#222#", //
    "#1111.222#", //
    "#1111#222#", //
    "##########", //
};
constexpr units::cell_t unit_cell{3, 2}, beside{2, 2}, other_room{6, 2};

// The aiming stage of the tests: records every skill it is handed and answers by id (0 unless
// told), with the directions the evaluation gave it.
struct fake_aim_t {
    ids_t aimed;
    std::map<std::int32_t, std::int32_t> answers;
    std::vector<std::int32_t> directions;

    aim_stage_t stage()
    {
        return [this](evaluation_context_t& c, const skillinf_t& skill) {
            aimed.push_back(skill.id());
            directions = c.directions;
            const auto it = answers.find(skill.id());
            return it == answers.end() ? 0 : it->second;
        };
    }
    id_set_t aimed_set() const { return {aimed.begin(), aimed.end()}; }
};

bool same(const xorshift64_t& a, const xorshift64_t& b)
{
    return a.words[0] == b.words[0] && a.words[1] == b.words[1];
}

xorshift64_t state(std::uint32_t seed)
{
    xorshift64_t g;
    g.words[0] = seed * 0x9E3779B9u | 1u;
    g.words[1] = seed;
    return g;
}

class evaluation : public walk_fixture {
protected:
    void SetUp() override
    {
        using namespace units;
        walk_fixture::SetUp();
        const auto kind = [](std::int32_t id) { return kind_row(id, 1, 100); };
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1),
                     kind(three_sure),
                     kind(plain_and_far),
                     kind(two_sure),
                     kind(strike_and_curse),
                     kind(selecting).u8(75, halvex::info::unitinf_t::selector_bit),
                     kind(forced),
                     kind(counted_by_none),
                     kind(counted_thrice),
                     kind(befriended_40),
                     kind(befriended_130),
                     kind(befriended_0),
                     kind(two_sure_one_never),
                     kind(three_halves),
                     kind(filtered),
                     kind(wary_hugging),
                     kind(wary_reaching),
                     kind(wary_alone),
                     kind(special_far).u8(75, halvex::info::unitinf_t::special_bit),
                     kind_row(valet_striker, 0, 40)});
        write_table("btMaster", 128,
                    {master(three_sure, {{strike_a, 100}, {strike_b, 100}, {strike_c, 100}}),
                     master(plain_and_far, {{strike_a, 100}, {far_strike, 100}}),
                     master(special_far, {{strike_a, 100}, {far_strike, 100}}),
                     master(valet_striker, {{strike_a, 100}, {curse, 100}}),
                     master(two_sure, {{strike_a, 100}, {strike_b, 100}}),
                     master(strike_and_curse, {{strike_a, 100}, {curse, 100}}),
                     master(selecting, {{selector, 100}, {second_selector, 100}, {strike_a, 100}}),
                     master(forced, {{strike_a, 0}}), master(counted_by_none, {{strike_a, 40}}),
                     master(counted_thrice, {{strike_a, 40}}), master(befriended_40, {{strike_a, 40}}),
                     master(befriended_130, {{strike_a, 130}}), master(befriended_0, {{strike_a, 0}}),
                     master(two_sure_one_never, {{strike_a, 100}, {strike_b, 100}, {strike_c, 0}}),
                     master(three_halves, {{strike_a, 50}, {strike_b, 50}, {strike_c, 50}}),
                     master(filtered, {{strike_a, 100}, {strike_b, 100}, {strike_c, 100}}),
                     // Rate 0: a fallback that were rolled would never win.
                     master(wary_hugging, {{wary_strike, 100}, {hug_strike, 0}}),
                     master(wary_reaching, {{wary_strike, 100}, {reaching_hug, 0}}),
                     master(wary_alone, {{wary_strike, 100}, {loose_hug, 0}})});
        write_table("btPassive", 48,
                    {passive(forced, 98, strike_a, 1.0f), passive(counted_by_none, 93, 0).i32(20, none).i32(24, none),
                     passive(counted_thrice, 93, 0).i32(20, 3).i32(24, none),
                     // Strike B goes below half HP; strike C is barred while the condition is missing.
                     passive(filtered, 117, strike_b, 0.5f, 1.0f),
                     passive(filtered, 87, held_condition).i32(20, strike_c).i32(24, 0).i32(28, 0)});
        write_table("btCondition", 54, {record_builder(54).i32(0, held_condition)});
        write_table("btSkill", 88,
                    {ranged_skill_row(strike_a, 2), ranged_skill_row(strike_b, 2), ranged_skill_row(strike_c, 2),
                     ranged_skill_row(far_strike, 2, other_range), ranged_skill_row(curse, 4),
                     ranged_skill_row(selector, 40)
                         .i32(32, strike_b)
                         .i32(36, 0)
                         .i32(40, strike_c)
                         .i32(44, none)
                         .f32(52, 1.0f)
                         .f32(60, std::nanf("")),
                     ranged_skill_row(second_selector, 40).i32(32, curse),
                     ranged_skill_row(wary_strike, 2, near_range).u8(80, 0x10),
                     ranged_skill_row(hug_strike, 2).u8(84, 0xA0), ranged_skill_row(reaching_hug, 2).u8(80, 0x40),
                     ranged_skill_row(loose_hug, 2).u8(84, 0x80)});
        write_data("btRange", moves::burst_range({near_range}));
        unload_range_table();
        // The least margin within which a unit's skills count as reaching (btConfig 175).
        write_base_config({{175, 3}});
        bt_config_unload();
        draw_floor(unit_and_player_rooms);
    }
    void TearDown() override
    {
        unload_range_table();
        walk_fixture::TearDown();
    }

    std::shared_ptr<units::unit_t> actor(std::int32_t kind_id, bool befriended = false)
    {
        auto u = place(enemy(kind_id, 1, befriended ? 0x0300 : 0x0100, battle.get()), unit_cell);
        u->dir = 2;
        seed_generators(*u, 1);
        return u;
    }
    static void seed_generators(units::unit_t& u, std::uint32_t seed)
    {
        ai_t& a = *ai_of(u);
        a.random_c = state(seed);
        a.random_d = state(seed + 100);
    }
    static ai_t& ai(units::unit_t& u) { return *ai_of(u); }

    std::int32_t evaluate(fake_aim_t& aim, units::unit_t& u, units::unit_t& player, bool blind = false,
                          std::int32_t minimum = 2)
    {
        warpable_t placement;
        std::shared_ptr<halvex::battle::act::action_t> player_action;
        return evaluate_candidates_with(aim.stage(), orders, player_action, u, player, placement,
                                        {.blind = blind, .minimum = minimum});
    }
};

TEST_F(evaluation, TheReachGateHoldsBackOnlyUnitsWithSkillsBeyondThePlainRange)
{
    auto player = player_at(other_room); // within the approach margin, out of sight
    {
        SCOPED_TRACE("every skill of the plain range");
        auto u = actor(three_sure);
        fake_aim_t aim;
        EXPECT_EQ(evaluate(aim, *u, *player), 0);
        EXPECT_EQ(aim.aimed_set(), (id_set_t{strike_a, strike_b, strike_c}));
    }
    {
        SCOPED_TRACE("one skill of another range");
        auto u = actor(plain_and_far);
        fake_aim_t aim;
        EXPECT_EQ(evaluate(aim, *u, *player), 0);
        EXPECT_TRUE(aim.aimed.empty()) << "nothing in sight: no skill is tried";
    }
    {
        SCOPED_TRACE("a special kind");
        auto u = actor(special_far);
        fake_aim_t aim;
        evaluate(aim, *u, *player);
        EXPECT_EQ(aim.aimed_set(), (id_set_t{strike_a, far_strike})) << "its kind's flag lifts the gate";
    }
    {
        SCOPED_TRACE("the player in sight");
        auto u = actor(plain_and_far);
        player->set_area({beside.x, beside.z, beside.x + 1, beside.z + 1});
        fake_aim_t aim;
        evaluate(aim, *u, *player);
        EXPECT_EQ(aim.aimed_set(), (id_set_t{strike_a, far_strike}));
    }
}

TEST_F(evaluation, TheLastSkillGoesOnlyWhileEnoughCandidatesRemain)
{
    auto player = player_at(beside);
    const struct {
        const char* name;
        std::int32_t kind;
        std::int32_t minimum;
        id_set_t aimed;
    } cases[] = {
        {"three candidates, minimum 3: the last skill goes", three_sure, 3, {strike_b, strike_c}},
        {"two candidates, minimum 3: it stays", two_sure, 3, {strike_a, strike_b}},
        {"minimum 2 keeps the zero rate, so three remain and the last skill goes", two_sure_one_never, 2, {strike_b}},
        {"minimum 3 drops the zero rate, so two remain and the last skill stays",
         two_sure_one_never,
         3,
         {strike_a, strike_b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto u = actor(c.kind);
        ai(*u).last_skill = strike_a;
        fake_aim_t aim;
        evaluate(aim, *u, *player, false, c.minimum);
        EXPECT_EQ(aim.aimed_set(), c.aimed);
        battle->units.erase(u->id);
    }
}

TEST_F(evaluation, BefriendedUnitsRollUncertainRatesThroughTheWeightedPick)
{
    auto player = player_at(beside);
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        auto u = actor(befriended_40, true);
        seed_generators(*u, seed);
        const xorshift64_t use = ai(*u).random_d;
        fake_aim_t aim;
        aim.answers[strike_a] = 5;
        const std::int32_t result = evaluate(aim, *u, *player);
        ASSERT_NE(ai(*u).streak_memory, nullptr) << "the first weighted roll makes the memory";

        streak_memory_t fresh;
        xorshift64_t g = use;
        std::vector<outcome_weight_t> pairs{{0.4, 1}, {0.6, 0}};
        EXPECT_EQ(result != 0, weighted_pick(fresh, g, pairs, 0) == 1);
        battle->units.erase(u->id);
    }
    const struct {
        std::int32_t kind;
        bool used;
    } plain[] = {{befriended_130, true}, {befriended_0, false}};
    for (const auto& c : plain) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        auto u = actor(c.kind, true);
        fake_aim_t aim;
        aim.answers[strike_a] = 5;
        EXPECT_EQ(evaluate(aim, *u, *player) != 0, c.used);
        EXPECT_EQ(ai(*u).streak_memory, nullptr) << "a sure or hopeless roll is a plain chance";
        battle->units.erase(u->id);
    }
}

TEST_F(evaluation, Passive98ForcesItsSkillOnlyOnTheFirstTurn)
{
    auto player = player_at(beside);
    for (const std::int32_t turn : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        battle->turns.en = turn;
        auto u = actor(forced);
        fake_aim_t aim;
        evaluate(aim, *u, *player);
        EXPECT_EQ(aim.aimed, turn == 1 ? ids_t{strike_a} : ids_t{}) << "its own rate is 0";
        battle->units.erase(u->id);
    }
}

TEST_F(evaluation, ABlindUnitKeepsToItsFacingAndItsAttacks)
{
    auto player = player_at(beside);
    auto u = actor(strike_and_curse);
    u->dir = 5;
    fake_aim_t aim;
    evaluate(aim, *u, *player, true);
    EXPECT_EQ(aim.aimed, ids_t{strike_a});
    EXPECT_EQ(aim.directions, ids_t{5});

    fake_aim_t seeing;
    evaluate(seeing, *u, *player);
    EXPECT_EQ(seeing.aimed_set(), (id_set_t{strike_a, curse}));
    EXPECT_EQ((id_set_t{seeing.directions.begin(), seeing.directions.end()}), (id_set_t{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(evaluation, OnlyTheFirstSelectorExpands)
{
    auto player = player_at(beside);
    auto u = actor(selecting);
    fake_aim_t aim;
    evaluate(aim, *u, *player);
    EXPECT_EQ(aim.aimed_set(), (id_set_t{second_selector, strike_a, strike_b, strike_c}))
        << "the second selector is rolled and aimed as itself";

    candidates_t list{make_candidate({strike_a, 1, 2, 80.0f}, 0), make_candidate({selector, 3, 4, 80.0f}, 0),
                      make_candidate({second_selector, 5, 6, 80.0f}, 0)};
    ASSERT_TRUE(expand_first_selector(list));
    ASSERT_EQ(list.size(), 4u);
    const struct {
        std::int32_t id;
        float rate;
    } expected[] = {{strike_a, 80.0f}, {second_selector, 80.0f}, {strike_b, 80.0f}, {strike_c, 80.0f}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id(), expected[i].id) << "place " << i;
        EXPECT_EQ(list[i].entry.rate, expected[i].rate) << "weight 1.0, and a NaN weight leaves the rate";
    }
    EXPECT_EQ(list[2].entry.lowest, 3) << "an alternative keeps the selector entry's values";
    EXPECT_EQ(list[2].flag, 1);
    EXPECT_NE(list[2].skill, nullptr);
}

TEST_F(evaluation, ACandidateWhoseAimingFailsIsDroppedAndTheNextIsTried)
{
    auto player = player_at(beside);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        auto u = actor(three_sure);
        seed_generators(*u, seed);
        fake_aim_t aim;
        aim.answers = {{strike_a, 7}, {strike_b, 7}, {strike_c, 7}};
        // The first candidate the loop reaches fails its aiming.
        auto stage = aim.stage();
        bool first = true;
        const aim_stage_t failing_first = [&](evaluation_context_t& c, const skillinf_t& s) {
            const std::int32_t r = stage(c, s);
            if (first) {
                first = false;
                return 0;
            }
            return r;
        };
        warpable_t placement;
        std::shared_ptr<halvex::battle::act::action_t> action;
        EXPECT_EQ(evaluate_candidates_with(failing_first, orders, action, *u, *player, placement, {}), 7);
        ASSERT_EQ(aim.aimed.size(), 2u);
        EXPECT_NE(aim.aimed[0], aim.aimed[1]);
        battle->units.erase(u->id);
    }
}

TEST_F(evaluation, TheGeneratorsAdvanceOneStepAfterAnActionAndNoneWithout)
{
    auto player = player_at(beside);
    auto u = actor(three_halves);
    const xorshift64_t order = ai(*u).random_c, use = ai(*u).random_d;

    fake_aim_t idle;
    EXPECT_EQ(evaluate(idle, *u, *player), 0);
    EXPECT_TRUE(same(ai(*u).random_c, order));
    EXPECT_TRUE(same(ai(*u).random_d, use));
    fake_aim_t again;
    evaluate(again, *u, *player);
    EXPECT_EQ(again.aimed, idle.aimed) << "the same state repeats the same rolls and order";

    // Some seed lets a candidate through; its action advances each generator one step.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        seed_generators(*u, seed);
        const xorshift64_t c = ai(*u).random_c, d = ai(*u).random_d;
        fake_aim_t acting;
        acting.answers = {{strike_a, 3}, {strike_b, 3}, {strike_c, 3}};
        if (evaluate(acting, *u, *player) == 0) continue;
        xorshift64_t c1 = c, d1 = d;
        c1.discard(1);
        d1.discard(1);
        EXPECT_TRUE(same(ai(*u).random_c, c1));
        EXPECT_TRUE(same(ai(*u).random_d, d1));
        return;
    }
    ADD_FAILURE() << "no seed of twenty let a skill of rate 50 through";
}

// A passive-93 count of none raises nothing: read as unsigned it would be 2^31 and every roll
// would pass.
TEST_F(evaluation, APassive93CountOfNoneRaisesNothing)
{
    auto player = player_at(beside);
    const struct {
        std::int32_t kind;
        bool used;
    } cases[] = {{counted_by_none, false}, {counted_thrice, true}};
    for (const auto& c : cases)
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", seed " << seed);
            auto u = actor(c.kind);
            seed_generators(*u, seed);
            fake_aim_t aim;
            aim.answers[strike_a] = 1;
            EXPECT_EQ(evaluate(aim, *u, *player) != 0, c.used) << "rate 40 % counted 0 or 3 times";
            battle->units.erase(u->id);
        }
}

TEST_F(evaluation, PassivesRemoveOrBarCandidates)
{
    auto u = actor(filtered);
    const auto ids = [&] {
        candidates_t list;
        for (const auto& e : u->skill_list().entries)
            list.push_back(make_candidate(e, 1));
        filter_candidates_by_passives(*u, list);
        id_set_t out;
        for (const auto& c : list)
            out.insert(c.id());
        return out;
    };
    EXPECT_EQ(ids(), (id_set_t{strike_a, strike_b, strike_c})) << "full HP, nothing barred";
    EXPECT_TRUE(ai(*u).barring_active);
    ai(*u).barred_skills = {strike_c};
    EXPECT_EQ(ids(), (id_set_t{strike_a, strike_b})) << "the barred skill goes while the condition is missing";
    u->set_hp(40.0, false, 100.0);
    EXPECT_EQ(ids(), (id_set_t{strike_a})) << "below half HP strike B goes";
}

TEST_F(evaluation, SubstitutionSwapsOrRemovesSkills)
{
    auto u = actor(three_sure);
    candidates_t list{make_candidate({strike_a, 0, 0, 10.0f}, 0), make_candidate({strike_b, 0, 0, 10.0f}, 1)};
    std::vector<substituted_entry_t> added;
    const substitute_skills substitute{std::nullopt, battle.get(), list, added};
    const auto record = [](float mode, std::int32_t old_id, std::int32_t new_id) {
        halvex::info::passiveinf_t p{};
        p.set<std::int32_t>(12, 123);
        p.set<std::int32_t>(16, three_sure);
        p.set<std::int32_t>(20, old_id);
        p.set<std::int32_t>(24, new_id);
        p.set<std::int32_t>(28, (7 << 16) | 5);
        p.set<float>(32, 55.0f);
        p.set<float>(36, mode);
        return p;
    };

    EXPECT_FALSE(substitute(record(0.0f, strike_a, curse)));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id(), strike_b);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].entry.skill_id, curse);
    EXPECT_EQ(added[0].entry.lowest, 5);
    EXPECT_EQ(added[0].entry.bound, 7);
    EXPECT_EQ(added[0].entry.rate, 55.0f);
    EXPECT_EQ(added[0].flag, 0) << "the replaced candidate's flag was clear";

    substitute(record(0.0f, none, strike_c));
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].flag, 1) << "nothing replaced";

    substitute(record(1.0f, strike_b, none));
    EXPECT_EQ(list.size(), 1u) << "no rule record: mode 1 never holds";
    substitute(record(3.0f, strike_b, none));
    EXPECT_EQ(list.size(), 1u) << "a standing unit of the kind: mode 3 does not hold";
    substitute(record(2.0f, strike_b, none));
    EXPECT_TRUE(list.empty()) << "mode 2 holds and the old skill goes";
}

TEST(evaluation_helpers, TheSwapPartitionSwapsFromBothEnds)
{
    std::vector<int> v{-1, 1, -2, 2, -3};
    const auto split = swap_partition(v.begin(), v.end(), [](int x) { return x > 0; });
    EXPECT_EQ(v, (std::vector<int>{2, 1, -2, -1, -3})) << "not the stable order 1, 2, -1, -2, -3";
    EXPECT_EQ(split - v.begin(), 2);

    std::vector<std::uint32_t> sorted{1, 5, 0x80000000u, 0xFFFFFFFFu};
    EXPECT_TRUE(sorted_contains(sorted, 0x80000000u));
    EXPECT_TRUE(sorted_contains(sorted, 0xFFFFFFFFu));
    EXPECT_FALSE(sorted_contains(sorted, 4));
    EXPECT_FALSE(sorted_contains({}, 4));
}

TEST_F(evaluation, TheNearestPreferredTargetOrdersByTestThenDirectionThenDistance)
{
    auto near_west = foe(units::enemy_kind, {2, 2});
    auto far_east = foe(units::enemy_kind, {6, 2});
    auto near_east = foe(units::enemy_kind, {4, 2});
    const area_t from{3, 2, 4, 3};
    const std::array<float, 2> centre{3.0f, 2.0f}; // cell centres lie on the cell's own coordinates
    const std::vector<std::shared_ptr<units::unit_t>> all{near_west, far_east, near_east};
    const auto anyone = [](const units::unit_t&) { return true; };

    EXPECT_EQ(nearest_preferred_target(all, anyone, centre, 2, from), near_east) << "east, nearest";
    EXPECT_EQ(nearest_preferred_target(all, anyone, centre, 6, from), near_west) << "west";
    EXPECT_EQ(nearest_preferred_target(all, anyone, centre, 0, from), near_west) << "nobody north: nearest, first";
    const auto only_far = [&](const units::unit_t& u) { return &u == far_east.get(); };
    EXPECT_EQ(nearest_preferred_target(all, only_far, centre, 6, from), far_east) << "the test comes first";
    EXPECT_EQ(nearest_preferred_target({}, anyone, centre, 2, from), nullptr);
}

TEST_F(evaluation, AnAttackDroppedNearAnOpponentGivesWayToTheHugFallbackWithoutARoll)
{
    const struct {
        const char* name;
        std::int32_t kind;
        units::cell_t player;
        bool blind;
        ids_t aimed;
    } cases[] = {
        {"the player beside: the hug skill of byte 84 bit 7 stands in", wary_hugging, beside, false, {hug_strike}},
        {"the one of byte 80 bit 6 as well", wary_reaching, beside, false, {reaching_hug}},
        {"the player in sight, out of reach: the attack is aimed", wary_hugging, {1, 2}, false, {wary_strike}},
        {"a blind unit is not held back", wary_hugging, beside, true, {wary_strike}},
        {"no hug skill of the ordinary group: nothing is aimed", wary_alone, beside, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = player_at(c.player);
        auto u = actor(c.kind);
        fake_aim_t aim;
        aim.answers = {{wary_strike, 4}, {hug_strike, 5}, {reaching_hug, 6}, {loose_hug, 7}};
        const std::int32_t result = evaluate(aim, *u, *player, c.blind);
        EXPECT_EQ(aim.aimed, c.aimed);
        EXPECT_EQ(result, c.aimed.empty() ? 0 : aim.answers.at(c.aimed.front()));
        battle->units.erase(u->id);
        battle->units.erase(player->id);
    }
}

} // namespace

TEST_F(evaluation, AValetJoinedToThePlayerLeavesItsAttacksToThePlayer)
{
    auto player = player_at(other_room);
    auto v = valet_at(unit_cell, 2, valet_striker);
    v->set_hp(40.0, false, 40.0);
    battle->party().add_to_chain(v);
    seed_generators(*v, 1);
    foe(units::enemy_kind, beside); // the foe beside it opens the gate
    {
        SCOPED_TRACE("the player alone");
        fake_aim_t aim;
        evaluate(aim, *v, *player);
        EXPECT_EQ(aim.aimed_set(), (id_set_t{strike_a, curse}));
    }
    {
        SCOPED_TRACE("the valet joined to the player");
        player->set_area({4, 2, 5, 3});
        fake_aim_t aim;
        evaluate(aim, *v, *player);
        EXPECT_EQ(aim.aimed_set(), id_set_t{curse});
    }
}
