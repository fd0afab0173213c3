// The aiming of an accepted candidate skill on the hall: the plans per direction and the units
// struck out of them, the filters, the finders and the narrowing, and the action through the
// real executor with its turn, its remembered skill and its follow-up chain.
#include "battle/act/action.h"
#include "battle/ai/aiming.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/targeting/range_table.h"
#include "battle/logic/targeting/target_query.h"
#include "picker_fixture.h"
#include "testing/hvdl_json.h"

#include <optional>
#include <string>

namespace {

using namespace halvex::battle::logic;
using namespace pickers;
namespace act = halvex::battle::act;
using halvex::info::skillinf_t;

// Ranges: the cell ahead; two cells ahead; the ring around the user and the square with its own
// cell, both the same in every direction.
constexpr std::int32_t ahead = 0x22100101, line2 = 0x22100102, ring = 0x22100103, square = 0x22100104;
constexpr std::int32_t no_area = 0, whole = target_id::whole_floor;
// Side bytes: bit 5 the other side (the ordinary group), bit 4 alone the own side, both any side.
constexpr std::uint8_t other_side = 0x20, own_side = 0x10, any_side = 0x30;

constexpr std::int32_t one_hit = 0x22000701, area_hit = 0x22000702, wide = 0x22000703, hug_skill = 0x22000704,
                       spare_user = 0x22000705, user_too = 0x22000706, kept_empty = 0x22000707,
                       not_kept_empty = 0x22000708, kin_hit = 0x22000709, kin_unremembered = 0x2200070A,
                       kin_hug = 0x2200070B, far_seen = 0x2200070C, kin_not_player = 0x2200070D;
constexpr std::int32_t chain_a = 0x22000710, chain_b = 0x22000711, chain_c = 0x22000712, loop_d = 0x22000713,
                       loop_e = 0x22000714, self_blast = 0x22000715, self_only = 0x22000716,
                       lone_self_only = 0x22000717;
constexpr std::int32_t sub_row = 0x800000, repair = 3, follow_up = 50;

record_builder aim_row(std::int32_t id, std::int32_t range, std::int32_t area, std::uint8_t side,
                       std::int32_t kind = repair)
{
    return record_builder(88)
        .i32(0, id)
        .i32(8, skillinf_t::shows_own_id)
        .i32(12, range)
        .i32(16, area)
        .i32(28, kind)
        .u8(84, side);
}
// The sub-effect row that chains `id` to `next`.
record_builder chain_row(std::int32_t id, std::int32_t next)
{
    return record_builder(88).i32(0, id | sub_row).i32(28, follow_up).i32(32, next);
}

std::string range_document()
{
    const auto key = [](std::int32_t id) { return "\"" + std::to_string(id) + "\""; };
    return "{" + key(ahead) + ": {\"1\": [0, [0, -1], [1, -1]]}, " +                                //
           key(line2) + ": {\"1\": [0, [0, -1, 0, -2], [1, -1, 2, -2]]}, " +                        //
           key(ring) + ": {\"1\": [0, [-1, -1, 0, -1, 1, -1, -1, 0, 1, 0, -1, 1, 0, 1, 1, 1]]}, " + //
           key(square) + ": {\"1\": [0, [-1, -1, 0, -1, 1, -1, -1, 0, 0, 0, 1, 0, -1, 1, 0, 1, 1, 1]]}}";
}

class aiming : public picker_fixture {
protected:
    void SetUp() override
    {
        picker_fixture::SetUp();
        write_data("btRange", hvdl_json::from_json(range_document()));
        unload_range_table();
        // In id order, as the table is kept.
        write_table(
            "btSkill", 88,
            {aim_row(strike, square, whole, any_side), aim_row(one_hit, line2, no_area, other_side),
             aim_row(area_hit, line2, whole, other_side), aim_row(wide, ring, no_area, other_side),
             aim_row(hug_skill, ahead, no_area, other_side).u8(80, 0x40),
             aim_row(spare_user, square, whole, any_side).u8(81, 0x80), aim_row(user_too, square, whole, any_side),
             aim_row(kept_empty, ahead, no_area, own_side).u8(87, 0x40),
             aim_row(not_kept_empty, ahead, no_area, own_side), aim_row(kin_hit, ahead, no_area, own_side),
             aim_row(kin_unremembered, ahead, no_area, own_side).u8(76, 0x01),
             aim_row(kin_hug, ahead, no_area, own_side).u8(80, 0x40), aim_row(far_seen, whole, whole, other_side),
             aim_row(kin_not_player, ahead, no_area, own_side).u8(81, 0x40),
             aim_row(chain_a, ahead, no_area, other_side).u8(80, 0x02), aim_row(chain_b, ahead, no_area, other_side),
             aim_row(chain_c, ahead, no_area, other_side), aim_row(loop_d, ahead, no_area, other_side).u8(80, 0x02),
             aim_row(loop_e, ahead, no_area, other_side),
             // Strikes everyone on the user's square, the user included, for 200 HP.
             aim_row(self_blast, square, whole, any_side, 2)
                 .u8(0x20, 0x91)
                 .f32(0x34, 1.0f)
                 .f32(0x38, 200.0f)
                 .f32(0x3c, 1.0f)
                 .i32(0x44, -1)
                 .u8(80, 0x02),
             aim_row(self_only, square, whole, any_side).u8(82, 0x10),
             aim_row(lone_self_only, ring, whole, other_side).u8(82, 0x10), chain_row(chain_a, chain_b),
             chain_row(chain_b, chain_c), chain_row(loop_d, loop_e), chain_row(loop_e, loop_d),
             chain_row(self_blast, chain_b)});
        // Passive 99: kind 105 keeps to itself for sure, kind 107 never, kind 301 at even odds;
        // kind 302 strikes units of kind 105 (121) and units holding the mark (116) out of
        // `strike`.
        write_table("btPassive", 48,
                    {passive(kind_105, 99, self_only, 1.0f), passive(kind_107, 99, self_only, 0.0f),
                     passive(kind_301, 99, lone_self_only, 0.5f),
                     passive(picky_kind, 116, marked).i32(20, strike).i32(24, 1),
                     passive(picky_kind, 121, strike).i32(20, kind_105), passive(marked, 999)});
        player = player_at({1, 7});
    }

