// The battle logic's shared routines: directions of vectors, overlaps, distances, the shared
// random range, tests of skill records and the random source of a use.
#include "base/random.h"
#include "battle/info/records.h"
#include "battle/logic/core/distances.h"
#include "battle/logic/core/random_source.h"
#include "battle/system/cell_search.h"
#include "battle/unit/logic.h"
#include "battle/unit/unit_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using halvex::battle::logic::area_distance;
using halvex::battle::logic::area_t;
using halvex::battle::logic::chebyshev_distance;
using halvex::battle::logic::corner_distance;
using halvex::battle::logic::direction_from_vector;
using halvex::battle::logic::first_overlapping_unit;
using halvex::battle::logic::fold_item_variant;
using halvex::battle::logic::is_adjacent;
using halvex::battle::logic::polar_form;
using halvex::battle::logic::polar_t;
using halvex::battle::logic::random_between;
using halvex::battle::logic::random_source_t;
using halvex::battle::logic::rect_overlaps;
using halvex::battle::logic::skill_is_plain_use;
using halvex::battle::logic::skill_side_mode;
using halvex::battle::logic::vector_length;
using halvex::battle::logic::wrap_into;

TEST(LogicRoutines, DirectionsOfVectorsGoToTheEvenNeighbourOnTies)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y;
        std::int32_t expected;
    } cases[] = {
        {0, -1, 0},        {1, -1, 1}, {1, 0, 2},    {1, 1, 3},    {0, 1, 4},  {-1, 1, 5}, {-1, 0, 6}, {-1, -1, 7},
        {0.0f, -0.0f, -1}, {0, 0, -1}, {nan, 1, -1}, {1, nan, -1}, {2, -5, 0}, {5, -2, 2}, {-3, 8, 4}, {-3, 7, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(direction_from_vector(c.x, c.y), c.expected);
    }
    EXPECT_FLOAT_EQ(vector_length(3, 4), 5.0f);
    const polar_t p = polar_form(0, 2);
    EXPECT_FLOAT_EQ(p.angle, 1.5707964f);
    EXPECT_FLOAT_EQ(p.length, 2.0f);
}

