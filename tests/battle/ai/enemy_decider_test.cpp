#include "battle/ai/ai_state.h"
#include "decide_fixture.h"

using namespace halvex::battle;
using namespace walks;
using namespace deciding;

namespace {

// Room 1 and a passage cell walled in on every side at (6, 2).
const std::vector<std::string> pocket = {
    "#########", //
    "#111#####", //
    "#111##.##", //
    "#111#####", //
    "#########", //
};

// Two rooms joined by a straight passage from (4, 2) to (8, 2).
const std::vector<std::string> two_rooms = {
    "#############", //
    "#111#####222#", //
    "#111.....222#", //
    "#111#####222#", //
    "#############", //
};

// A long room and a one-cell room at (27, 2) that no path reaches.
const std::vector<std::string> far_pocket = {
    "##############################", //
    "#1111111111111111111111#######", //
    "#1111111111111111111111####2##", //
    "#1111111111111111111111#######", //
    "##############################", //
};

using EnemyDecider = decide_fixture;

std::int32_t chebyshev(const units::unit_t& a, const units::unit_t& b)
{
    return std::max(std::abs(a.area()[0] - b.area()[0]), std::abs(a.area()[1] - b.area()[1]));
}

} // namespace

TEST_F(EnemyDecider, AnEnemyThatMovesFirstEvaluatesOnlyWhenNoStepIsTaken)
{
    draw_floor(pocket);
    hero_at({1, 1});
    evaluation_result = 5;

    // In the open it steps, and the step is its decision.
    const auto open = walker(mover_kind, {2, 2});
    EXPECT_EQ(decide(*open), -1);
    EXPECT_TRUE(evaluations.empty());
    EXPECT_GT(chebyshev(*open, *the_player), 1) << "it moved first: away from the player";
    battle->units.erase(open->id);

    // Walled in, its passage walk finds no step: the evaluation comes at the end.
    const auto boxed = walker(mover_kind, {6, 2});
    ai(*boxed).history = {cell_number({6, 1})};
    EXPECT_EQ(decide(*boxed), 5);
    ASSERT_EQ(evaluations.size(), 1u);
    EXPECT_EQ(evaluations[0].area, cell_rect({6, 2}));

    // Without movement the evaluation comes at once; so it does for an ordinary enemy, or
    // for a mover while the battle is boosted.
    evaluations.clear();
    const auto plain = walker(enemy_kind, {1, 3});
    EXPECT_EQ(decide(*boxed, 2, true, false), 5);
    EXPECT_EQ(decide(*plain), 5);
    const auto boost = std::make_shared<std::int32_t>(1);
    ai_state(*battle).boost_stack.push_back(boost);
    battle->units[open->id] = open;
    EXPECT_EQ(decide(*open), 5);
    EXPECT_EQ(evaluations.size(), 3u);
    EXPECT_EQ(evaluations.back().area, open->area()) << "evaluated where it stood";
}

TEST_F(EnemyDecider, PassiveFiftyTwoWithAValueMovesAThiefFirstOnceItHoldsGoods)
{
    draw_floor(hall);
    hero_at({2, 2});
    evaluation_result = 5;
    const auto thief = walker(thief_kind, {9, 4});
    EXPECT_EQ(decide(*thief), 5) << "nothing stolen yet: it acts at once";
    static_cast<units::enemy_unit_t&>(*thief).edit_status().money = 30;
    static_cast<units::enemy_unit_t&>(*thief).edit_status().has_money = true;
    evaluations.clear();
    EXPECT_EQ(decide(*thief), -1) << "with the money it keeps away";
    EXPECT_TRUE(evaluations.empty());
}

TEST_F(EnemyDecider, StepKindOneNeverMoves)
{
    draw_floor(hall);
    hero_at({2, 2});
    const auto plain = walker(enemy_kind, {9, 4});
    const auto mover = walker(mover_kind, {11, 4});
    EXPECT_EQ(decide(*plain, 1), 0);
    EXPECT_EQ(evaluations.size(), 1u) << "the ordinary enemy tried its skills";
    EXPECT_EQ(decide(*mover, 1), 0);
    EXPECT_EQ(evaluations.size(), 1u) << "the mover's evaluation waits for a move that never comes";
    EXPECT_EQ(plain->area(), cell_rect({9, 4}));
    EXPECT_EQ(mover->area(), cell_rect({11, 4}));
    EXPECT_TRUE(orders.empty());
}

TEST_F(EnemyDecider, ABlindEnemyInAPassageTriesOnlyStraightAheadThenWalksThePassage)
{
    draw_floor(two_rooms);
    hero_at({10, 2});
    // Its trail would send the passage walk west.
    const auto u = walker(blind_kind, {6, 2}, 2);
    for_each_shuffle(*u, {6, 2}, [&] {
        ai(*u).history = {cell_number({7, 2})};
        ai(*u).alerted = true;
        EXPECT_EQ(decide(*u), -1);
        EXPECT_EQ(u->area(), cell_rect({7, 2})) << "straight ahead, east";
        EXPECT_TRUE(ai(*u).alerted) << "the blind step renews no pursuit";
    });
    for_each_shuffle(*u, {6, 2}, [&] {
        u->dir = 0; // facing the rock
        ai(*u).history = {cell_number({7, 2})};
        ai(*u).alerted = true;
        EXPECT_EQ(decide(*u), -1);
        EXPECT_EQ(u->area(), cell_rect({5, 2})) << "the passage walk, away from its trail";
        EXPECT_FALSE(ai(*u).alerted) << "a step of the walk renews the pursuit";
    });
}