    // The context of one evaluation for `actor`, trying `directions` in that order.
    evaluation_context_t& context(const unit_ptr& actor, std::vector<std::int32_t> directions)
    {
        context_.reset();
        ai_t& ai = *ai_of(*actor);
        context_.emplace(evaluation_context_t{.unit = *actor,
                                              .player = *player,
                                              .orders = orders,
                                              .player_action = player_action,
                                              .placement = placement,
                                              .directions = std::move(directions),
                                              .order_random = ai.random_c,
                                              .use_random = ai.random_d});
        return *context_;
    }
    static const skillinf_t& row(std::int32_t id) { return *find_skillinf_by_key(id); }
    static std::vector<std::int32_t> directions_of(const direction_plans_t& plans)
    {
        std::vector<std::int32_t> out;
        for (const auto& p : plans)
            out.push_back(p.direction);
        return out;
    }
    // The actions the executor listed, in order.
    std::vector<const act::action_t*> actions() const
    {
        std::vector<const act::action_t*> out;
        for (const auto& o : orders)
            if (const auto* a = dynamic_cast<const act::action_t*>(o.get())) out.push_back(a);
        return out;
    }
    // The units the only listed action went to; a failure unless exactly one action was listed.
    std::vector<std::int32_t> units_hit() const
    {
        std::vector<std::int32_t> ids;
        const auto listed = actions();
        EXPECT_EQ(listed.size(), 1u) << "actions listed";
        if (listed.size() == 1)
            for (const auto& s : listed[0]->subjects)
                ids.push_back(std::int32_t(s.unit_id));
        return ids;
    }

