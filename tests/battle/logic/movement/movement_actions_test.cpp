// The moving effects: planned walks, dashes, swaps, knockbacks with their pile-ups and
// collision damage, and the valets' repositioning around the player.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/logic/core/use.h"
#include "battle/logic/movement/knockback.h"
#include "battle/logic/movement/movement_actions.h"
#include "battle/logic/movement/repositioning.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/logic/walk_fixture.h"
#include "battle/text/bt_text.h"
#include "battle/unit/logic.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace halvex::battle;
using namespace walks;

namespace {
// The sample range table's one cell ahead and 3 × 3 around the user.
constexpr std::int32_t cell_ahead_range = 0x22100001, around_range = 0x22100004;
} // namespace

class movement_actions_test : public walk_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(inert_kind, 1, 50).u8(70, 0x02)});
        set_collision_ratio(0.1);
        make_battle();
        draw_floor(hall);
        for (const int id : {23, 254, 255, 256, 257, 258, 279})
            texts.set(2, id, {"L" + std::to_string(id) + " <unit>"});
        set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        set_bt_text_source(nullptr);
        logic::changed_units.clear();
        walk_fixture::TearDown();
    }

    // The collision ratio of anyone but the player, valets and bosses.
    void set_collision_ratio(double ratio)
    {
        write_config({{3, 3}, {4, 5}, {6, 100}, {8, 100}, {67, ratio}, {89, 2}, {108, 10000}, {114, 1.0}});
        bt_config_unload();
    }
    // The executor's phases for one effect row: before-compute, per target a subject (hit as
    // given) and the apply, then after-compute.
    struct run_t {
        halvex::info::skillinf_t row{};
        std::shared_ptr<act::action_t> act;
        std::unique_ptr<logic::fighter_t> user;
        logic::use_set_t known;
        logic::use_t use{nullptr};
        std::vector<std::unique_ptr<logic::fighter_t>> records;
        logic::targets_t targets;
        std::unique_ptr<logic::action_t> action;
        bool before = false;
    };
    template <class Action>
    std::unique_ptr<run_t> run(units::unit_t& user, const std::vector<std::shared_ptr<units::unit_t>>& targets,
                               std::int32_t kind, std::vector<std::int32_t> params, std::int32_t hit_state = 2)
    {
        auto r = std::make_unique<run_t>();
        r->row.set(28, kind);
        for (std::size_t i = 0; i < params.size(); ++i)
            r->row.set(32 + 4 * i, params[i]);
        r->act = act::make_action(act::user_t(user, false, false), 0, false, nullptr, 0, r->row, nullptr);
        r->user = std::make_unique<logic::fighter_t>(user.self());
        auto action = std::make_unique<Action>(r->act.get(), r->user.get(), &r->known, &r->use, &r->row, nullptr);
        for (const auto& t : targets) {
            r->records.push_back(std::make_unique<logic::fighter_t>(t));
            r->targets.push_back(r->records.back().get());
        }
        if constexpr (std::is_base_of_v<logic::has_global_before_compute_t, Action>)
            r->before = action->before_compute(r->targets);
        for (logic::fighter_t* t : r->targets) {
            act::subject_t& subject = r->act->subjects.emplace_back(*t->unit);
            subject.hit_state = hit_state;
            action->apply(subject, *t);
        }
        if constexpr (std::is_base_of_v<logic::has_global_after_compute_t, Action>)
            action->after_compute(r->targets, 2);
        r->action = std::move(action);
        return r;
    }
    static std::vector<std::string> lines(const act::action_t& act)
    {
        std::vector<std::string> out;
        for (const auto& so : act.suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(so.get())) out.push_back(log->text.str());
        return out;
    }
    static std::vector<std::string> prefixes(const act::action_t& act)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines(act))
            out.push_back(line.substr(0, line.find(' ')));
        return out;
    }

    halvex::battle::bt_text_table_t texts;
};

TEST_F(movement_actions_test, AWalkPlansItsStepsAndTheValetsItDisplaces)
{
    const auto player = player_at({2, 4});
    const auto valet = valet_at({5, 4});
    battle->party().link_into_chain(valet);

    const auto r = run<logic::walk_t>(*player, {}, 51, {3});

    ASSERT_TRUE(r->before);
    ASSERT_NE(r->user->result, nullptr);
    const logic::move_plan_t& plan = *r->user->result;
    EXPECT_EQ(plan.steps, 3) << "the swap with the valet on the end cell carries the walk one cell further";
    EXPECT_EQ(plan.from_x, 2);
    EXPECT_EQ(plan.from_y, 4);
    ASSERT_EQ(plan.displaced.size(), 1u);
    EXPECT_EQ(plan.displaced.at(std::uint32_t(valet->id)), (logic::move_plan_t::cell_t{4, 4}));
    EXPECT_EQ(cell_of(*player), (units::cell_t{2, 4})) << "the planning moves nobody";
    EXPECT_EQ(cell_of(*valet), (units::cell_t{5, 4}));
}