TEST_F(EnemyDecider, AnEnemyThatSawThePlayerInItsRoomPursuesFifteenDecisionsAfterLosingSight)
{
    draw_floor(far_pocket);
    hero_at({4, 2});
    const auto u = walker(enemy_kind, {2, 2});
    EXPECT_EQ(decide(*u), -1);
    EXPECT_EQ(ai(*u).pursuit_turns, 15);
    EXPECT_EQ(ai(*u).alert_turns, 2);
    EXPECT_EQ(u->area(), cell_rect({3, 2}));

    the_player->set_area(cell_rect({27, 2})); // out of sight, and out of reach
    for (std::int32_t n = 1; n <= 15; ++n) {
        SCOPED_TRACE(testing::Message() << "decision " << n << " after losing sight");
        EXPECT_EQ(decide(*u), -1);
        EXPECT_EQ(ai(*u).pursuit_turns, 15 - n);
        EXPECT_EQ(u->area(), cell_rect({3 + n, 2})) << "one step nearer the player";
    }
    EXPECT_EQ(ai(*u).alert_turns, 0);
    decide(*u);
    EXPECT_EQ(ai(*u).pursuit_turns, 0) << "the pursuit is over";
}

TEST_F(EnemyDecider, EnemiesOfOneRecordAndSeedChooseAlike)
{
    draw_floor(hall);
    hero_at({15, 7});
    struct choice_t {
        std::int32_t result;
        units::rect_t area;
        std::int32_t goal, circling;
        bool operator==(const choice_t&) const = default;
    };
    const auto walk = [&](units::unit_t& u) {
        std::vector<choice_t> choices;
        for (int n = 0; n < 12; ++n) {
            const std::int32_t r = decide(u);
            choices.push_back({r, u.area(), ai(u).target_index, ai(u).circling});
        }
        return choices;
    };
    the_player->set_area(cell_rect({17, 8})); // in the rock: nobody is seen
    const auto first = walker(enemy_kind, {3, 3});
    ai(*first).random_a.words[0] = 777;
    const auto second = walker(enemy_kind, {3, 3});
    same_generators(*second, *first);
    battle->units.erase(second->id);
    const std::vector<choice_t> a = walk(*first);
    battle->units.erase(first->id);
    battle->units[second->id] = second;
    EXPECT_EQ(walk(*second), a);
    EXPECT_NE(a.front().area, cell_rect({3, 3})) << "it went its way";
}

TEST_F(EnemyDecider, TheCirclingGoalLiesOneQuarterRoundTheRoom)
{
    // The hall's room: x 1 to 16, y 1 to 7; its middle cell is (9, 4).
    const halvex::stratum::grid_rect_t room{1, 1, 17, 8};
    enum quarter_t { top_left, top_right, bottom_right, bottom_left };
    const auto quarter_of = [](halvex::stratum::grid_point_t p) {
        const bool right = p.x >= 9, bottom = p.z >= 4;
        return bottom ? (right ? bottom_right : bottom_left) : (right ? top_right : top_left);
    };
    struct case_t {
        const char* name;
        halvex::stratum::grid_point_t from;
        std::int32_t circling;
        quarter_t expected;
    } const cases[] = {
        {"top-left, clockwise", {2, 2}, 12, top_right},
        {"top-right, clockwise", {14, 2}, 12, bottom_right},
        {"bottom-right, clockwise", {14, 6}, 1, bottom_left},
        {"bottom-left, clockwise", {2, 6}, 12, top_left},
        {"top-left, counter-clockwise", {2, 2}, -12, bottom_left},
        {"bottom-right, counter-clockwise", {14, 6}, -3, top_right},
    };
    for (const case_t& c : cases)
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << ", generator state " << seed);
            xorshift64_t random;
            random.words[0] = seed;
            const xorshift64_t before = random;
            const std::int32_t goal = logic::circling_goal(room, c.from, c.circling, random);
            EXPECT_EQ(quarter_of(halvex::stratum::cell_point(std::uint32_t(goal))), c.expected);
            xorshift64_t twice = before;
            twice();
            twice();
            EXPECT_TRUE(same_generator(random, twice)) << "two draws, one per coordinate";
        }
}