    unit_ptr player;
    std::shared_ptr<act::action_t> player_action;
    warpable_t placement;
    std::optional<evaluation_context_t> context_;
};

// The enemy at (8, 4) facing east; valets two north, one two cells east, two south.
class aiming_around : public aiming {
protected:
    void SetUp() override
    {
        aiming::SetUp();
        actor = npc(enemy_kind, {8, 4});
        actor->dir = 2;
        north_near = party_valet({8, 3});
        north_far = party_valet({8, 2});
        east = party_valet({10, 4});
        south_a = party_valet({8, 5});
        south_b = party_valet({8, 6});
    }
    static void move(const unit_ptr& u, units::cell_t c) { u->set_area({c.x, c.z, c.x + 1, c.z + 1}); }

    unit_ptr actor, north_near, north_far, east, south_a, south_b;
};

TEST_F(aiming_around, SingleTargetsKeepEveryPlanWithUnitsAreasOnlyTheFullest)
{
    const struct {
        const char* name;
        std::int32_t skill;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"single target", one_hit, {0, 2, 4}},
        {"area: the plans hitting the most units, in the order tried", area_hit, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        candidate_aim_t aim(context(actor, {0, 2, 4, 6}), row(c.skill));
        ASSERT_TRUE(aim.make_plans());
        EXPECT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{0, 2, 4})) << "west hits nobody";
        ASSERT_TRUE(aim.filter_plans());
        ASSERT_TRUE(aim.pick_plans());
        EXPECT_EQ(directions_of(aim.plans), c.kept);
        EXPECT_FALSE(aim.reaim);
    }
}

TEST_F(aiming_around, TheFirstPlanRunsTurnedTowardItsTarget)
{
    ai_of(*actor)->last_skill = 77;
    player_action =
        std::make_shared<act::action_t>(act::user_t{}, 0, false, nullptr, 0, halvex::info::skillinf_t{}, nullptr);
    const auto players = player_action;
    EXPECT_NE(aim_and_run_candidate(context(actor, {0, 2, 4, 6}), row(one_hit)), 0);
    EXPECT_EQ(player_action, players) << "the turn's record of the player's action is still the player's";
    EXPECT_EQ(actor->dir, 0) << "the unit turned north, to its first plan";
    EXPECT_EQ(units_hit(), (std::vector<std::int32_t>{north_near->id}))
        << "the allies' finder took the nearest valet north";
    EXPECT_EQ(ai_of(*actor)->last_skill, 0) << "an enemy does not remember a skill of the ordinary group";
}

TEST_F(aiming_around, ARefusedActionIsNotTriedInAnotherDirection)
{
    candidate_aim_t aim(context(actor, {0, 2, 4, 6}), row(one_hit));
    ASSERT_TRUE(aim.make_plans() && aim.filter_plans() && aim.pick_plans());
    ASSERT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{0, 2, 4}));
    // The valets north step away before the unit acts: the executor finds nobody there.
    move(north_near, {16, 1});
    move(north_far, {16, 2});
    ai_of(*actor)->last_skill = 77;
    EXPECT_EQ(aim.run(), 0);
    EXPECT_TRUE(orders.empty()) << "nothing ran east or south instead";
    EXPECT_EQ(actor->dir, 0);
    EXPECT_EQ(ai_of(*actor)->last_skill, 77) << "a refused action is not remembered";
}

