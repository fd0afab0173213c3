// The warp: the party going along with the player, the landing cells a mode offers, the
// fallbacks when they are blocked, hugs ending on the move, and the AI's verdict.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/use_closing.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/movement/warp.h"
#include "battle/logic/walk_fixture.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace halvex::battle;
using namespace walks;

namespace {

constexpr std::int32_t warp_trap_kind = 0x21000310, still_trap_kind = 0x21000311, holder_kind = 520;
constexpr std::int32_t warp_hug = 0x24000007, marked = 0x24000060, asleep = 0x24000006;

std::int32_t chebyshev(units::cell_t a, units::cell_t b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.z - b.z));
}

} // namespace

class warp_test : public walk_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(holder_kind, 1, 100), kind_row(warp_trap_kind, 4, 0), kind_row(still_trap_kind, 5, 0),
                     kind_row(inert_kind, 1, 50).u8(70, 0x02)});
        write_table("btPassive", 48, {passive(warp_hug, 999), passive(marked, 998), passive(asleep, 997)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, warp_hug), record_builder(54).i32(0, marked).u8(0x33, 0x80),
                     record_builder(54).i32(0, asleep)});
        make_battle();
        draw_floor(hall);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        logic::set_player_recheck(nullptr);
        logic::changed_units.clear();
        walk_fixture::TearDown();
    }

    std::shared_ptr<units::ltrap_t> trap(std::int32_t kind_id, units::cell_t cell)
    {
        auto t = units::make_ltrap(units::ltrap_spawn_args_t(battle.get(), counter, kind(kind_id), cell));
        battle->lowers.add(t);
        return t;
    }

    // The executor's phases for one warp row: before-compute over the targets, then per target
    // its trap mark, its subject and the apply.
    struct run_t {
        halvex::info::skillinf_t row{};
        std::shared_ptr<act::action_t> act;
        std::unique_ptr<logic::fighter_t> user;
        logic::use_set_t known;
        logic::use_t use{nullptr};
        std::vector<std::unique_ptr<logic::fighter_t>> records;
        logic::targets_t targets;
        std::unique_ptr<logic::warp_t> warp;
        std::vector<bool> applied;
    };
    std::unique_ptr<run_t> warp_run(units::unit_t& user, const std::vector<std::shared_ptr<units::unit_t>>& targets,
                                    std::int32_t mode, std::int32_t variant = 0, std::uint32_t flags = 0)
    {
        auto r = std::make_unique<run_t>();
        r->row.set(28, 7);
        r->row.set(84, flags);
        r->row.set(32, variant);
        r->row.set(36, mode);
        r->act = act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, r->row, nullptr);
        r->user = std::make_unique<logic::fighter_t>(user.self());
        r->warp = std::make_unique<logic::warp_t>(r->act.get(), r->user.get(), &r->known, &r->use, &r->row, nullptr);
        for (const auto& t : targets) {
            r->records.push_back(std::make_unique<logic::fighter_t>(t));
            r->targets.push_back(r->records.back().get());
        }
        r->warp->before_compute_all(r->targets);
        for (logic::fighter_t* t : r->targets) {
            t->flag_c = logic::on_kind5_trap(*t);
            act::subject_t& subject = r->act->subjects.emplace_back(*t->unit);
            r->applied.push_back(r->warp->apply(subject, *t));
        }
        return r;
    }
};

TEST_F(warp_test, ThePartyGoesAlongAndLandsBesideWhoLandedBefore)
{
    const auto player = player_at({2, 2});
    const auto first = valet_at({3, 2}), second = valet_at({2, 3});
    battle->party().link_into_chain(first);
    battle->party().link_into_chain(second);
    const std::uint32_t stream_before = halvex::data::dungeon_run_record()->ensure_decoded().seed[24];

    const auto r = warp_run(*player, {second, player}, logic::warp_t::floor_mode);

    ASSERT_EQ(r->targets.size(), 3u) << "the untargeted valet is brought in";
    EXPECT_EQ(r->targets[0]->unit, player) << "the player lands first";
    EXPECT_EQ(r->targets[1]->unit, first) << "then the valets in chain order";
    EXPECT_EQ(r->targets[2]->unit, second);
    EXPECT_EQ(r->applied, (std::vector<bool>{true, true, true}));
    EXPECT_GT(chebyshev(cell_of(*player), {2, 2}), 6) << "a floor warp keeps only the far cells";
    EXPECT_NE(halvex::data::dungeon_run_record()->ensure_decoded().seed[24], stream_before)
        << "the landing cell was drawn from the warp stream";
    EXPECT_EQ(chebyshev(cell_of(*first), cell_of(*player)), 1);
    EXPECT_EQ(chebyshev(cell_of(*second), cell_of(*first)), 1) << "beside the party unit that landed just before";
    EXPECT_NE(cell_of(*second), cell_of(*player));
    for (const act::subject_t& s : r->act->subjects) {
        const auto u = battle->units.at(std::int32_t(s.unit_id));
        EXPECT_EQ(s.area2, u->area_) << "the subject shows where its unit landed";
    }
}

