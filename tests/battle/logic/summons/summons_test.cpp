// Unit summons: the cells a summons spreads its units over, the level they come at, and a
// ring summons that finds room on the rings or, boxed in, around the summoner itself.
#include "battle/act/action.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/info/records.h"
#include "battle/logic/condition_sink_fixture.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/summons/summons.h"
#include "battle/logic/summons/valet_calls.h"
#include "battle/logic/walk_fixture.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
using cells_t = std::vector<logic::placed_cell_t>;

TEST(summon_cells, EveryCandidateGetsACellFromShuffledCopiesOfTheWholeList)
{
    const cells_t two{{1, 1, 0}, {2, 2, 4}};
    std::uint32_t stream = 12345;
    const cells_t six = logic::shuffled_cells_for(two, 5, stream);
    ASSERT_EQ(six.size(), 6u) << "three shuffled copies of two cells cover five candidates";
    for (std::size_t i = 0; i < six.size(); i += 2)
        EXPECT_TRUE(std::is_permutation(six.begin() + long(i), six.begin() + long(i) + 2, two.begin()));
    EXPECT_NE(stream, 12345u) << "the stored stream moves on";

    std::uint32_t unchanged = 777;
    EXPECT_TRUE(logic::shuffled_cells_for({}, 3, unchanged).empty()) << "no cells: the list stays empty";
    EXPECT_EQ(unchanged, 777u);
    EXPECT_EQ(logic::shuffled_cells_for(two, 1, unchanged).size(), 2u);
}

TEST(summon_cells, LevelIsTheBaseTimesTheFactorRoundedHalfToEvenWithinOneAndNinetyNine)
{
    struct case_t {
        const char* name;
        std::int32_t base, floor;
        float factor;
        std::int32_t level;
    } cases[] = {
        {"base as given", 10, 5, 1.0f, 10},     {"zero adds the floor", 0, 5, 1.0f, 5},
        {"negative adds too", -3, 5, 1.0f, 2},  {"2.5 goes down to even", 5, 0, 0.5f, 2},
        {"3.5 goes up to even", 7, 0, 0.5f, 4}, {"capped at 99", 200, 0, 1.0f, 99},
        {"at least 1", -10, 5, 1.0f, 1},        {"unset factor", 10, 5, std::nanf(""), 1},
        {"huge factor", 50, 0, 1.0e30f, 99},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::e_summon_t::summon_level(c.base, c.floor, c.factor), c.level);
    }
}

class summons_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        texts.set(2, 114, {"More come!"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        walk_fixture::TearDown();
    }

    // A ring summons of three units of the enemy kind at the given ring distance, used by
    // `summoner` on itself.
    struct outcome_t {
        bool applied = false;
        std::vector<const act::add_actor_t*> actors;
        std::vector<std::string> lines;
        std::shared_ptr<act::action_t> order;
    };
    outcome_t ring_summons(const std::shared_ptr<unit_t>& summoner, std::int32_t distance)
    {
        row = halvex::info::skillinf_t{};
        row.set(28, 41);
        row.set(32, enemy_kind);
        row.set(36, 4);
        row.set(40, 3);
        row.set(48, distance);
        row.set(52, 1.0f);
        return call<logic::e_summon_t>(summoner);
    }
    // The summons of `row` used by `summoner` on itself.
    template <class Summons> outcome_t call(const std::shared_ptr<unit_t>& summoner)
    {
        outcome_t out;
        out.order = act::make_action(act::user_t(*summoner, false, false), 0, false, nullptr, 0, row, nullptr);
        logic::fighter_t user(summoner), target(summoner);
        logic::use_set_t known;
        logic::use_t use(nullptr);
        Summons summons(out.order.get(), &user, &known, &use, &row, nullptr);
        act::subject_t subject(*summoner);
        subject.hit_state = 2;
        out.applied = summons.apply(subject, target);
        for (const auto& s : out.order->suborders) {
            if (const auto* a = dynamic_cast<const act::add_actor_t*>(s.get())) out.actors.push_back(a);
            if (const auto* l = dynamic_cast<const act::show_log_t<4>*>(s.get())) out.lines.push_back(l->text.str());
        }
        return out;
    }
    std::vector<std::shared_ptr<unit_t>> summoned(const std::shared_ptr<unit_t>& summoner)
    {
        std::vector<std::shared_ptr<unit_t>> list;
        for (const auto& [id, u] : battle->units)
            if (u && u != summoner && u->race && u->race->key() == enemy_kind && u != player) list.push_back(u);
        return list;
    }

    halvex::battle::bt_text_table_t texts;
    halvex::info::skillinf_t row{};
    std::shared_ptr<unit_t> player;
};