TEST_F(aiming_around, AHugSkillAimsAtItsPartnerOnlyWithoutADirectionSearch)
{
    actor->dir = 0;
    auto link = halvex::battle::unit::make_hug(east, actor);
    move(east, {9, 4});
    {
        candidate_aim_t aim(context(actor, {0, 2, 4, 6}), row(hug_skill));
        ASSERT_TRUE(aim.make_plans());
        ASSERT_EQ(aim.plans.size(), 1u) << "the valet north is not looked for";
        EXPECT_EQ(aim.plans[0].direction, 2);
        EXPECT_EQ(aim.plans[0].targets, (std::vector<unit_ptr>{east}));
        EXPECT_EQ(aim.hug_partner, east);
    }
    {
        // A blind unit does not turn to its partner; it searches its facing like any skill.
        auto& blind = context(actor, {0});
        blind.blind = true;
        candidate_aim_t aim(blind, row(hug_skill));
        ASSERT_TRUE(aim.make_plans());
        EXPECT_EQ(aim.hug_partner, nullptr);
        EXPECT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{0}));
    }
    EXPECT_NE(aim_and_run_candidate(context(actor, {0, 2, 4, 6}), row(hug_skill)), 0);
    EXPECT_EQ(actor->dir, 2);
    EXPECT_EQ(units_hit(), (std::vector<std::int32_t>{east->id})) << "the partner is the only target";
    EXPECT_EQ(actions().at(0)->preset, 1);
    EXPECT_EQ(ai_of(*actor)->last_skill, 0) << "a hug skill is not remembered";
}

TEST_F(aiming_around, BlindUnitsKeepToTheirFacingAndWarpsToTheWarpDirection)
{
    {
        // The whole floor in reach; the blind unit only knows the valet exactly east of it.
        auto& blind = context(actor, {2});
        blind.blind = true;
        candidate_aim_t aim(blind, row(far_seen));
        ASSERT_TRUE(aim.make_plans() && aim.filter_plans());
        ASSERT_EQ(aim.plans.size(), 1u);
        EXPECT_EQ(aim.plans[0].direction, 2);
        EXPECT_EQ(aim.plans[0].targets, (std::vector<unit_ptr>{east}));
    }
    {
        auto& warping = context(actor, {0, 4});
        warping.warp_active = true;
        warping.warp_direction = 4;
        candidate_aim_t aim(warping, row(one_hit));
        ASSERT_TRUE(aim.make_plans());
        EXPECT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{0, 4}));
        ASSERT_TRUE(aim.filter_plans());
        EXPECT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{4}));
    }
}

TEST_F(aiming_around, AFacingFreeReachStopsAtTheFirstPlanAndFacesItsTarget)
{
    auto far_valet = party_valet({7, 3}); // north-west, the only standing unit the ring reaches
    move(north_near, {16, 1});
    move(south_a, {16, 2});
    {
        candidate_aim_t aim(context(actor, {4, 0, 2, 6}), row(wide));
        ASSERT_TRUE(aim.make_plans());
        ASSERT_EQ(aim.plans.size(), 1u) << "the search ended at the first direction";
        EXPECT_EQ(aim.plans[0].direction, 2) << "the plan takes the facing";
        EXPECT_TRUE(aim.reaim);
    }
    EXPECT_NE(aim_and_run_candidate(context(actor, {4, 0, 2, 6}), row(wide)), 0);
    EXPECT_EQ(actor->dir, 7) << "re-aimed toward the valet north-west";
    EXPECT_EQ(units_hit(), (std::vector<std::int32_t>{far_valet->id}));
}

TEST_F(aiming, TheUserLeavesTheGroupsWhenAnotherUnitIsHit)
{
    auto actor = npc(enemy_kind, {8, 4});
    const auto targets_of = [&](std::int32_t skill) {
        candidate_aim_t aim(context(actor, {2}), row(skill));
        return aim.make_plans() ? aim.plans.front().targets : std::vector<unit_ptr>{};
    };
    EXPECT_EQ(targets_of(spare_user), (std::vector<unit_ptr>{actor})) << "alone, the user may remain";
    auto other = npc(enemy_kind, {9, 4});
    EXPECT_EQ(targets_of(user_too), (std::vector<unit_ptr>{actor, other}));
    EXPECT_EQ(targets_of(spare_user), (std::vector<unit_ptr>{other}));
}