TEST_F(warp_test, TrapCellsNearTheUnitGiveWayToFarOnes)
{
    struct case_t {
        const char* name;
        std::vector<units::cell_t> traps;
        std::vector<units::cell_t> landing; // any of these
    };
    const std::vector<case_t> cases = {
        {"all within 3 cells: every one stays a candidate", {{4, 4}, {5, 4}}, {{4, 4}, {5, 4}}},
        {"beyond 6 cells: only those", {{4, 4}, {7, 4}, {12, 4}}, {{12, 4}}},
        {"none beyond 6 but some beyond 3: only those", {{4, 4}, {7, 4}}, {{7, 4}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        battle->lowers.clear();
        battle->units.clear();
        const auto e = walker(enemy_kind, {2, 4});
        for (const units::cell_t t : c.traps)
            trap(warp_trap_kind, t);
        const auto r = warp_run(*e, {e}, logic::warp_t::trap_mode);
        EXPECT_TRUE(r->applied[0]);
        EXPECT_NE(std::find(c.landing.begin(), c.landing.end(), cell_of(*e)), c.landing.end())
            << "landed on " << cell_of(*e).x << "," << cell_of(*e).z;
    }
}

TEST_F(warp_test, BlockedCandidatesFallBackToTheNearestFreeCells)
{
    const auto e = walker(enemy_kind, {2, 4});
    trap(warp_trap_kind, {10, 4});
    walker(enemy_kind, {10, 4}); // stands on the only candidate
    const auto r = warp_run(*e, {e}, logic::warp_t::trap_mode);
    EXPECT_TRUE(r->applied[0]);
    EXPECT_EQ(chebyshev(cell_of(*e), {10, 4}), 1) << "a free cell of the nearest square around it";
}

TEST_F(warp_test, APlayerWithNowhereElseToGoStaysAndItsCellIsCheckedAgain)
{
    // Two cells walled apart: the player's and the one trap cell, which a rat holds.
    draw_floor({"#####", "#1#2#", "#####"});
    const auto player = player_at({1, 1});
    trap(warp_trap_kind, {3, 1});
    walker(enemy_kind, {3, 1});
    struct counting_recheck_t final : logic::player_recheck_t {
        void recheck_player_cell(system_t& s) override { asked.push_back(&s); }
        std::vector<system_t*> asked;
    } recheck;
    logic::set_player_recheck(&recheck);
    const auto r = warp_run(*player, {player}, logic::warp_t::trap_mode);
    EXPECT_TRUE(r->applied[0]) << "staying put still counts as a warp";
    EXPECT_EQ(cell_of(*player), (units::cell_t{1, 1}));
    EXPECT_EQ(recheck.asked, std::vector<system_t*>{battle.get()}) << "one recheck, of the warp's battle";
}

TEST_F(warp_test, AUnitOnAStillTrapIsNotWarped)
{
    const auto e = walker(enemy_kind, {2, 4});
    trap(still_trap_kind, {2, 4});
    trap(warp_trap_kind, {12, 4});
    const auto r = warp_run(*e, {e}, logic::warp_t::trap_mode);
    EXPECT_FALSE(r->applied[0]);
    EXPECT_EQ(cell_of(*e), (units::cell_t{2, 4}));
}

TEST_F(warp_test, TheWarpedPlayerPassesTheTrapsItStoodOn)
{
    const auto player = player_at({2, 4});
    const auto shown = trap(warp_trap_kind, {2, 4});
    units::ltrap_spawn_args_t hidden_args(battle.get(), counter, kind(warp_trap_kind), {2, 4});
    hidden_args.ext = true;
    const auto hidden = units::make_ltrap(hidden_args);
    battle->lowers.add(hidden);
    trap(warp_trap_kind, {12, 4});
    warp_run(*player, {player}, logic::warp_t::trap_mode);
    const auto* pc = dynamic_cast<logic::pc_t*>(player->logic());
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->passed_traps, (std::set<std::int32_t>{shown->id}));
}

TEST_F(warp_test, AWarpEndsTheHugOnTheHeldUnit)
{
    struct case_t {
        const char* name;
        bool holder_warps;
    };
    for (const case_t c : {case_t{"the holder warps", true}, case_t{"the held unit warps", false}}) {
        SCOPED_TRACE(c.name);
        battle->units.clear();
        battle->lowers.clear();
        const auto held = walker(enemy_kind, {4, 4});
        const auto holding = walker(holder_kind, {5, 4});
        units::start_hug(holding, held);
        held->add_condition(condition(warp_hug), 10);
        ASSERT_TRUE(held->holds_condition(warp_hug));
        trap(warp_trap_kind, {14, 4});
        const auto warped = c.holder_warps ? holding : held;
        const auto r = warp_run(*warped, {warped}, logic::warp_t::trap_mode);
        EXPECT_FALSE(held->holds_condition(warp_hug));
        EXPECT_FALSE(r->act->suborders.empty()) << "the condition change is shown";
    }
    battle->units.clear();
    const auto free_unit = walker(enemy_kind, {4, 4});
    free_unit->add_condition(condition(marked), 10);
    trap(warp_trap_kind, {14, 4});
    warp_run(*free_unit, {free_unit}, logic::warp_t::trap_mode);
    EXPECT_TRUE(free_unit->holds_condition(marked)) << "a unit in no hug keeps its conditions";
}

TEST_F(warp_test, TheLineNamesWhoWarpedAndHow)
{
    halvex::battle::bt_text_table_t texts;
    for (const std::int32_t id : {169, 170, 196, 270})
        texts.set(2, id, {"L" + std::to_string(id)});
    halvex::battle::set_bt_text_source(&texts);
    const auto player = player_at({2, 2});
    const auto e = walker(enemy_kind, {2, 5});
    trap(warp_trap_kind, {14, 4});
    struct case_t {
        const char* name;
        std::shared_ptr<units::unit_t> user, target;
        std::int32_t variant;
        std::uint32_t flags;
        std::string line;
    };
    const std::vector<case_t> cases = {
        {"a self-warp of variant 2", e, e, 2, 0, "L196"},
        {"a self-warp of variant 3", player, player, 3, 0, "L270"},
        {"a self-warp whose row asks for the plain line", e, e, 3, 0x200, "L169"},
        {"an enemy's plain self-warp", e, e, 0, 0, "L169"},
        {"the player's plain self-warp", player, player, 1, 0, "L170"},
        {"an enemy warped by another", player, e, 2, 0, "L170"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        player->set_area({2, 2, 3, 3});
        e->set_area({2, 5, 3, 6});
        const auto r = warp_run(*c.user, {c.target}, logic::warp_t::trap_mode, c.variant, c.flags);
        std::vector<std::string> lines;
        for (const auto& so : r->act->suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<3>*>(so.get())) lines.push_back(log->text.str());
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
}

TEST_F(warp_test, TheAIsVerdict)
{
    const auto player = player_at({2, 2});
    const auto v = valet_at({3, 2}), second = valet_at({4, 2});
    const auto e = walker(enemy_kind, {6, 2});
    const auto exempt = walker(inert_kind, {7, 2});
    struct case_t {
        const char* name;
        std::shared_ptr<units::unit_t> user, target;
        std::int32_t verdict;
    };
    const std::vector<case_t> cases = {
        {"an exempt target", e, exempt, 2},
        {"an enemy warps the party away", e, v, 0},
        {"the party warps an enemy away while the floor has units", v, e, 2},
        {"a healthy companion is left where it is", player, v, 2},
        {"an enemy ally out of a pinch stays", e, e, 2},
        {"companions stay together while the player is well", v, second, 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::warp_ai_verdict(*c.user, *c.target), c.verdict);
    }
    player->set_hp(2.0, false, player->max_hp());
    EXPECT_EQ(logic::warp_ai_verdict(*v, *second), 0) << "companions rush to a player in a pinch";
    e->set_hp(1.0, false, e->max_hp());
    EXPECT_EQ(logic::warp_ai_verdict(*walker(enemy_kind, {9, 2}), *e), 0) << "an ally in a pinch is worth a warp";
}

namespace {
constexpr std::int32_t after_warp_skill = 0x22000400, never_after_warp_skill = 0x22000401, own_side_skill = 0x22000402,
                       missing_skill = 0x22000403;
} // namespace

// Trial warps of a deciding enemy that follows the player (or a valet's kind) to the placement
// the battle state remembers.
class warpable_test : public warp_test {
protected:
    void SetUp() override
    {
        warp_test::SetUp();
        player = player_at({6, 4}, 2);
        follower = walker(enemy_kind, {4, 4}, 6);
        logic::ai_of(*follower)->party_mark_a = 0;
        logic::ai_of(*follower)->party_mark_b = 0;
        state = halvex::data::battle_state_record();
        *state = {};
        state->player_cell = std::uint32_t(halvex::stratum::cell_index({10, 2}));
        state->player_dir = 4;
        state->player_set = true;
        state->player_serial = 5;
        for (const units::cell_t c : {units::cell_t{1, 1}, {2, 1}, {3, 1}, {4, 1}})
            battle->party().link_into_chain(valet_at(c));
    }
    void TearDown() override
    {
        halvex::data::battle_state_record_replace(nullptr);
        warp_test::TearDown();
    }
    logic::warpable_t toward_player()
    {
        return logic::warpable_t(player, follower, logic::warpable_t::toward_t::player_placement);
    }

    std::shared_ptr<units::unit_t> player, follower;
    halvex::data::battle_state_record_t* state = nullptr;
};

TEST_F(warpable_test, AWarpableForUnitsThatNeverWarpAllowsAllAndMovesNothing)
{
    const logic::warpable_t never;
    EXPECT_TRUE(never.allows(*follower, halvex::info::skillinf_t{}));
    EXPECT_FALSE(never.can_warp(*follower));
    logic::warpable_t copy = never;
    EXPECT_EQ(copy.get_warping_if_enabled(), nullptr);
    EXPECT_NE(copy.get_warping(), nullptr) << "a warp of nobody";
    EXPECT_EQ(cell_of(*follower), (units::cell_t{4, 4}));
}

TEST_F(warpable_test, WhenAWarpIsAllowed)
{
    struct case_t {
        const char* name;
        std::function<void()> change;
        bool allowed;
    };
    const std::vector<case_t> cases = {
        {"within reach of the four living valets", [] {}, true},
        {"the player stands 5 cells away",
         [&] {
             player->set_area({9, 4, 10, 5});
         },
         false},
        {"a valet went down, so 4 cells is too far",
         [&] {
             battle->party().walk_valets([](const auto& v) {
                 v->set_hp(0.0, false, v->max_hp());
                 return true;
             });
             player->set_area({8, 4, 9, 5});
         },
         false},
        {"no player placement noted", [&] { state->player_set = false; }, false},
        {"the noted cell lies beyond the floor", [&] { state->player_cell = 18 * 9; }, false},
        {"the placement was followed already", [&] { logic::ai_of(*follower)->party_mark_a = 5; }, false},
        {"asleep", [&] { follower->add_condition(condition(asleep), 3); }, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        player->set_area({6, 4, 7, 5});
        state->player_set = true;
        state->player_cell = std::uint32_t(halvex::stratum::cell_index({10, 2}));
        logic::ai_of(*follower)->party_mark_a = 0;
        follower->remove_condition(asleep);
        battle->party().walk_valets([](const auto& v) {
            v->set_hp(v->max_hp(), false, v->max_hp());
            return false;
        });
        c.change();
        EXPECT_EQ(toward_player().can_warp(*follower), c.allowed);
    }
    const logic::warpable_t other(player, walker(enemy_kind, {5, 5}), logic::warpable_t::toward_t::player_placement);
    EXPECT_FALSE(other.can_warp(*follower)) << "the warpable was made for another unit";
}

TEST_F(warpable_test, AKindPlacementIsFollowedOnceItIsNoted)
{
    const auto followed = battle->first_in_chain(true);
    ASSERT_TRUE(followed);
    const logic::warpable_t own_cell(followed, follower, logic::warpable_t::toward_t::kind_placement);
    EXPECT_EQ(own_cell.to, (logic::placement_t{followed->area_[0], followed->area_[1], followed->dir}))
        << "nothing noted: the followed unit's own cell";
    EXPECT_FALSE(own_cell.can_warp(*follower));

    state->kind_placements[valet_kind] = {std::uint32_t(halvex::stratum::cell_index({3, 6})), 1};
    state->kind_serial = 2;
    const logic::warpable_t noted(followed, follower, logic::warpable_t::toward_t::kind_placement);
    EXPECT_EQ(noted.to, (logic::placement_t{3, 6, 1}));
    EXPECT_TRUE(noted.can_warp(*follower));
    logic::ai_of(*follower)->party_mark_b = 2;
    EXPECT_FALSE(noted.can_warp(*follower)) << "followed already";
}

TEST_F(warpable_test, TheUnitStandsAtTheDestinationWhileTheWarpLives)
{
    logic::warpable_t w = toward_player();
    EXPECT_EQ(w.from, (logic::placement_t{4, 4, 6}));
    std::shared_ptr<logic::warping_t> live = w.get_warping_if_enabled();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(follower->area_, (units::rect_t{10, 2, 11, 3}));
    EXPECT_EQ(follower->dir, 4);
    EXPECT_EQ(w.get_warping(), live) << "one live warp at a time";
    ASSERT_EQ(follower->warps.size(), 1u);
    EXPECT_EQ(follower->warps[0].lock(), live);
    live.reset();
    EXPECT_EQ(follower->area_, (units::rect_t{4, 4, 5, 5})) << "the last reference put it back";
    EXPECT_EQ(follower->dir, 6);

    // An evaluation that throws lets its warp go all the same.
    try {
        const auto during = w.get_warping();
        EXPECT_EQ(cell_of(*follower), (units::cell_t{10, 2}));
        EXPECT_EQ(follower->warps.size(), 1u) << "the expired entry made room";
        throw std::runtime_error("evaluation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(cell_of(*follower), (units::cell_t{4, 4}));
    EXPECT_EQ(follower->dir, 6);
}

TEST_F(warpable_test, APlacementBeyondTheFloorIsNoCell)
{
    state->player_cell = std::uint32_t(18 * 9 + 3);
    logic::warpable_t w = toward_player();
    EXPECT_EQ(w.to, (logic::placement_t{INT_MIN, INT_MIN, 4}));
    const auto live = w.get_warping();
    EXPECT_EQ(follower->area_[0], INT_MIN);
    EXPECT_EQ(follower->area_[1], INT_MIN);
}

TEST_F(warpable_test, AWarpedUnitInAHugGoesBackBesideItsPartner)
{
    // Holding: back onto the held unit's cell, facing it from where it stood.
    const auto held = walker(enemy_kind, {4, 6});
    units::start_hug(follower, held);
    {
        logic::warpable_t w = toward_player();
        const auto live = w.get_warping();
    }
    EXPECT_EQ(cell_of(*follower), (units::cell_t{4, 6}));
    EXPECT_EQ(follower->dir, 4) << "the held unit lies south of where it stood";

    // Held: back onto the cell its hug record keeps, with its old facing.
    units::end_hug(*follower);
    units::end_hug(*held);
    follower->set_area({4, 4, 5, 5});
    follower->dir = 6;
    const auto holder = walker(holder_kind, {5, 4});
    units::start_hug(holder, follower);
    follower->hug->carrier_cell_a = {3, 4};
    {
        logic::warpable_t w = toward_player();
        const auto live = w.get_warping();
    }
    EXPECT_EQ(cell_of(*follower), (units::cell_t{3, 4}));
    EXPECT_EQ(follower->dir, 6);
}

TEST_F(warpable_test, OnlySkillsUsableAfterAWarpRemain)
{
    write_table("btSkill", 88,
                {record_builder(88).i32(0, after_warp_skill).u32(84, 0x20),
                 record_builder(88).i32(0, never_after_warp_skill).u32(84, 0x20).u32(80, 0x200),
                 record_builder(88).i32(0, own_side_skill).u32(84, 0x10)});
    const std::vector<logic::skill_candidate_t> all = {
        {after_warp_skill, 1, 0}, {never_after_warp_skill, 2, 0}, {own_side_skill, 3, 0}, {missing_skill, 4, 0}};
    std::vector<logic::skill_candidate_t> kept = all;
    toward_player().filter_skills(*follower, kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].skill_id, after_warp_skill);

    kept = all;
    logic::warpable_t().filter_skills(*follower, kept);
    EXPECT_EQ(kept.size(), all.size()) << "a unit that never warps keeps every candidate";
}

TEST_F(warpable_test, TheUseClosingPutsTheUnitBackAndNamesWhomItFollowed)
{
    logic::warpable_t w = toward_player();
    const auto live = w.get_warping();
    EXPECT_EQ(live->target.lock(), player);
    live->restore();
    EXPECT_EQ(cell_of(*follower), (units::cell_t{4, 4}));
}