TEST_F(EnemyDecider, AnEnemyInTheTopLeftQuarterCirclesTowardTheTopRight)
{
    draw_floor(hall);
    hero_at({17, 8}); // in the rock: nobody is seen
    const auto u = walker(enemy_kind, {3, 2});
    ai(*u).circling = 8;
    ai(*u).history = {cell_number({2, 2}), cell_number({1, 2})};
    EXPECT_EQ(decide(*u), -1);
    const auto goal = halvex::stratum::cell_point(std::uint32_t(ai(*u).target_index));
    EXPECT_GE(goal.x, 9);
    EXPECT_LT(goal.z, 4);
    EXPECT_EQ(ai(*u).circling, 7);
    EXPECT_EQ(ai(*u).patrol_turns, 1);
    EXPECT_EQ(u->area()[0], 4) << "a step east";
}

TEST_F(EnemyDecider, ACautiousEnemyKeepsAwayFromAPlainAttackThatReachesIt)
{
    draw_floor(hall);
    hero_at({6, 4});
    const auto cautious = walker(cautious_kind, {7, 4});
    EXPECT_EQ(decide(*cautious), -1);
    EXPECT_EQ(evaluations.size(), 1u) << "its skills were tried first";
    EXPECT_GT(chebyshev(*cautious, *the_player), 1) << "then it kept away";

    // Out of the player's reach it closes in like any enemy.
    cautious->set_area(cell_rect({10, 4}));
    EXPECT_EQ(decide(*cautious), -1);
    EXPECT_EQ(chebyshev(*cautious, *the_player), 3);
    battle->units.erase(cautious->id);

    const auto bold = walker(enemy_kind, {7, 4});
    EXPECT_EQ(decide(*bold), -1);
    EXPECT_EQ(chebyshev(*bold, *the_player), 1) << "an enemy that is not cautious stays at the player";
}

TEST_F(EnemyDecider, AValetInSightLeavesThePlayerAmongTheSeenParty)
{
    const auto follower = [&](units::cell_t cell) {
        auto v = valet_at(cell);
        v->set_hp(40.0, false, 40.0);
        battle->party().add_to_chain(v);
        return v;
    };
    {
        SCOPED_TRACE("the player in the enemy's room, a valet in the passage");
        draw_floor(two_rooms);
        hero_at({1, 1});
        follower({5, 2});
        const auto u = walker(enemy_kind, {3, 2});
        EXPECT_EQ(decide(*u), -1);
        EXPECT_EQ(ai(*u).pursuit_turns, 15) << "a seen party unit stands in its room: the long pursuit";
    }
    battle->units.clear();
    battle->party().reorder_chain();
    {
        SCOPED_TRACE("a cautious enemy next to the player, a valet behind the player");
        draw_floor(hall);
        hero_at({6, 4});
        follower({2, 4});
        const auto cautious = walker(cautious_kind, {7, 4});
        EXPECT_EQ(decide(*cautious), -1);
        EXPECT_GT(chebyshev(*cautious, *the_player), 1) << "the player's plain attack reaches it: it keeps away";
    }
}

// The newest entry still alive decides; an expired one is passed over.
TEST_F(EnemyDecider, TheNewestLiveBoostEntryDecides)
{
    draw_floor(hall);
    const auto u = walker(enemy_kind, {2, 2});
    EXPECT_FALSE(logic::boost_active(*u)) << "an empty stack";
    const auto strong = std::make_shared<std::int32_t>(1);
    ai_state(*battle).boost_stack.push_back(strong);
    ai_state(*battle).boost_stack.push_back(std::make_shared<std::int32_t>(5)); // expired at once
    EXPECT_TRUE(logic::boost_active(*u)) << "the expired entry is passed over";
    const auto weak = std::make_shared<std::int32_t>(0);
    ai_state(*battle).boost_stack.push_back(weak);
    EXPECT_FALSE(logic::boost_active(*u)) << "the newest live entry holds 0";
}

TEST_F(EnemyDecider, UnderTheHuntWordAnEnemyHeadsForAPlayerItDoesNotSee)
{
    draw_floor(two_rooms);
    hero_at({10, 2});
    const auto u = walker(enemy_kind, {2, 2});
    ai(*u).circling = 6;
    ai(*u).pursuit_turns = 4;
    battle->field_effects.hunt = 1;
    EXPECT_EQ(decide(*u), -1);
    EXPECT_EQ(ai(*u).circling, 0) << "no circling while hunting";
    EXPECT_EQ(ai(*u).pursuit_turns, 0) << "unseen, the hunt is no pursuit";
    EXPECT_EQ(u->area()[0], 3) << "toward the passage to the player's room";
}

TEST_F(EnemyDecider, ABefriendedEnemyAsksMoreOfItsSkillsOnAMovementStep)
{
    draw_floor(hall);
    hero_at({2, 2});
    const auto befriended = place(enemy(enemy_kind, 1, 0x0300, battle.get()), {9, 4});
    const auto plain = walker(enemy_kind, {12, 4});
    decide(*befriended, 2);
    decide(*befriended, 1);
    decide(*plain, 2);
    ASSERT_EQ(evaluations.size(), 3u);
    EXPECT_EQ(evaluations[0].minimum, 3);
    EXPECT_EQ(evaluations[1].minimum, 2);
    EXPECT_EQ(evaluations[2].minimum, 2);
}