TEST_F(aiming, Passive99MayKeepTheUserAlone)
{
    for (const auto& [kind, alone] : {std::pair{kind_105, true}, std::pair{kind_107, false}}) {
        SCOPED_TRACE(kind);
        auto actor = npc(kind, {4 + 6 * (kind == kind_107), 4});
        auto other = npc(enemy_kind, {5 + 6 * (kind == kind_107), 4});
        candidate_aim_t aim(context(actor, {2}), row(self_only));
        ASSERT_TRUE(aim.make_plans());
        const std::vector<unit_ptr> expected =
            alone ? std::vector<unit_ptr>{actor} : std::vector<unit_ptr>{actor, other};
        EXPECT_EQ(aim.plans.front().targets, expected);
    }
}

// A skill whose queries surely find no unit is dropped before an aim is built for it, with the
// draws its direction plans take all the same: the order generator ends where a built aim's
// plans leave it. A unit in reach leaves the generator to the aim.
TEST_F(aiming, ASkillFindingNoUnitIsDroppedWithTheDrawsOfItsPlans)
{
    const std::vector<std::int32_t> directions{0, 2, 4, 6};
    auto actor = npc(kind_301, {12, 4});
    unit_ptr beside;
    for (const bool neighbour : {false, true}) {
        SCOPED_TRACE(neighbour ? "a party unit in the ring" : "no unit in the ring");
        if (neighbour) beside = party_valet({13, 4});
        const xorshift64_t start = context(actor, directions).order_random;
        evaluation_context_t& built = context(actor, directions);
        bool planned = false;
        {
            candidate_aim_t aim(built, row(lone_self_only));
            planned = aim.make_plans();
        }
        const xorshift64_t after_plans = built.order_random;
        EXPECT_EQ(planned, neighbour);

        evaluation_context_t& probed = context(actor, directions);
        EXPECT_EQ(candidate_aim_t::may_make_plans(probed, row(lone_self_only)), neighbour);
        const auto words = [](const xorshift64_t& g) { return std::vector<std::uint32_t>{g.words[0], g.words[1]}; };
        EXPECT_EQ(words(probed.order_random), words(neighbour ? start : after_plans));
        if (!neighbour) {
            EXPECT_NE(words(after_plans), words(start)) << "the even odds draw once a direction";
            EXPECT_EQ(aim_and_run_candidate(context(actor, directions), row(lone_self_only)), 0);
            EXPECT_TRUE(orders.empty());
        }
    }
}

TEST_F(aiming, PassivesOfTheUserStrikeUnitsOutOfItsGroups)
{
    auto actor = npc(picky_kind, {8, 4});
    auto listed_kind = npc(kind_105, {8, 3});
    auto marked_unit = npc(kind_210, {9, 3});
    auto plain = npc(kind_210, {7, 3});
    marked_unit->add_condition(condition(marked), 5);
    candidate_aim_t aim(context(actor, {0}), row(strike));
    ASSERT_TRUE(aim.make_plans());
    EXPECT_EQ(aim.plans.front().targets, (std::vector<unit_ptr>{actor, plain}))
        << "passive 121 takes kind 105 out, passive 116 the marked unit";
}

TEST_F(aiming, KeepEmptySkillsKeepPlansWithoutUnitsAndCommitTheUse)
{
    auto actor = npc(enemy_kind, {8, 4});
    actor->dir = 2;
    EXPECT_EQ(aim_and_run_candidate(context(actor, {0, 2}), row(not_kept_empty)), 0);
    EXPECT_TRUE(orders.empty());
    {
        candidate_aim_t aim(context(actor, {0, 2}), row(kept_empty));
        ASSERT_TRUE(aim.make_plans());
        EXPECT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{0, 2}));
        EXPECT_TRUE(aim.plans[0].targets.empty());
    }
    EXPECT_NE(aim_and_run_candidate(context(actor, {0, 2}), row(kept_empty)), 0);
    EXPECT_EQ(actor->dir, 0);
    EXPECT_TRUE(units_hit().empty()) << "the executor went ahead without a target";
}

