// Weighted picks, ranged integers and shuffles over the 32-bit and 64-bit engines. The
// expected draws were worked out by hand from the engines' published steps.
#include "base/random.h"

#include <climits>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
struct entry_t {
    double weight;
    int value;
};
using list_t = std::vector<entry_t>;

bool same_state(const xorshift64_t& a, const xorshift64_t& b)
{
    return a.words[0] == b.words[0] && a.words[1] == b.words[1];
}
} // namespace

// The walk compares with greater-or-equal: the weight-0 entry wins only when x is used up
// exactly on reaching it; a total above the sum leaves the surplus to the last entry.
TEST(RandomPicks, TheWalkTakesTheFirstEntryThatCoversWhatIsLeft)
{
    const list_t list{{1.0, 10}, {0.0, 20}, {3.0, 30}};
    const struct {
        const char* name;
        double u, total;
        int expected;
    } cases[] = {
        {"u 0 takes the first", 0.0, 4.0, 10},
        {"u 0.25 still takes the first", 0.25, 4.0, 10},
        {"just past 0.25 takes the third", 0.2500001, 4.0, 30},
        {"the top takes the third", 0.999, 4.0, 30},
        {"a larger total leaves the surplus to the last", 0.9, 100.0, 30},
        {"a smaller total keeps to the early entries", 0.9, 1.0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(weighted_walk(c.u, list, c.total)->value, c.expected);
    }
    const list_t zero_first{{0.0, 1}, {1.0, 2}};
    EXPECT_EQ(weighted_walk(0.0, zero_first, 1.0)->value, 1) << "x exactly 0 reaches the weight-0 entry";
    EXPECT_EQ(sum_weights(list), 4.0);
}

TEST(RandomPicks, EachEngineDrawsItsCanonicalRealOnce)
{
    const list_t list{{1.0, 10}, {0.0, 20}, {3.0, 30}};
    // The 32-bit engine from its standard state: draws 361735857 and 1248683453 give
    // u = 0.58146..., x = 2.33: past the first (1) and the second (0), onto the third.
    xorshift32_t g32;
    EXPECT_EQ(pick_weighted_at(g32, list, 4.0)->value, 30);
    xorshift32_t twice;
    twice.discard(2);
    EXPECT_EQ(g32.state, twice.state) << "two draws, first for the low part";
    xorshift32_t sum, at;
    EXPECT_EQ(pick_weighted_sum(sum, list), pick_weighted_at(at, list, 4.0));

    xorshift64_t g64, peek;
    const double u = peek.canonical();
    EXPECT_EQ(pick_weighted(g64, list, 4.0)->value, u * 4.0 <= 1.0 ? 10 : 30);
    EXPECT_TRUE(same_state(g64, peek));
    EXPECT_EQ(pick_weighted(g64, list, 4.0) - list.data(), pick_weighted(peek, list, 4.0) - list.data())
        << "a pointer into the list";
}

// Nothing to choose from: no entry and no draw.
TEST(RandomPicks, AListWithoutWeightChoosesNothingAndDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        list_t list;
        bool any; // a list that weighs nothing still picks through the plain forms
    } cases[] = {
        {"empty", {}, false},
        {"all zero", {{0.0, 1}, {0.0, 2}}, true},
        {"negative", {{-1.0, 1}, {-3.0, 2}}, true},
        {"not a number", {{nan, 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xorshift64_t g;
        const xorshift64_t before = g;
        EXPECT_EQ(pick_weighted_if_any(g, c.list), nullptr);
        EXPECT_TRUE(same_state(g, before)) << "the generator advanced without a pick";
        EXPECT_EQ(pick_weighted(g, c.list, 1.0) != nullptr, c.any);
        xorshift32_t g32;
        const std::uint32_t before32 = g32.state;
        EXPECT_EQ(pick_weighted_sum(g32, c.list) != nullptr, c.any);
        EXPECT_EQ(g32.state != before32, c.any);
    }
}

TEST(RandomPicks, UniformIntBetweenDrawsOnTheThirtyTwoBitEngine)
{
    const struct {
        const char* name;
        int_range_t range;
        std::int32_t expected;
        int draws;
    } cases[] = {
        {"equal bounds draw nothing", {7, 7}, 7, 0},
        // 361735857 mod 3 = 0.
        {"a small range takes one draw", {3, 5}, 3, 1},
        {"negative bounds", {-3, -1}, -3, 1},
        // lo = hi + 1: lo + (((r1 & 1) << 31) | r2) = INT_MIN + 2^31 + 1248683453.
        {"the whole range takes two draws", {INT_MIN, INT_MAX}, 1248683453, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xorshift32_t g, expected_state;
        EXPECT_EQ(uniform_int_between(c.range, g), c.expected);
        expected_state.discard(std::uint64_t(c.draws));
        EXPECT_EQ(g.state, expected_state.state);
    }
}

TEST(RandomPicks, ShufflesSwapFromTheSecondElementOn)
{
    // i = 1: 361735857 mod 2 = 1 stays; i = 2: 1248683453 mod 3 = 2 stays; i = 3:
    // 1032072400 mod 4 = 0 swaps the last with the first.
    std::vector<int> v{10, 20, 30, 40};
    xorshift32_t g;
    shuffle_from_second(v.begin(), v.end(), g);
    EXPECT_EQ(v, (std::vector<int>{40, 20, 30, 10}));

    for (const std::size_t n : {0u, 1u}) {
        SCOPED_TRACE(n);
        std::vector<int> small(n, 5);
        xorshift32_t untouched;
        xorshift64_t untouched64, fresh64;
        shuffle_from_second(small.begin(), small.end(), untouched);
        shuffle_from_second(small.begin(), small.end(), untouched64);
        EXPECT_EQ(untouched.state, xorshift32_t{}.state) << "nothing to shuffle, nothing drawn";
        EXPECT_TRUE(same_state(untouched64, fresh64));
    }
}
