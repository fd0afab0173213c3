#include "app/settings.h"
#include "battle/act/orders.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/walk_fixture.h"

#include <algorithm>
#include <set>

using namespace halvex::battle;
using namespace walks;
using logic::cell_step_t;
using logic::step_unit;

namespace {

// An open room of 9 × 7 cells inside rock.
const std::vector<std::string> open_room = {
    "###########", //
    "#111111111#", //
    "#111111111#", //
    "#111111111#", //
    "#111111111#", //
    "#111111111#", //
    "#111111111#", //
    "#111111111#", //
    "###########", //
};

const act::move_t& last_move(const act::order_list_t& orders)
{
    const auto* move = dynamic_cast<const act::move_t*>(orders.back().get());
    if (!move) throw std::runtime_error("the last order is no move");
    return *move;
}

class skip_enable_t {
public:
    explicit skip_enable_t(DWORD value) : saved_(halvex::app::shell_settings().BtlSkipEnable)
    {
        halvex::app::shell_settings().BtlSkipEnable = value;
    }
    ~skip_enable_t() { halvex::app::shell_settings().BtlSkipEnable = saved_; }

private:
    DWORD saved_;
};

} // namespace

using StepTest = walk_fixture;

TEST_F(StepTest, AStepMovesTheAreaAtOnceAndRecordsTheMove)
{
    draw_floor(open_room);
    const auto hero = player_at({3, 3});
    const auto enemy = walker(enemy_kind, {7, 6}, 0);

    EXPECT_EQ(step_unit(orders, *hero, 0, 0, 3, false), 1);
    EXPECT_EQ(hero->area(), (units::rect_t{4, 4, 5, 5}));
    EXPECT_EQ(hero->dir, 3);
    ASSERT_EQ(orders.size(), 1u);
    const act::move_t& p = last_move(orders);
    EXPECT_EQ(p.unit, act::unit_id_t(hero->id));
    EXPECT_EQ((std::array{p.x, p.y, p.dir, p.mode, p.value}), (std::array{4, 4, 3, 0, hero->id}));
    EXPECT_TRUE(p.player);
    EXPECT_FALSE(p.valet);
    EXPECT_FALSE(p.flag);

    struct case_t {
        const char* name;
        std::int32_t mode, expected_mode;
    } const cases[] = {{"a zero mode", 0, 0}, {"mode 1", 1, 1}, {"mode 2", 2, 1}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        step_unit(orders, *enemy, c.mode, 0, 6, false);
        const act::move_t& e = last_move(orders);
        EXPECT_EQ(e.mode, c.expected_mode);
        EXPECT_EQ(e.value, 0);
        EXPECT_FALSE(e.player);
        EXPECT_FALSE(e.flag);
    }
    EXPECT_EQ(enemy->area(), (units::rect_t{4, 6, 5, 7}));

    // Stepping never refuses the given direction: the caller asks rect_step first.
    const auto stuck = walker(enemy_kind, {9, 7});
    EXPECT_FALSE(logic::rect_step(*stuck, 2, 0));
    EXPECT_EQ(step_unit(orders, *stuck, 0, 0, 2, false), 1);
    EXPECT_EQ(stuck->area()[0], 10) << "moved into the rock as told";
}

TEST_F(StepTest, AConfusedUnitStraysButNeverIntoTheWayItFaces)
{
    // A corridor running east-west: facing east, the only other open way is west.
    draw_floor({"#######", "#.....#", "#######"});
    set_confusion(1.0, 0.0);
    for (int start = 0; start < 8; ++start) {
        SCOPED_TRACE(testing::Message() << "direction draw state " << start);
        logic::stream_state(logic::stream_t::direction) = 1234567u + 7919u * std::uint32_t(start);
        const auto u = walker(confused_kind, {3, 1}, 2);
        step_unit(orders, *u, 0, 0, 2, false);
        EXPECT_EQ(u->dir, 6);
        EXPECT_EQ(cell_of(*u), (units::cell_t{2, 1}));
        battle->units.erase(u->id);
    }

    // `steady` keeps it on course; so does a lost roll to stray.
    const auto steady = walker(confused_kind, {3, 1}, 2);
    step_unit(orders, *steady, 0, 0, 2, true);
    EXPECT_EQ(cell_of(*steady), (units::cell_t{4, 1}));
    set_confusion(0.0, 0.0);
    step_unit(orders, *steady, 0, 0, 2, false);
    EXPECT_EQ(cell_of(*steady), (units::cell_t{5, 1}));
}

TEST_F(StepTest, AConfusedUnitThatLosesItsStepStaysAndRecordsNothing)
{
    draw_floor(open_room);
    set_confusion(1.0, 1.0);
    const auto u = walker(confused_kind, {4, 4});
    EXPECT_EQ(step_unit(orders, *u, 0, 0, 2, false), 1);
    EXPECT_EQ(cell_of(*u), (units::cell_t{4, 4}));
    EXPECT_EQ(u->dir, 2);
    EXPECT_TRUE(orders.empty());
}