TEST_F(aiming, TheLastSkillIsRememberedUnlessTheSkillSaysOtherwise)
{
    const struct {
        const char* name;
        std::int32_t skill;
        bool befriended, ally_target;
        bool remembered;
    } cases[] = {
        {"an enemy's skill of the ordinary group", one_hit, false, true, false},
        {"a befriended unit remembers it", one_hit, true, true, true},
        {"a skill against its own side", kin_hit, false, false, true},
        {"byte 76 bit 0", kin_unremembered, false, false, false},
        {"a hug skill, even without a partner", kin_hug, false, false, false},
    };
    std::int32_t x = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto actor = npc(enemy_kind, {x, 3}, c.befriended);
        actor->dir = 2;
        auto target = c.ally_target ? party_valet({x, 2}) : npc(enemy_kind, {x, 2});
        x += 3;
        ai_of(*actor)->last_skill = 77;
        orders.clear();
        ASSERT_NE(aim_and_run_candidate(context(actor, {0}), row(c.skill)), 0);
        EXPECT_EQ(units_hit(), (std::vector<std::int32_t>{target->id}));
        EXPECT_EQ(ai_of(*actor)->last_skill, c.remembered ? c.skill : 0);
    }
}

TEST_F(aiming, TheFollowUpChainRunsWhileTheUserStands)
{
    const auto shown = [&] {
        std::vector<std::int32_t> out;
        for (const auto* a : actions())
            out.push_back(a->display_id);
        return out;
    };
    const struct {
        const char* name;
        std::int32_t skill;
        std::vector<std::int32_t> ran;
    } cases[] = {
        {"every link of the chain", chain_a, {chain_a, chain_b, chain_c}},
        {"two skills naming each other run once each", loop_d, {loop_d, loop_e}},
        {"a user that fell to its own blast goes no further", self_blast, {self_blast}},
    };
    std::int32_t x = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto actor = npc(enemy_kind, {x, 3});
        actor->dir = 0;
        party_valet({x, 2});
        x += 4;
        orders.clear();
        ASSERT_NE(aim_and_run_candidate(context(actor, {0}), row(c.skill)), 0);
        EXPECT_EQ(shown(), c.ran);
    }
}

// A valet at (8, 4) trying east, then north.
TEST_F(aiming, AValetsOrdinarySkillGoesForEnemiesAndOnABefriendingFloorForBefriendedOnesFirst)
{
    auto actor = party_valet({8, 4});
    auto befriended = npc(enemy_kind, {8, 3}, true);
    auto plain = npc(enemy_kind, {9, 4});
    for (const std::uint32_t type : {0u, 3u}) {
        SCOPED_TRACE(testing::Message() << "floor type " << type);
        battle->floor_state.word = halvex::battle::with_floor_type(battle->floor_state.word, type);
        candidate_aim_t aim(context(actor, {2, 0}), row(one_hit));
        ASSERT_TRUE(aim.make_plans() && aim.filter_plans());
        ASSERT_EQ(directions_of(aim.plans), (std::vector<std::int32_t>{2, 0}));
        ASSERT_TRUE(aim.pick_plans());
        const std::vector<std::int32_t> kept =
            type == 3 ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{2, 0};
        EXPECT_EQ(directions_of(aim.plans), kept);
        EXPECT_EQ(aim.choices[0].lock(), befriended);
    }
}

TEST_F(aiming, AValetsOwnSideSkillTriesThePlayerThenTheParty)
{
    auto actor = party_valet({8, 4});
    player->set_area({8, 3, 9, 4});
    auto member = party_valet({9, 4});
    const struct {
        const char* name;
        std::int32_t skill;
        std::vector<std::int32_t> made, kept;
    } cases[] = {
        {"the player first", kin_hit, {2, 0}, {0}},
        {"byte 81 bit 6: the player is out of the plans, so the party member", kin_not_player, {2}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        candidate_aim_t aim(context(actor, {2, 0}), row(c.skill));
        ASSERT_TRUE(aim.make_plans() && aim.filter_plans());
        ASSERT_EQ(directions_of(aim.plans), c.made);
        ASSERT_TRUE(aim.pick_plans());
        EXPECT_EQ(directions_of(aim.plans), c.kept);
    }
}

} // namespace
