// The target filter, the skill tests and the group edits of the aiming stage, on the hall.
#include "battle/ai/group_edits.h"
#include "battle/ai/target_filter.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/unit/npc.h"
#include "picker_fixture.h"

#include <algorithm>

namespace {

using namespace halvex::battle::logic;
using namespace pickers;
using halvex::battle::logic::target_group_t;
using halvex::stratum::grid_point_t;

TEST_F(picker_fixture, TargetFilterRefusesByFlagsSidesAndPassive121)
{
    player_at({2, 2});
    auto enemy_actor = npc(enemy_kind, {4, 4});
    auto valet_actor = party_valet({6, 4});
    auto plain = npc(enemy_kind, {8, 4});
    auto any_side = npc(walks::any_side_kind, {9, 4});
    auto of_105 = npc(kind_105, {10, 4});
    auto picky = npc(picky_kind, {11, 4});
    auto player = battle->player_unit();
    auto other_valet = party_valet({12, 4});

    const struct {
        const char* name;
        unit_ptr actor, target;
        std::uint8_t byte80 = 0, byte81 = 0;
        bool any_side_skill = false, passive_121 = false;
        bool accepted;
    } cases[] = {
        {"a valet is a plain target", enemy_actor, other_valet, 0, 0, false, false, true},
        {"the no-valet flag spares every valet", enemy_actor, other_valet, 0x01, 0, false, false, false},
        {"an enemy skips any-side units", enemy_actor, any_side, 0, 0, false, false, false},
        {"passive 26 hits any side", enemy_actor, any_side, 0, 0, true, false, true},
        {"a valet may hit any-side units while not warping", valet_actor, any_side, 0, 0, false, false, true},
        {"the no-player flag spares the player from a valet", valet_actor, player, 0, 0x40, false, false, false},
        {"the no-player flag binds only valets", enemy_actor, player, 0, 0x40, false, false, true},
        {"passive 121 lists the target's kind", picky, of_105, 0, 0, false, true, false},
        {"passive 121 leaves other kinds", picky, plain, 0, 0, false, true, true},
        {"passive 121 only when the evaluation asks", picky, of_105, 0, 0, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = skill();
        s.set<std::uint8_t>(80, c.byte80);
        s.set<std::uint8_t>(81, c.byte81);
        auto& cand = candidate(c.actor, s);
        cand.any_side = c.any_side_skill;
        cand.passive_121 = c.passive_121;
        EXPECT_EQ(target_filter_t(cand).target_acceptable(*c.target), c.accepted);
    }
    // A trial warp that moved nobody: dropping it puts nothing back.
    auto s = skill();
    auto& warping = candidate(valet_actor, s);
    warping.warping = std::make_shared<halvex::battle::logic::warping_t>(
        halvex::battle::logic::warp_locate_t{}, std::weak_ptr<units::unit_t>{}, std::weak_ptr<units::unit_t>{});
    EXPECT_FALSE(target_filter_t(warping).target_acceptable(*any_side)) << "a warping valet skips any-side units";
    warping.any_side = true;
    EXPECT_TRUE(target_filter_t(warping).target_acceptable(*any_side)) << "unless its uses hit any side";
}

TEST_F(picker_fixture, ReachTestKeepsToTheSightUnlessItIgnoresAreas)
{
    draw_floor({
        "##########", //
        "#111#2222#", //
        "#111.2222#", //
        "#111#2222#", //
        "##########", //
    });
    auto actor = npc(enemy_kind, {1, 2});
    auto same_room = npc(enemy_kind, {3, 1});
    auto far = npc(enemy_kind, {7, 2});
    auto s = skill();
    auto& cand = candidate(actor, s);
    cand.sight = {1, false};
    const target_filter_t filter(cand);
    EXPECT_TRUE(filter.target_acceptable_in_reach(*same_room)) << "the room counts whatever the margin";
    EXPECT_FALSE(filter.target_acceptable_in_reach(*far)) << "another room beyond the margin";
    cand.sight = {0, true};
    EXPECT_TRUE(filter.target_acceptable_in_reach(*far)) << "a sight that ignores areas skips the reach test";
}

TEST_F(picker_fixture, ExcludedUnitsGiveTheCellsOfTheirSquare)
{
    auto picky = npc(picky_kind, {2, 2});
    auto of_105 = npc(kind_105, {4, 2});
    of_105->set_area({4, 2, 6, 4});
    auto plain = npc(enemy_kind, {7, 2});
    auto s = skill();
    const target_filter_t filter(candidate(picky, s));
    halvex::battle::logic::cell_list_t cells;
    EXPECT_FALSE(filter.add_cells_of_excluded(nullptr, cells));
    EXPECT_FALSE(filter.add_cells_of_excluded(plain.get(), cells));
    EXPECT_TRUE(filter.add_cells_of_excluded(of_105.get(), cells));
    EXPECT_EQ(cells, (halvex::battle::logic::cell_list_t{{4, 2}, {5, 2}, {4, 3}, {5, 3}}));
}

TEST_F(picker_fixture, NotInDirectionLooksFromThePointToTheUnitsCentre)
{
    auto u = npc(enemy_kind, {6, 3});
    EXPECT_TRUE(not_in_direction(nullptr, {3.0f, 3.0f}, 2)) << "no unit";
    EXPECT_FALSE(not_in_direction(u, {3.0f, 3.0f}, 2)) << "east";
    EXPECT_TRUE(not_in_direction(u, {3.0f, 3.0f}, 4));
    EXPECT_TRUE(not_in_direction(u, {6.0f, 3.0f}, 2)) << "no direction when they coincide";
}

TEST_F(picker_fixture, Repair23OnlyForPriorityGroupSkillsWithoutTheGates)
{
    write_table("btSkill", 88,
                {skill_row(strike, 3, 0, 23).u8(84, 0x10).u8(85, 0x10),
                 skill_row(second, 3, 0, 23).u8(84, 0x10)}); // not AI-tested
    auto actor = npc(enemy_kind, {3, 3});
    const struct {
        const char* name;
        std::int32_t id;
        std::int32_t range = 0;
        bool special = false, keeps_facing = false, any_side = false;
        bool expected;
    } cases[] = {
        {"an AI-tested repair 23", strike, 0, false, false, false, true},
        {"a row outside the AI test", second, 0, false, false, false, false},
        {"each-unit range", strike, halvex::battle::logic::target_id::each_unit, false, false, false, false},
        {"special unit", strike, 0, true, false, false, false},
        {"keeps its facing", strike, 0, false, true, false, false},
        {"passive 26", strike, 0, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const halvex::info::skillinf_t& s = *find_skillinf_by_key(c.id);
        halvex::info::skillinf_t copy = s;
        copy.set<std::int32_t>(12, c.range);
        auto& cand = candidate(actor, copy);
        cand.special = c.special;
        cand.keeps_facing = c.keeps_facing;
        cand.any_side = c.any_side;
        EXPECT_EQ(skill_has_ai_repair_23(cand), c.expected);
    }
}

TEST_F(picker_fixture, ConditionSetNeedsAnOrdinaryConditionSkillAndAResistRecord)
{
    write_table("btSkill", 88,
                {skill_row(strike, 4, marked).u8(84, 0x20).u8(85, 0x10),
                 skill_row(strike | 0x800000, 4, 0x24000077).u8(85, 0x10).i32(24, 1),
                 skill_row(strike | 0x800001, 4, 0x24000078).i32(24, 2)});
    auto resisting = npc(resisting_kind, {3, 3});
    auto plain = npc(enemy_kind, {5, 3});
    halvex::info::skillinf_t s = *find_skillinf_by_key(strike);

    const condition_set_t set = skill_condition_set(candidate(resisting, s));
    EXPECT_NE(set.resist, nullptr);
    EXPECT_EQ(set.conditions, (std::set<std::int32_t>{marked, 0x24000077})) << "only the AI-tested rows";
    EXPECT_TRUE(skill_condition_set(candidate(plain, s)).conditions.empty()) << "no resist record";
    s.set<std::uint8_t>(84, 0xA0);
    EXPECT_TRUE(skill_condition_set(candidate(resisting, s)).conditions.empty()) << "bit 7 of the side byte";
}

TEST_F(picker_fixture, FollowUpSkillChoosesMainOrAlternativeOnTheOrderGenerator)
{
    auto actor = npc(enemy_kind, {3, 3});
    auto& ai = *halvex::battle::logic::ai_of(*actor);
    const struct {
        const char* name;
        std::int32_t id;
        std::optional<std::int32_t> answer; // none when it depends on the coin
        bool draws;
    } cases[] = {
        {"a kind-50 row naming the skill itself", chains_self, 0, false},
        {"no kind-50 row", chains_nothing, 0, false},
        {"a main skill alone", chains_main, strike, false},
        {"a missing main gives the alternative", chains_alternative, second, false},
        {"main and alternative toss a coin", chains_both, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xorshift64_t before = ai.random_c, coin = ai.random_c;
        const halvex::info::skillinf_t* next = follow_up_skill(*find_skillinf_by_key(c.id), ai);
        const std::int32_t got = next ? next->id() : 0;
        if (c.answer) {
            EXPECT_EQ(got, *c.answer);
        } else {
            EXPECT_EQ(got, xorshift64_chance(coin, 0.5) ? second : strike);
        }
        const xorshift64_t& after = c.draws ? coin : before;
        EXPECT_TRUE(ai.random_c.words[0] == after.words[0] && ai.random_c.words[1] == after.words[1])
            << "the order generator moves only for the coin";
    }
}

TEST_F(picker_fixture, ForgettingAUnitTakesItsIdAndTheCellsInsideTheRectangle)
{
    auto a = npc(enemy_kind, {2, 2});
    auto b = npc(enemy_kind, {5, 5});
    target_group_t group;
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x)
            group.cells.push_back({x, y});
    group.units = {a, b, a};
    group_list_t groups{group, group};
    forget_unit_in_groups(groups, a->id, {2, 2, 4, 4});
    for (const auto& g : groups) {
        ASSERT_EQ(g.units.size(), 1u);
        EXPECT_EQ(g.units[0], b);
        EXPECT_EQ(g.cells.size(), 12u) << "four cells inside; the right and bottom edges stay";
        EXPECT_TRUE(std::find(g.cells.begin(), g.cells.end(), grid_point_t{4, 4}) != g.cells.end());
        EXPECT_TRUE(std::find(g.cells.begin(), g.cells.end(), grid_point_t{3, 3}) == g.cells.end());
        EXPECT_TRUE(std::is_sorted(g.cells.begin(), g.cells.end(), halvex::battle::logic::grid_before));
    }
    forget_units_in_groups(groups, {{b->id, {5, 5, 6, 6}}, {a->id, {1, 1, 2, 5}}});
    EXPECT_TRUE(groups[0].units.empty());
    EXPECT_EQ(groups[1].cells.size(), 8u);
}

TEST_F(picker_fixture, DroppingByPassiveTakesUnitsAndTheirCellsFromEveryGroup)
{
    auto picky = npc(picky_kind, {2, 2});
    auto holder = npc(enemy_kind, {4, 2});
    auto other = npc(enemy_kind, {6, 2});
    holder->add_condition(condition(marked), 5);
    const auto groups_of = [&] {
        target_group_t first, second;
        first.cells = {{4, 2}, {6, 2}};
        first.units = {holder, other};
        second.cells = {{4, 2}};
        second.units = {};
        return group_list_t{first, second};
    };
    group_list_t groups = groups_of();
    drop_units_by_passive(groups, *picky, 116, strike, false);
    EXPECT_EQ(groups[0].units, (std::vector<unit_ptr>{other}));
    EXPECT_EQ(groups[0].cells, (halvex::battle::logic::cell_list_t{{6, 2}}));
    EXPECT_TRUE(groups[1].cells.empty()) << "the gathered cells leave every group";

    groups = groups_of();
    drop_units_by_passive(groups, *picky, 116, strike, true);
    EXPECT_EQ(groups[0].units, (std::vector<unit_ptr>{holder})) << "inverted";
    EXPECT_EQ(groups[1].cells.size(), 1u);

    groups = groups_of();
    drop_units_by_passive(groups, *picky, 116, second, false);
    EXPECT_EQ(groups[0].units.size(), 2u) << "no record names that skill";
}

} // namespace