TEST_F(movement_actions_test, AWalkThatCannotStartOrIsHeldPlansNothing)
{
    const auto player = player_at({2, 4});
    walker(enemy_kind, {3, 4});
    EXPECT_FALSE(run<logic::walk_t>(*player, {}, 51, {3})->before) << "the first cell is taken";

    const auto other = player_at({8, 2});
    const auto partner = walker(enemy_kind, {9, 3});
    units::make_hug(partner, other);
    const auto r = run<logic::walk_t>(*other, {}, 51, {3});
    EXPECT_FALSE(r->before);
    EXPECT_EQ(r->user->result, nullptr);
    EXPECT_EQ(prefixes(*r->act), (std::vector<std::string>{"L279"})) << "a unit holding a hug says it cannot";
}

TEST_F(movement_actions_test, APlayersDashOntoAValetSendsTheValetBackAlongTheLine)
{
    const auto player = player_at({2, 4});
    const auto valet = valet_at({5, 4});
    battle->party().link_into_chain(valet);
    const auto foe_unit = walker(enemy_kind, {9, 4});

    const auto still = run<logic::dash_t>(*player, {foe_unit}, 20, {0, 1});
    EXPECT_TRUE(still->before) << "a dash with targets answers true";
    EXPECT_EQ(cell_of(*player), (units::cell_t{2, 4})) << "no steps, no move";
    EXPECT_TRUE(still->act->suborders.empty());

    const auto r = run<logic::dash_t>(*player, {}, 20, {3, 1});
    EXPECT_FALSE(r->before) << "no targets";
    EXPECT_EQ(cell_of(*player), (units::cell_t{5, 4}));
    EXPECT_EQ(r->act->user.area2, player->area_);
    EXPECT_EQ(cell_of(*valet), (units::cell_t{4, 4})) << "pushed back one cell along the dash";
    ASSERT_EQ(r->act->pushed_units.count(act::unit_id_t(valet->id)), 1u);
    EXPECT_EQ(r->act->pushed_units.at(act::unit_id_t(valet->id)).area2, valet->area_);
    std::size_t dashes = 0;
    for (const auto& so : r->act->suborders)
        dashes += dynamic_cast<const act::dash_actor_t*>(so.get()) != nullptr;
    EXPECT_EQ(dashes, 2u) << "the player's dash and the valet's";
}

TEST_F(movement_actions_test, ASwapWithALargeTargetTradesColumns)
{
    const auto user = player_at({2, 4});
    const auto big = walker(enemy_kind, {3, 4});
    big->size = 2;
    big->set_area({3, 4, 5, 6});

    const logic::swap_plan_t plan = logic::swap_cells(*user, *big);
    EXPECT_TRUE(plan.ok);
    EXPECT_EQ(logic::swap_evaluate(*user, *big, halvex::info::skillinf_t{}, 0), 0);

    run<logic::swap_t>(*user, {big}, 49, {0, 1});
    EXPECT_EQ(cell_of(*user), (units::cell_t{4, 4})) << "onto the target's right column";
    EXPECT_EQ(big->area_, (units::rect_t{2, 4, 4, 6})) << "one cell left, onto the user's column";
    EXPECT_EQ(user->dir, 2);
    EXPECT_EQ(big->dir, 6) << "the target faces back";

    const auto immovable = walker(inert_kind, {5, 5});
    EXPECT_FALSE(logic::can_swap(*user, *immovable));
    EXPECT_EQ(logic::swap_evaluate(*user, *immovable, halvex::info::skillinf_t{}, 0), 2);
}

TEST_F(movement_actions_test, AKnockIntoAWallHurtsTheTargetWithoutMovingIt)
{
    set_collision_ratio(0.001);
    const auto user = player_at({2, 2}, 6);
    const auto target = walker(enemy_kind, {1, 2});
    const double hp = target->hp();

    const auto r = run<logic::knockback_t>(*user, {target}, 21, {1, 1});

    EXPECT_EQ(cell_of(*target), (units::cell_t{1, 2}));
    EXPECT_EQ(prefixes(*r->act), (std::vector<std::string>{"L255", "L257", "L23"}));
    EXPECT_EQ(target->hp(), hp - 1.0) << "at least 1 damage though 0.1 % of the maximum is below 1";
    const auto* record = dynamic_cast<const logic::collision_record_t*>(r->act->subjects.front().detail.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->change, -1.0);
    EXPECT_TRUE(record->second_switch);
    EXPECT_EQ(r->act->subjects.front().turn_dir, 2) << "the knocked unit faces the pusher";
}