TEST(LogicRoutines, OverlapsAndDistancesOfAreas)
{
    EXPECT_FALSE(rect_overlaps({0, 0, 1, 1}, {1, 0, 2, 1})) << "touching along an edge";
    EXPECT_TRUE(rect_overlaps({0, 0, 2, 2}, {1, 1, 3, 3}));
    EXPECT_FALSE(rect_overlaps({0, 0, 2, 2}, {0, 2, 2, 4}));

    const struct {
        const char* name;
        area_t a, b;
        std::int32_t expected;
    } cases[] = {
        {"two single cells", {2, 3, 3, 4}, {5, 7, 6, 8}, 7},
        {"a cell to a large area's nearest corner", {0, 0, 1, 1}, {2, 2, 5, 5}, 4},
        {"a large area to a cell", {2, 2, 5, 5}, {0, 0, 1, 1}, 4},
        {"a cell inside the area's span measures to a corner", {3, 2, 4, 3}, {2, 2, 5, 5}, 1},
        {"two large areas, corner to corner", {0, 0, 2, 2}, {4, 4, 6, 6}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(area_distance(c.a, c.b), c.expected);
    }
    EXPECT_EQ(corner_distance(0, 0, {2, 2, 5, 5}), 4);
    EXPECT_EQ(chebyshev_distance({1, 1}, {4, -1}), 3);
    EXPECT_TRUE(is_adjacent({3, 3}, {3, 3})) << "a cell is adjacent to itself";
    EXPECT_TRUE(is_adjacent({3, 3}, {4, 2}));
    EXPECT_FALSE(is_adjacent({3, 3}, {5, 3}));

    const struct {
        std::int32_t x, lo, hi, expected;
    } wraps[] = {{-1, 0, 8, 7}, {8, 0, 8, 0}, {3, 0, 8, 3}, {-9, 0, 8, 7}, {17, 0, 8, 1}, {0, 2, 5, 3}, {4, 4, 4, 4}};
    for (const auto& w : wraps) {
        SCOPED_TRACE(testing::Message() << w.x << " into [" << w.lo << ", " << w.hi << ")");
        EXPECT_EQ(wrap_into(w.x, w.lo, w.hi), w.expected);
    }

    struct unit_like_t {
        area_t a;
        area_t area() const { return a; }
    };
    const unit_like_t far{{9, 9, 10, 10}}, near{{1, 1, 3, 3}};
    const std::vector<const unit_like_t*> units{nullptr, &far, &near};
    EXPECT_EQ(first_overlapping_unit(units.begin(), units.end(), {2, 2, 3, 3}), units.begin() + 2);
    EXPECT_EQ(first_overlapping_unit(units.begin(), units.end(), {3, 3, 4, 4}), units.end());
}

TEST(LogicRoutines, RandomBetweenTakesItsBoundsInEitherOrder)
{
    const xorshift128_state_t saved = global_xorshift_state;
    global_xorshift_state = xorshift128_state_t{};
    // The standard state's first output 3701687786: mod 3 is 2.
    EXPECT_EQ(random_between(5, 3), 5u);
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(random_between(3, 5), 5u) << "the same range either way";
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(random_between(0, 0xFFFFFFFFu), 3701687786u) << "the whole range is 32 raw bits";
    const xorshift128_state_t before = global_xorshift_state;
    EXPECT_EQ(random_between(7, 7), 7u);
    EXPECT_EQ(global_xorshift_state.w, before.w) << "equal bounds draw nothing";
    global_xorshift_state = saved;
}

TEST(LogicRoutines, SkillRecordTests)
{
    const auto record = [](std::uint32_t flags, std::uint32_t flags2, std::int32_t source) {
        halvex::info::skillinf_t r{};
        r.set<std::uint32_t>(84, flags);
        r.set<std::uint32_t>(80, flags2);
        r.set<std::int32_t>(16, source);
        return r;
    };
    EXPECT_TRUE(skill_is_plain_use(record(0x80, 0, 0)));
    EXPECT_TRUE(skill_is_plain_use(record(0, 0x40, 0)));
    EXPECT_FALSE(skill_is_plain_use(record(0x7F, 0xBF, 0)));
    EXPECT_EQ(skill_side_mode(record(0x10, 0, 0)), 1);
    EXPECT_EQ(skill_side_mode(record(0x20, 0, 0)), 2);
    EXPECT_EQ(skill_side_mode(record(0x30, 0, 0)), 3);
    EXPECT_EQ(fold_item_variant(record(0, 0, 0x220000F5)), 0x220000F5);
    EXPECT_EQ(fold_item_variant(record(0, 0, 0x220000F6)), 0x220000F0);
    EXPECT_EQ(fold_item_variant(record(0, 0, 0x220000F7)), 0x220000F0);
}

using RandomSourceTest = unit_fixture;

TEST_F(RandomSourceTest, OnlyTheOwnStreamIdsDrawFromTheUnit)
{
    using namespace units;
    const std::uint32_t seed[4] = {11, 22, 33, 44};
    std::int32_t counter = 1;
    const auto make = [&] {
        std::int32_t same = counter;
        enemy_spawn_args_t args(nullptr, same, kind(enemy_kind), {1, 1}, 0, enemy_flag, seed);
        return make_enemy(args);
    };
    const auto a = make(), b = make();

    for (const std::int32_t id : {0, 0x22000001, 0x220000F5, 0x220000F8}) {
        SCOPED_TRACE(id);
        const random_source_t plain(id), drawn = random_source_t::from_unit(id, *a);
        EXPECT_EQ(plain.id, id);
        EXPECT_EQ(plain.state, id == 0 ? 0u : 0x0139408DCBBF7A44ull);
        EXPECT_EQ(drawn.state, plain.state);
    }
    EXPECT_FALSE(a->ai && a->ai->own_random) << "no generator without an own-stream id";

    // The first own-stream source makes the generator from the seed, 4 steps on, then draws.
    xorshift64_t expected;
    expected.words[0] = a->seeds[0];
    expected.words[1] = a->seeds[1];
    expected.discard(5);
    const random_source_t first = random_source_t::from_unit(0x220000F6, *a);
    EXPECT_EQ(first.id, 0x220000F6);
    EXPECT_EQ(first.state, (std::uint64_t(expected.words[0]) | (std::uint64_t(expected.words[1]) << 32)) + 1);
    const auto held = a->ai->own_random;
    const random_source_t second = random_source_t::from_unit(0x220000F7, *a);
    EXPECT_EQ(a->ai->own_random, held) << "made once";
    expected();
    EXPECT_EQ(second.state, (std::uint64_t(expected.words[0]) | (std::uint64_t(expected.words[1]) << 32)) + 1);
    EXPECT_EQ(random_source_t::from_unit(0x220000F6, *b).state, first.state) << "equal seeds, equal first sources";
}