TEST_F(StepTest, AConfusedPlayerKeepsItsCourseWhileTheViewSteers)
{
    draw_floor(open_room);
    set_confusion(1.0, 1.0);
    const auto hero = player_at({4, 4}, 2);
    hero->add_condition(condition(confused), 5);
    ASSERT_TRUE(hero->has_passive(confusion));
    walker(enemy_kind, {5, 6});
    battle->interface->override_state = 1;
    step_unit(orders, *hero, 0, 0, 4, false);
    EXPECT_EQ(cell_of(*hero), (units::cell_t{4, 5}));
    const act::move_t& m = last_move(orders);
    EXPECT_EQ(m.mode, 2);
    EXPECT_FALSE(m.flag) << "the steered walk does not stop";

    battle->interface->override_state = 0;
    step_unit(orders, *hero, 0, 0, 0, false);
    EXPECT_EQ(orders.size(), 1u) << "without the view's steering the step is lost";
}

TEST_F(StepTest, AStaggeringUnitTurnsOneEighthByMode)
{
    // Facing east from (2, 2): north-east is open, south-east is rock.
    const std::vector<std::string> rows = {"#######", "#11111#", "#11111#", "#1#####", "#######"};
    draw_floor(rows);
    struct case_t {
        const char* name;
        std::int32_t mode;
        units::cell_t expected;
    } const cases[] = {
        {"mode 2 walks straight", 2, {3, 2}},
        {"mode 1 turns to the open side", 1, {3, 1}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = walker(staggering_kind, {2, 2});
        step_unit(orders, *u, c.mode, 0, 2, false);
        EXPECT_EQ(cell_of(*u), c.expected);
        battle->units.erase(u->id);
    }

    // In the open it always turns with mode 1, to either side; never straight on.
    draw_floor(open_room);
    std::set<int> seen;
    for (int i = 0; i < 16; ++i) {
        const auto u = walker(staggering_kind, {4, 4});
        step_unit(orders, *u, 1, 0, 2, false);
        EXPECT_TRUE(u->dir == 1 || u->dir == 3) << "turned to " << u->dir;
        seen.insert(u->dir);
        battle->units.erase(u->id);
    }
    EXPECT_EQ(seen.size(), 2u) << "both sides are drawn";

    // Both sides closed: straight on.
    draw_floor({"#####", "#...#", "#####"});
    const auto u = walker(staggering_kind, {1, 1});
    step_unit(orders, *u, 1, 0, 2, false);
    EXPECT_EQ(cell_of(*u), (units::cell_t{2, 1}));
}

TEST_F(StepTest, AStaggerKeepsOutOfBlockedAreasAndAValetStaysBesideThePlayer)
{
    draw_floor(open_room);
    struct north_east_t final : logic::blocked_areas_t {
        bool empty() const override { return false; }
        bool blocks(const logic::area_t& a) const override { return a[0] == 5 && a[1] == 3; }
    } blocked;
    logic::set_blocked_areas(&blocked);
    for (int i = 0; i < 8; ++i) {
        const auto u = walker(staggering_kind, {4, 4});
        step_unit(orders, *u, 1, 1, 2, false);
        EXPECT_EQ(cell_of(*u), (units::cell_t{5, 5})) << "the blocked north-east is refused";
        battle->units.erase(u->id);
    }
    logic::set_blocked_areas(nullptr);

    // A staggering valet east of the player only turns to stay beside it.
    player_at({3, 3});
    for (int i = 0; i < 8; ++i) {
        const auto v = valet_at({4, 3}, 2, staggering_valet_kind);
        step_unit(orders, *v, 1, 0, 4, false);
        EXPECT_EQ(cell_of(*v), (units::cell_t{3, 4})) << "south-east of it leaves the player";
        battle->units.erase(v->id);
    }
}

TEST_F(StepTest, ThePlayerStopsBesideALivingEnemyUnlessSkippingIsOn)
{
    draw_floor(open_room);
    struct case_t {
        const char* name;
        units::cell_t enemy;
        double hp;
        DWORD skip;
        bool stopped;
    } const cases[] = {
        {"diagonal contact", {6, 3}, 100.0, 0, true}, {"beside the old cell", {3, 5}, 100.0, 0, true},
        {"two cells away", {7, 4}, 100.0, 0, false},  {"a defeated enemy", {6, 4}, 0.0, 0, false},
        {"skipping on", {6, 4}, 100.0, 1, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        logic::reset_walk_stopper();
        skip_enable_t skip(c.skip);
        const auto hero = player_at({4, 4});
        const auto enemy = walker(enemy_kind, c.enemy);
        enemy->set_hp(c.hp, false, 1000.0);
        step_unit(orders, *hero, 0, 0, 2, false);
        EXPECT_EQ(last_move(orders).flag, c.stopped);
        EXPECT_EQ(logic::walk_stopper() == enemy, c.stopped);
        battle->units.erase(hero->id);
        battle->units.erase(enemy->id);
    }
}

TEST_F(StepTest, TheWalkStopperIsAskedFirstUntilItFalls)
{
    draw_floor(open_room);
    const auto lower_id = walker(enemy_kind, {9, 7});
    const auto hero = player_at({2, 4});
    const auto first = walker(enemy_kind, {4, 3});
    step_unit(orders, *hero, 0, 0, 2, false);
    ASSERT_EQ(logic::walk_stopper(), first);

    // Both are close now; a fresh search would take the lower id.
    lower_id->set_area({5, 5, 6, 6});
    step_unit(orders, *hero, 0, 0, 2, false);
    EXPECT_TRUE(last_move(orders).flag);
    EXPECT_EQ(logic::walk_stopper(), first);

    first->set_hp(0.0, false, 1000.0);
    step_unit(orders, *hero, 0, 0, 2, false);
    EXPECT_TRUE(last_move(orders).flag);
    EXPECT_EQ(logic::walk_stopper(), lower_id) << "a fallen stopper is forgotten";

    logic::reset_walk_stopper();
    EXPECT_EQ(logic::walk_stopper(), nullptr);
}

TEST_F(StepTest, FloorObjectsAheadStopThePlayerButAHiddenTrapDoesNot)
{
    draw_floor(open_room);
    struct case_t {
        const char* name;
        std::int32_t kind;
        units::cell_t at;
        bool hidden;
        bool stopped;
    } const cases[] = {
        {"a hidden trap beside the way", trap_kind, {6, 3}, true, false},
        {"a visible trap beside the way", trap_kind, {6, 3}, false, true},
        {"an object diagonally ahead", object_kind, {6, 5}, false, true},
        {"an object behind", object_kind, {3, 4}, false, false},
        {"a hidden trap underfoot", trap_kind, {5, 4}, true, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hero = player_at({4, 4});
        const auto object = lay(c.kind, c.at, c.hidden);
        step_unit(orders, *hero, 0, 0, 2, false);
        EXPECT_EQ(last_move(orders).flag, c.stopped);
        battle->lowers.remove(object->id);
        battle->units.erase(hero->id);
    }
}

TEST_F(StepTest, TryStepsTakesTheFirstAllowedStepOrStays)
{
    draw_floor({"#####", "#...#", "#####"});
    const auto u = walker(enemy_kind, {2, 1});
    const units::cell_t at{2, 1};

    EXPECT_EQ(logic::try_steps(orders, *u, 0, 0, {cell_step_t(at, -1), cell_step_t(at, 2)}, 0), -1);
    EXPECT_EQ(cell_of(*u), at);
    EXPECT_EQ(logic::try_steps(orders, *u, 0, 0, {cell_step_t(at, 0), cell_step_t(at, 4)}, 0), 0);
    EXPECT_TRUE(orders.empty());
    EXPECT_EQ(logic::try_steps(orders, *u, 0, 0, {cell_step_t(at, 0), cell_step_t(at, 6), cell_step_t(at, 2)}, 0), 1);
    EXPECT_EQ(cell_of(*u), (units::cell_t{1, 1}));
    EXPECT_EQ(orders.size(), 1u);

    walker(enemy_kind, {2, 1});
    EXPECT_FALSE(logic::try_steps_for_mode(orders, *u, 0, {cell_step_t({1, 1}, 2)})) << "another unit blocks";
    EXPECT_EQ(orders.size(), 1u);
}

TEST_F(StepTest, CellStepsAndShuffledNeighbours)
{
    struct case_t {
        units::cell_t from;
        std::int32_t dir, x, z, cell;
    } const cases[] = {
        {{5, 5}, -1, 5, 5, 105},
        {{5, 5}, 3, 6, 6, 126},
        {{0, 3}, 6, -1, 3, -1},
        {{19, 19}, 4, 19, 20, -1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " from " << c.from.x << "," << c.from.z);
        const cell_step_t s(c.from, c.dir);
        EXPECT_EQ((std::array{s.dir, s.x, s.z, s.cell}), (std::array{c.dir, c.x, c.z, c.cell}));
    }

    const auto a = walker(enemy_kind, {5, 5});
    const auto b = walker(enemy_kind, {5, 5});
    auto* ai = logic::ai_of(*a);
    ASSERT_NE(ai, nullptr);
    logic::ai_of(*b)->random_a = ai->random_a;
    const std::uint32_t before = ai->random_a.words[0];
    const auto first = logic::random_neighbour_steps(*a);
    const auto again = logic::random_neighbour_steps(*b);
    std::vector<int> dirs;
    for (std::size_t i = 0; i < first.size(); ++i) {
        dirs.push_back(first[i].dir);
        EXPECT_EQ(first[i].dir, again[i].dir) << "the same generator state gives the same order";
        const cell_step_t plain({5, 5}, first[i].dir);
        EXPECT_EQ(first[i].cell, plain.cell);
    }
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(ai->random_a.words[0], before) << "the shuffle draws from the unit's generator";
}