TEST_F(movement_actions_test, APushThreeCellsIntoTwoUnitsPilesThemUp)
{
    const auto user = player_at({2, 3}, 2);
    const auto target = walker(enemy_kind, {3, 3});
    const auto near = walker(enemy_kind, {4, 3});
    const auto far = walker(enemy_kind, {5, 3});

    const auto r = run<logic::knockback_t>(*user, {target}, 21, {1, 3});

    EXPECT_EQ(cell_of(*far), (units::cell_t{8, 3}));
    EXPECT_EQ(cell_of(*near), (units::cell_t{5, 3}));
    EXPECT_EQ(cell_of(*target), (units::cell_t{4, 3}));
    const act::subject_t& subject = r->act->subjects.front();
    ASSERT_NE(subject.next, nullptr);
    EXPECT_EQ(subject.next->unit_id, act::unit_id_t(near->id)) << "the near unit first";
    ASSERT_NE(subject.next->next, nullptr);
    EXPECT_EQ(subject.next->next->unit_id, act::unit_id_t(far->id));
    EXPECT_EQ(subject.next->area, (act::area_t{4, 3, 5, 4})) << "the link starts where the unit stood";
    EXPECT_NE(subject.detail, nullptr) << "the target hit the near unit";
    EXPECT_NE(subject.next->own, nullptr);
    EXPECT_NE(subject.next->detail, nullptr) << "the near unit hit the far one";
    for (const auto& u : {target, near, far})
        EXPECT_LT(u->hp(), u->max_hp());
}

TEST_F(movement_actions_test, AUnitKilledByTheSameUseStillBlocksAndIsPushedAlong)
{
    const auto user = player_at({2, 3}, 2);
    const auto target = walker(enemy_kind, {3, 3});
    const auto fallen = walker(enemy_kind, {4, 3});
    fallen->set_hp(0.0, false, fallen->max_hp());
    battle->units.erase(fallen->id);

    logic::push_sets_t sets;
    halvex::info::skillinf_t row{};
    row.set(32, 1);
    logic::push_units(*target, *user, row, sets, {fallen});

    EXPECT_EQ(cell_of(*target), (units::cell_t{4, 3}));
    EXPECT_EQ(cell_of(*fallen), (units::cell_t{5, 3})) << "shoved as part of the pile";
    EXPECT_EQ(fallen->hp(), 0.0) << "its real HP comes back";
    EXPECT_EQ(battle->units.count(fallen->id), 0u) << "and it leaves the unit set again";
    EXPECT_EQ(sets.moved.size(), 2u);
}

TEST_F(movement_actions_test, APushFromTheTargetsOwnCentreGoesNowhere)
{
    const auto user = player_at({4, 4});
    const auto target = walker(enemy_kind, {4, 4});
    logic::push_sets_t sets;
    halvex::info::skillinf_t row{};
    EXPECT_EQ(logic::push_units(*target, *user, row, sets, {}), -1);
    EXPECT_EQ(cell_of(*target), (units::cell_t{4, 4}));
    EXPECT_EQ(cell_of(*user), (units::cell_t{4, 4}));
}

TEST_F(movement_actions_test, TargetsThatMayNotBeMovedStay)
{
    const auto user = player_at({2, 3}, 2);
    const auto missed = walker(enemy_kind, {3, 3});
    EXPECT_TRUE(lines(*run<logic::knockback_t>(*user, {missed}, 21, {1, 1}, 1)->act).empty()) << "not hit";
    const auto rock = walker(inert_kind, {3, 5});
    user->set_area({2, 5, 3, 6});
    EXPECT_TRUE(lines(*run<logic::knockback_t>(*user, {rock}, 21, {1, 1})->act).empty()) << "immovable";
    EXPECT_EQ(cell_of(*rock), (units::cell_t{3, 5}));
}

class repositioning_test : public movement_actions_test {
protected:
    void TearDown() override
    {
        halvex::data::dungeon_run_record()->edit().run_map.clear();
        halvex::data::dungeon_run_record()->edit().flag1 = false;
        movement_actions_test::TearDown();
    }
    std::unique_ptr<run_t> repos(const std::vector<std::shared_ptr<units::unit_t>>& targets, std::int32_t range,
                                 std::int32_t file)
    {
        return run<logic::repos_valet_t>(*battle->player_unit(), targets, 55, {range, file});
    }
    logic::repos_valet_t& action(run_t& r) { return static_cast<logic::repos_valet_t&>(*r.action); }
};