TEST_F(summons_test, ThreeUnitsStandOnTheRingAroundThePlayerFacingIt)
{
    draw_floor({"###########", "#111111111#", "#111111111#", "#111111111#", "#111111111#", "#111111111#", "#111111111#",
                "#111111111#", "###########"});
    player = player_at({5, 4});
    const auto summoner = walker(enemy_kind, {1, 1});
    const outcome_t out = ring_summons(summoner, 2);
    ASSERT_TRUE(out.applied);
    const auto made = summoned(summoner);
    ASSERT_EQ(made.size(), 3u);
    for (const auto& u : made) {
        const std::int32_t dx = u->area()[0] - 5, dy = u->area()[1] - 4;
        const std::int32_t ring = std::max(std::abs(dx), std::abs(dy));
        EXPECT_TRUE(ring == 2 || ring == 3) << "at (" << u->area()[0] << ", " << u->area()[1] << ")";
        EXPECT_EQ(u->level(), 4);
    }
    EXPECT_EQ(out.actors.size(), 3u);
    EXPECT_EQ(out.lines, std::vector<std::string>{"More come!"});
    EXPECT_EQ(logic::ai_of(*summoner)->summon_count, 1u);
}

TEST_F(summons_test, WithNoRoomOnTheRingsTheUnitsGatherAroundTheSummoner)
{
    // Rings far outside the floor: every unit starts from the summoner's own cell.
    draw_floor({"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#######"});
    player = player_at({1, 1});
    const auto summoner = walker(enemy_kind, {4, 3});
    const outcome_t out = ring_summons(summoner, 40);
    ASSERT_TRUE(out.applied);
    const auto made = summoned(summoner);
    ASSERT_EQ(made.size(), 3u) << "one cell for three units: each copy of it serves one";
    for (const auto& u : made) {
        EXPECT_LE(std::abs(u->area()[0] - 4), 1);
        EXPECT_LE(std::abs(u->area()[1] - 3), 1);
    }
    EXPECT_EQ(out.actors.size(), 3u);
}

TEST_F(summons_test, AnExemptOrMissedTargetSummonsNothing)
{
    draw_floor({"#######", "#11111#", "#11111#", "#######"});
    player = player_at({1, 1});
    const auto summoner = walker(enemy_kind, {4, 2});
    row.set(28, 41);
    const auto order = act::make_action(act::user_t(*summoner, false, false), 0, false, nullptr, 0, row, nullptr);
    logic::fighter_t user(summoner), target(summoner);
    logic::use_set_t known;
    logic::use_t use(nullptr);
    logic::e_summon_t summons(order.get(), &user, &known, &use, &row, nullptr);
    act::subject_t missed(*summoner);
    missed.hit_state = 1;
    EXPECT_FALSE(summons.apply(missed, target));
    EXPECT_EQ(logic::ai_of(*summoner)->summon_count, 0u) << "a missed target does not count a summons";
    EXPECT_TRUE(summoned(summoner).empty());
}

