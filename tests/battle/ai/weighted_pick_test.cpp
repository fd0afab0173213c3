#include "battle/ai/weighted_pick.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using halvex::battle::logic::outcome_weight_t;
using halvex::battle::logic::streak_memory_t;
using halvex::battle::logic::weighted_pick;

constexpr std::uint8_t accept = 1, reject = 0;

xorshift64_t generator_of(std::uint32_t seed)
{
    xorshift64_t g;
    g.words[0] = seed * 0x9E3779B9u | 1u;
    g.words[1] = seed;
    return g;
}

std::vector<outcome_weight_t> accept_reject(double p)
{
    return {{p, accept}, {1.0 - p, reject}};
}

bool same_state(const xorshift64_t& a, const xorshift64_t& b)
{
    return a.words[0] == b.words[0] && a.words[1] == b.words[1];
}

// What the draw alone chooses: a fresh memory never refuses.
std::uint8_t plain_draw(std::uint32_t seed, std::vector<outcome_weight_t> pairs)
{
    streak_memory_t fresh;
    xorshift64_t g = generator_of(seed);
    return weighted_pick(fresh, g, pairs, 0xFF);
}

TEST(weighted_pick, RareRepeatsAreRefusedByTheirShare)
{
    struct case_t {
        const char* name;
        double accept_weight;
        std::uint8_t last;
        std::int32_t streak;
        bool kept;
    };
    const case_t cases[] = {
        {"0.4 is kept whatever the streak", 0.4, accept, 50, true},
        {"0.25 after one accept is kept", 0.25, accept, 1, true},
        {"0.25 after two accepts is refused", 0.25, accept, 2, false},
        {"0.1 after an accept is refused", 0.1, accept, 1, false},
        {"0.1 after a reject is kept", 0.1, reject, 4, true},
        {"0.15 after an accept is refused", 0.15, accept, 1, false},
        {"0.48 after two accepts is kept", 0.48, accept, 2, true},
        {"0.48 after three accepts is refused", 0.48, accept, 3, false},
        {"0.5 is never refused", 0.5, accept, 1000, true},
        {"0.9 is never refused", 0.9, accept, 1000, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        int accept_draws = 0;
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            if (plain_draw(seed, accept_reject(c.accept_weight)) != accept) continue;
            ++accept_draws;
            streak_memory_t memory;
            memory.last_outcome = c.last;
            memory.streak_length = c.streak;
            xorshift64_t g = generator_of(seed);
            auto pairs = accept_reject(c.accept_weight);
            const std::uint8_t got = weighted_pick(memory, g, pairs, 0xFF);
            ASSERT_EQ(got, c.kept ? accept : reject) << "seed " << seed;
            const bool continues = c.kept && c.last == accept;
            EXPECT_EQ(memory.last_outcome, got);
            EXPECT_EQ(memory.streak_length, continues ? c.streak + 1 : 1);
            xorshift64_t once = generator_of(seed);
            once.discard(1);
            EXPECT_TRUE(same_state(g, once)) << "the caller's generator moves one step, even after a second draw";
        }
        EXPECT_GT(accept_draws, 0) << "no seed drew accept";
    }
}

TEST(weighted_pick, FewPairsNeitherDrawNorAdvance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    streak_memory_t memory;
    memory.last_outcome = 3;
    memory.streak_length = 2;
    xorshift64_t g = generator_of(7);
    const xorshift64_t before = g;

    std::vector<outcome_weight_t> nothing = {{0.0, 1}, {-2.0, 2}, {nan, 3}};
    EXPECT_EQ(weighted_pick(memory, g, nothing, 9), 9) << "nothing weighs: the default";
    EXPECT_EQ(memory.last_outcome, 3);
    EXPECT_EQ(memory.streak_length, 2) << "the default is not recorded";
    std::vector<outcome_weight_t> empty;
    EXPECT_EQ(weighted_pick(memory, g, empty, 8), 8);

    std::vector<outcome_weight_t> one = {{nan, 1}, {0.0, 2}, {0.5, 4}, {-1.0, 5}};
    EXPECT_EQ(weighted_pick(memory, g, one, 9), 4);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(memory.last_outcome, 4);
    EXPECT_EQ(memory.streak_length, 1);
    EXPECT_TRUE(same_state(g, before)) << "fewer than two pairs leave the generator alone";
}

TEST(weighted_pick, TheDrawIgnoresTheOrderOfThePairs)
{
    // Sorted by weight, ties by the larger outcome first, before the draw.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(plain_draw(seed, {{0.3, 1}, {0.3, 2}, {0.4, 3}}), plain_draw(seed, {{0.4, 3}, {0.3, 2}, {0.3, 1}}));
    }
    int firsts = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed)
        firsts += plain_draw(seed, {{0.2, 5}, {0.8, 6}}) == 5;
    EXPECT_GT(firsts, 40);
    EXPECT_LT(firsts, 120) << "a weight of 0.2 wins about a fifth of the draws";
}

TEST(weighted_pick, RefusingTheOnlyOutcomeAnswersTheDefault)
{
    // Both pairs name one outcome; its light pair is refused and nothing is left to draw.
    int defaults = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        streak_memory_t memory;
        memory.last_outcome = 7;
        memory.streak_length = 5;
        xorshift64_t g = generator_of(seed);
        std::vector<outcome_weight_t> pairs = {{0.1, 7}, {0.9, 7}};
        const std::uint8_t got = weighted_pick(memory, g, pairs, 2);
        ASSERT_TRUE(got == 7 || got == 2);
        if (got == 2) {
            ++defaults;
            EXPECT_EQ(memory.streak_length, 5) << "the default is not recorded";
        }
    }
    EXPECT_GT(defaults, 0);
}

TEST(streak_memory, RecordCountsRuns)
{
    streak_memory_t memory;
    EXPECT_EQ(memory.record(0), 0);
    EXPECT_EQ(memory.streak_length, 1) << "a first record of outcome 0 starts a run";
    memory.record(0);
    EXPECT_EQ(memory.streak_length, 2);
    memory.record(1);
    EXPECT_EQ(memory.last_outcome, 1);
    EXPECT_EQ(memory.streak_length, 1);
    EXPECT_EQ(memory.latest_draw[0], 2u);
    EXPECT_EQ(memory.latest_draw[1], 3u);
}

} // namespace