TEST_F(repositioning_test, OnlyAsManyValetsAsCellsMoveAndOnlyApplyMovesThem)
{
    player_at({5, 4}, 2);
    const auto a = valet_at({2, 2}), b = valet_at({2, 6});

    auto r = std::make_unique<run_t>();
    r->row.set(28, 55);
    r->row.set(32, cell_ahead_range);
    r->act = act::make_action(act::user_t(*battle->player_unit(), false, false), 0, false, nullptr, 0, r->row, nullptr);
    r->user = std::make_unique<logic::fighter_t>(battle->player_unit());
    logic::repos_valet_t planner(r->act.get(), r->user.get(), &r->known, &r->use, &r->row, nullptr);
    ASSERT_TRUE(planner.before_compute({}));
    EXPECT_EQ(cell_of(*a), (units::cell_t{2, 2})) << "the planning leaves every valet in place";
    ASSERT_EQ(planner.plan.size(), 1u) << "one cell ahead: one valet";
    EXPECT_EQ(planner.plan.begin()->first, a->id) << "the first in turn order";
    EXPECT_EQ(planner.plan.begin()->second, (logic::valet_place_t{2, 6, 4}));

    const auto done = repos({a, b}, cell_ahead_range, 0);
    EXPECT_EQ(cell_of(*a), (units::cell_t{6, 4}));
    EXPECT_EQ(cell_of(*b), (units::cell_t{2, 6})) << "left where it was";
    EXPECT_EQ(done->act->subjects.front().hit_state, 2);
    EXPECT_EQ(a->logic()->stamp_turn, battle->turns.en);
    EXPECT_TRUE(halvex::data::dungeon_run_record()->ensure_decoded().flag1);
    const auto& saved = halvex::data::dungeon_run_record()->ensure_decoded().run_map;
    ASSERT_EQ(saved.count(units::valet_kind), 1u) << "both test valets have the one party id of their kind";
    EXPECT_EQ(saved.at(units::valet_kind), (std::pair<std::uint32_t, std::int32_t>{2 + 6 * 18, 2}))
        << "the first repositioning saves the formation it found, by cell index and facing";
}

TEST_F(repositioning_test, ThePreviewShowsTheCandidateCellsByRowThenColumn)
{
    player_at({5, 4}, 2);
    halvex::info::skillinf_t effect{};
    effect.set(28, 55);
    effect.set(32, around_range);
    std::vector<halvex::stratum::grid_point_t> cells;
    ASSERT_TRUE(logic::repositioning_cells(*battle->player_unit(), effect, cells));
    std::vector<halvex::stratum::grid_point_t> around;
    for (std::int32_t z = 3; z <= 5; ++z)
        for (std::int32_t x = 4; x <= 6; ++x)
            around.push_back({x, z});
    EXPECT_EQ(cells, around);
    effect.set(32, logic::repos_restore_mode);
    EXPECT_FALSE(logic::repositioning_cells(*battle->player_unit(), effect, cells)) << "a restore offers no cells";
    EXPECT_TRUE(cells.empty());
}

TEST_F(repositioning_test, AValetInAHugKeepsItsPlace)
{
    player_at({5, 4}, 2);
    const auto holding = valet_at({2, 2}), free_valet = valet_at({2, 6});
    const auto held_foe = walker(enemy_kind, {3, 2});
    units::make_hug(held_foe, holding);

    repos({holding, free_valet}, around_range, 0);
    EXPECT_EQ(cell_of(*holding), (units::cell_t{2, 2}));
    EXPECT_LE(std::max(std::abs(cell_of(*free_valet).x - 5), std::abs(cell_of(*free_valet).z - 4)), 1)
        << "the free valet comes next to the player";
}

TEST_F(repositioning_test, AFileTakesTheCellStraightAheadFirst)
{
    player_at({5, 4}, 2);
    const auto a = valet_at({2, 2}), b = valet_at({2, 6});
    repos({a, b}, around_range, 1);
    EXPECT_EQ(cell_of(*a), (units::cell_t{6, 4})) << "in front of the player";
    EXPECT_EQ(cell_of(*b), (units::cell_t{7, 4})) << "in front of the first valet";
    EXPECT_EQ(a->dir, 2);
}

TEST_F(repositioning_test, RestoringPutsAValetBesideItsTakenSavedCellWithItsSavedFacing)
{
    player_at({5, 4}, 2);
    const auto a = valet_at({2, 2});
    walker(enemy_kind, {8, 5});
    const std::int32_t width = std::int32_t(hall[0].size());
    halvex::data::dungeon_run_record()->edit().run_map[units::valet_kind] = {std::uint32_t(8 + 5 * width), 7};

    repos({a}, logic::repos_restore_mode, 0);
    const units::cell_t c = cell_of(*a);
    EXPECT_NE(c, (units::cell_t{8, 5}));
    EXPECT_EQ(std::max(std::abs(c.x - 8), std::abs(c.z - 5)), 1) << "next to the saved cell";
    EXPECT_EQ(a->dir, 7);
}