TEST(summon_cells, TheRingAroundAUnitStartsInFrontAndTakesTheCounterClockwiseSideFirst)
{
    using ring_t = std::vector<logic::placed_cell_t>;
    const halvex::battle::unit::rect_t at{5, 4, 6, 5};
    // Each cell keeps its direction as seen from the unit's front.
    EXPECT_EQ(logic::front_ring(at, 0),
              (ring_t{{5, 3, 0}, {4, 3, 7}, {6, 3, 1}, {4, 4, 6}, {6, 4, 2}, {4, 5, 5}, {6, 5, 3}, {5, 5, 4}}))
        << "facing north";
    const ring_t east = logic::front_ring(at, 2);
    ASSERT_EQ(east.size(), 8u);
    EXPECT_EQ(east.front(), (logic::placed_cell_t{6, 4, 0}));
    EXPECT_EQ(east[1], (logic::placed_cell_t{6, 3, 7})) << "north-east before south-east";
    EXPECT_EQ(east.back(), (logic::placed_cell_t{4, 4, 4}));
    const ring_t unfaced = logic::front_ring(at, 8);
    ASSERT_EQ(unfaced.size(), 8u);
    EXPECT_EQ(unfaced.front(), (logic::placed_cell_t{4, 3, 7})) << "no facing: the cells in row order";
    EXPECT_EQ(logic::front_ring({2, 2, 4, 4}, 0).size(), 12u) << "a unit of two cells a side";
}

TEST_F(summons_test, AUserSummonsCyclesItsListedKindsOntoTheCellsInFrontGivingEachTheConditions)
{
    draw_floor({"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"});
    player = player_at({1, 1});
    // The floor summon list names one kind; two more entries name nothing.
    write_table("btFloor", halvex::info::floorinf_t::size,
                {record_builder(halvex::info::floorinf_t::size)
                     .i32(0, INT32_MIN)
                     .f32(100, float(enemy_kind))
                     .f32(104, 9999.0f)});
    auto& run = halvex::data::dungeon_run_record()->edit();
    run.floor_summon_flag = 1;
    const auto summoner = walker(enemy_kind, {4, 3}, 0);
    row = halvex::info::skillinf_t{};
    row.set(28, 73);
    row.set(32, 3); // three units
    row.set(36, 3); // the first three list entries
    row.set(40, 5); // the conditions' duration
    row.set(44, walks::disguise);
    row.set(48, INT32_MIN); // no second condition
    const outcome_t out = call<logic::y_summon_t>(summoner);
    ASSERT_TRUE(out.applied);

    std::set<std::pair<std::int32_t, std::int32_t>> cells;
    for (const auto& u : summoned(summoner)) {
        cells.insert({u->area()[0], u->area()[1]});
        EXPECT_TRUE(u->holds_condition(walks::disguise));
        EXPECT_EQ(logic::subject_of(*out.order, *u).hit_state, 2);
    }
    EXPECT_EQ(cells, (std::set<std::pair<std::int32_t, std::int32_t>>{{4, 2}, {3, 2}, {5, 2}}))
        << "one kind for three units, on the cells in front";
    EXPECT_EQ(out.actors.size(), 3u);
    EXPECT_EQ(out.lines, std::vector<std::string>{"More come!"});
    const auto& after = halvex::data::dungeon_run_record()->ensure_decoded();
    EXPECT_EQ(after.floor_summon_count, 1);
    EXPECT_EQ(after.floor_summon_flag, 0);
}

