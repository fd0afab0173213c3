#include "battle/system/pick_weighted.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

using halvex::battle::logic::pick_weighted;
using halvex::battle::logic::pick_weighted_index;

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

// Nothing to choose from: no entry, no draw, whatever the list holds.
TEST(PickWeighted, AListWithoutWeightChoosesNothingAndDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        list_t list;
    } cases[] = {
        {"empty", {}},
        {"all zero", {{0.0, 1}, {0.0, 2}}},
        {"negative", {{-1.0, 1}, {-3.0, 2}}},
        {"not a number", {{nan, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xorshift64_t g;
        const xorshift64_t before = g;
        EXPECT_FALSE(pick_weighted_index(g, c.list));
        EXPECT_EQ(pick_weighted(g, c.list), nullptr);
        EXPECT_TRUE(same_state(g, before)) << "the generator advanced without a pick";
    }
}

// The pick walks the cumulative weights with canonical × total: the same state picks the same
// entry, entries weighing nothing are never chosen, and the shares follow the weights.
TEST(PickWeighted, ThePickFollowsTheCumulativeWeights)
{
    const list_t list{{1.0, 10}, {0.0, 20}, {3.0, 30}, {-2.0, 40}};
    xorshift64_t g;
    int counts[4] = {};
    for (int i = 0; i < 4000; ++i) {
        xorshift64_t peek = g;
        const double x = peek.canonical() * 4.0;
        const auto index = pick_weighted_index(g, list);
        ASSERT_TRUE(index);
        EXPECT_EQ(*index, x < 1.0 ? 0u : 2u) << "draw " << i << " at " << x;
        ++counts[*index];
    }
    EXPECT_EQ(counts[1] + counts[3], 0) << "entries without weight were chosen";
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);
    EXPECT_EQ(pick_weighted(g, list)->value % 20, 10) << "a pointer into the list";
}