TEST_F(summons_test, AUserSummonsDecidesOnceAFloorByItsHealth)
{
    draw_floor({"#####", "#111#", "#####"});
    const auto summoner = walker(enemy_kind, {1, 1});
    row = halvex::info::skillinf_t{};
    row.set(52, 0.0f); // below two thirds: never
    row.set(56, 1.0f); // below one third: always
    const auto check = [&] { return logic::y_summon_check(*summoner, *summoner, row, 0); };
    auto& run = halvex::data::dungeon_run_record()->edit();
    struct case_t {
        const char* name;
        double hp_share;
        std::uint8_t random_flag;
        std::int32_t count;
        bool barred;
        std::int32_t verdict;
    } cases[] = {
        {"healthy", 1.0, 0, 0, false, 2},         {"below two thirds", 0.5, 0, 0, false, 2},
        {"below one third", 0.2, 0, 0, false, 0}, {"after a random valet summons", 1.0, 1, 0, false, 0},
        {"once a floor", 0.2, 1, 1, false, 2},    {"valets barred", 0.2, 0, 0, true, 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        summoner->set_hp(summoner->max_hp() * c.hp_share, false, summoner->max_hp());
        run.floor_summon_flag = c.random_flag;
        run.floor_summon_count = c.count;
        halvex::battle::no_valet_mode = c.barred;
        EXPECT_EQ(check(), c.verdict);
    }
    halvex::battle::no_valet_mode = false;
}

TEST_F(summons_test, BossReinforcementsStandNearTheBossAwayFromTheParty)
{
    draw_floor(
        {"#################", "#111111111111111#", "#111111111111111#", "#111111111111111#", "#################"});
    player = player_at({1, 2});
    const auto boss = place(enemy(enemy_kind, 6, 0x0200, battle.get()), {13, 2});
    row = halvex::info::skillinf_t{};
    row.set(28, 77);
    row.set(32, enemy_kind);
    row.set(36, 3); // up to three enemies alive
    const outcome_t out = call<logic::z_summon_t>(boss);
    ASSERT_TRUE(out.applied);
    const auto made = summoned(boss);
    ASSERT_EQ(made.size(), 3u) << "none was alive: three come";
    for (const auto& u : made) {
        EXPECT_GE(u->area()[0], 10) << "within 3 of the boss, more than 3 from the player";
        EXPECT_EQ(u->level(), 6) << "the target's level";
    }
    EXPECT_EQ(out.actors.size(), 3u);
    EXPECT_FALSE(call<logic::z_summon_t>(boss).applied) << "three alive: no more";
}

// The party owns two ordinary kinds and two variants of one group.
constexpr std::int32_t first_kind = 0x20000110, second_kind = 0x20000111;
constexpr std::int32_t variant_a = 0x20000120, variant_b = 0x20000123;

class valet_summons_test : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(first_kind, 0, 40),
                     kind_row(second_kind, 0, 40), kind_row(variant_a, 0, 40).u8(74, 0x08),
                     kind_row(variant_b, 0, 40).u8(74, 0x08)});
        make_battle();
        draw_floor({"#########", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#1111111#", "#########"});
        player = player_at({4, 3});
        texts.set(2, 112, {"<unit> joins"});
        texts.set(2, 289, {"<unit> goes back"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::no_valet_mode = false;
        logic::set_condition_sink(nullptr);
        halvex::battle::set_bt_text_source(nullptr);
        walk_fixture::TearDown();
    }
    void own(std::initializer_list<std::int32_t> kinds)
    {
        auto& owned = halvex::data::game_records().dvalet.edit();
        for (const std::int32_t kind_id : kinds)
            owned[kind_id] = {};
    }
    // The use's targets, when given, are what the executor hands the summons.
    template <class Summons>
    bool run(std::int32_t kind, std::int32_t count, std::int32_t second = 0, logic::targets_t* targets = nullptr)
    {
        row = halvex::info::skillinf_t{};
        row.set(32, count);
        row.set(36, second);
        order = act::make_action(act::user_t(*player, false, false), 0, false, nullptr, 0, row, nullptr);
        logic::fighter_t user(player);
        logic::use_set_t known;
        logic::use_t use(nullptr, kind);
        Summons summons(order.get(), &user, &known, &use, &row, nullptr);
        logic::targets_t none;
        return summons.before_compute_all(targets ? *targets : none);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto& s : order->suborders)
            if (const auto* l = dynamic_cast<const act::show_log_t<3>*>(s.get())) out.push_back(l->text.str());
        return out;
    }
    std::multiset<std::int32_t> valet_kinds() const
    {
        std::multiset<std::int32_t> kinds;
        for (const auto& [id, u] : battle->units)
            if (u && u != player && u->hp() >= 1.0) kinds.insert(u->race->key());
        return kinds;
    }

    halvex::battle::bt_text_table_t texts;
    halvex::info::skillinf_t row{};
    std::shared_ptr<unit_t> player;
    std::shared_ptr<act::action_t> order;
};

TEST_F(valet_summons_test, ASummonsOfTheKindOnTheFloorSendsItBackAndPlacesItAgain)
{
    own({first_kind});
    texts.set(1, first_kind, {"Pip"});
    ASSERT_TRUE(run<logic::summon_t>(first_kind, 0));
    ASSERT_TRUE(run<logic::summon_t>(first_kind, 0));
    EXPECT_EQ(lines(), (std::vector<std::string>{"[80ffff]Pip[] goes back", "[80ffff]Pip[] joins"}));
    EXPECT_EQ(valet_kinds(), std::multiset<std::int32_t>{first_kind});
    EXPECT_NE(order->use_area, act::unset_area) << "the use shows where the valet stands";
}

TEST_F(valet_summons_test, ABarredSummonsRefusesAndAnUnownedKindFailsAfterTheWithdrawal)
{
    own({first_kind});
    ASSERT_TRUE(run<logic::summon_t>(first_kind, 0));
    halvex::battle::no_valet_mode = true;
    EXPECT_FALSE(run<logic::summon_t>(first_kind, 0));
    EXPECT_EQ(valet_kinds(), std::multiset<std::int32_t>{first_kind}) << "refused: nothing withdrawn";
    halvex::battle::no_valet_mode = false;
    EXPECT_FALSE(run<logic::summon_t>(second_kind, 0));
    EXPECT_TRUE(valet_kinds().empty()) << "the old valet left before the placement failed";
}

TEST_F(valet_summons_test, ARandomSummonsBringsOwnedKindsOffTheFloorOneVariantOfAGroup)
{
    own({first_kind, second_kind, variant_a, variant_b});
    std::uint32_t& stream = logic::stream_state(logic::summon_stream);
    const std::uint32_t before = stream;
    ASSERT_TRUE(run<logic::r_summon_t>(0, 9));
    const auto kinds = valet_kinds();
    EXPECT_EQ(kinds.size(), 3u) << "two ordinary kinds and one of the two variants";
    EXPECT_EQ(kinds.count(first_kind) + kinds.count(second_kind), 2u);
    EXPECT_EQ(kinds.count(variant_a) + kinds.count(variant_b), 1u);
    EXPECT_EQ(stream, xorshift32_t::step(before)) << "the stored stream steps once";

    ASSERT_TRUE(run<logic::r_summon_t>(0, 3)) << "the other variant is still off the floor";
    EXPECT_EQ(valet_kinds().size(), 4u);
    const std::uint32_t after = stream;
    EXPECT_FALSE(run<logic::r_summon_t>(0, 3)) << "every owned kind stands on the floor already";
    EXPECT_EQ(stream, after) << "nothing to draw leaves the stream alone";
}

TEST_F(valet_summons_test, AValetReplacementLeavesTheUseTargetsAndShowsTheNewValetsCondition)
{
    own({first_kind, second_kind});
    auto foe = walker(enemy_kind, {1, 1});
    logic::fighter_t aimed(foe);
    logic::targets_t targets{&aimed};
    ASSERT_TRUE(run<logic::summon_t>(first_kind, 0, 0, &targets));
    EXPECT_TRUE(targets.empty()) << "the summons is not given to the use's targets";

    std::vector<std::int32_t> shown;
    halvex::battle::condition_sink_fn_t presented{
        [&](act::action_t&, unit_t& u, const auto&, const auto&, const auto&) { shown.push_back(u.race->key()); }};
    logic::set_condition_sink(&presented);
    targets = {&aimed};
    ASSERT_TRUE(run<logic::s_summon_t>(0, second_kind, walks::disguise, &targets));
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(valet_kinds(), std::multiset<std::int32_t>{second_kind});
    EXPECT_EQ(shown, std::vector<std::int32_t>{second_kind}) << "the new valet's condition is presented";
}

} // namespace
