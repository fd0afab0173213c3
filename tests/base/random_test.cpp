#include "base/random.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Random, XorshiftSequencesMatchThePublishedGenerators)
{
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(global_xorshift_next(), 3701687786u);
    EXPECT_EQ(global_xorshift_next(), 458299110u);
    EXPECT_EQ(global_xorshift_next(), 2500872618u);

    xorshift32_t g32{2463534242u};
    EXPECT_EQ(g32(), 723471715u >> 1) << "a 32-bit draw is the new state >> 1";
    xorshift32_t skipped{2463534242u};
    skipped.discard(1);
    EXPECT_EQ(skipped.state, 723471715u);

    xorshift64_t g64;
    g64.words[0] = static_cast<std::uint32_t>(88172645463325252ull);
    g64.words[1] = static_cast<std::uint32_t>(88172645463325252ull >> 32);
    EXPECT_EQ(g64(), 4225635760u) << "low word of 8748534153485358512";
    EXPECT_EQ((std::uint64_t(g64.words[1]) << 32) | g64.words[0], 8748534153485358512ull);
}

TEST(Random, CanonicalRealsAndChances)
{
    std::uint32_t s = 2463534242u;
    const std::uint32_t d0 = xorshift32_t::step(2463534242u);
    const std::uint32_t d1 = xorshift32_t::step(d0);
    EXPECT_DOUBLE_EQ(xorshift32_canonical(s), ((d0 >> 1) + (d1 >> 1) * std::ldexp(1.0, 31)) / std::ldexp(1.0, 62));
    EXPECT_EQ(s, d1) << "two steps";
    std::uint32_t t = 7;
    EXPECT_TRUE(xorshift32_chance(t, 1.0));
    EXPECT_FALSE(xorshift32_chance(t, 0.0));
    EXPECT_EQ(t, 7u) << "certain chances draw nothing";
    std::uint32_t f = 2463534242u;
    EXPECT_FLOAT_EQ(xorshift_float_canonical({10.f, 20.f}, f), 10.f + 10.f * (float(723471715u >> 1) / 2147483648.f));
}

TEST(Random, UniformIntegersUseTheDocumentedRejection)
{
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(random_between({0, 2147483647}), static_cast<std::int32_t>(3701687786u & 0x7FFFFFFF))
        << "the full positive range is one draw masked";
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(random_between({5, 5}), 5);
    EXPECT_EQ(global_xorshift_state.w, xorshift128_state_t{}.w) << "a range of one value draws nothing";
    EXPECT_EQ(random_between({-3, 3}), static_cast<std::int32_t>(3701687786u % 7) - 3);

    // A 31-bit engine needs two draws for a range wider than 2^31.
    xorshift32_t a{99}, b{99};
    const std::uint32_t r1 = b(), r2 = b();
    const std::uint64_t n = 3000000000ull;
    const std::uint64_t r = ((std::uint64_t(r1) & 1) << 31) | r2;
    ASSERT_LT(r / n, 0xFFFFFFFFull / n) << "seed chosen so the first pair is accepted";
    EXPECT_EQ(uniform_below(a, n), r % n);

    global_xorshift_state = xorshift128_state_t{};
    EXPECT_FLOAT_EQ(random_float_in_range({0.f, 1.f}), float(3701687786u) / 4294967296.f);
}

// A global state whose next draw is d: with x = 0 a step gives w ^ (w >> 19), which undoes
// itself on 32 bits.
static xorshift128_state_t state_drawing(std::uint32_t d)
{
    return {0u, 0u, 0u, d ^ (d >> 19)};
}

TEST(Random, UniformFloatsCoverTheClosedRange)
{
    struct row {
        const char* name;
        std::uint32_t draw;
        float_range_t range;
        float expected;
    };
    const row rows[] = {
        {"draw 0 gives lo", 0u, {-2.f, 6.f}, -2.f},
        {"half way", 0x80000000u, {-2.f, 6.f}, 2.f},
        {"last draw below the rounding to 1", 0xFFFFFF7Fu, {0.f, 1.f}, 1.f - 0x1p-24f},
        {"2^32 - 128 rounds up to hi", 0xFFFFFF80u, {-2.f, 6.f}, 6.f},
        {"the largest draw gives hi", 0xFFFFFFFFu, {-2.f, 6.f}, 6.f},
        {"lo = hi gives lo", 0x12345678u, {3.5f, 3.5f}, 3.5f},
        {"lo > hi runs from lo towards hi", 0x80000000u, {10.f, 0.f}, 5.f},
        {"lo > hi reaches hi too", 0xFFFFFFFFu, {10.f, 0.f}, 0.f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        global_xorshift_state = state_drawing(r.draw);
        EXPECT_EQ(random_float_in_range(r.range), r.expected);
        const xorshift128_state_t once = state_drawing(r.draw);
        xorshift128_state_t stepped = once;
        xorshift128_next(stepped);
        EXPECT_EQ(global_xorshift_state.w, stepped.w) << "one draw of the shared sequence, also for lo = hi";
        EXPECT_EQ(global_xorshift_state.z, stepped.z);
    }

    // Reproducible from the state, and any other user of the state in between shifts it.
    global_xorshift_state = xorshift128_state_t{};
    const float first = random_float_in_range({0.f, 1.f});
    const float second = random_float_in_range({0.f, 1.f});
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(random_float_in_range({0.f, 1.f}), first);
    global_xorshift_next();
    EXPECT_NE(random_float_in_range({0.f, 1.f}), second);
}

TEST(Random, ProgressSideEasesAndForcesByStreak)
{
    struct row {
        bool last;
        int streak;
        double p;
        int side;
        double eased;
    };
    const row rows[] = {
        {false, 5, 0.0, -1, 0.0},
        {false, 0, 1.0, 1, 1.0},
        {false, 0, 0.1, 0, 0.1 / 0.15 * 0.175},
        {false, 1, 0.1, 0, 0.1 / 0.15 * 0.175},
        {true, 1, 0.1, -1, 0.1 / 0.15 * 0.175},
        {false, 1, 0.9, 1, (0.9 - 0.85) / 0.15 * 0.176 + 0.825},
        {true, 1, 0.9, 0, (0.9 - 0.85) / 0.15 * 0.176 + 0.825},
        {false, 1, 0.2, 0, (0.2 - 0.15) / 0.15 * 0.176 + 0.149},
        {true, 2, 0.2, -1, (0.2 - 0.15) / 0.15 * 0.176 + 0.149},
        {true, 9, 0.4, 0, (0.4 - 0.3) / 0.15 * 0.176 + 0.299},
        {false, 3, 0.5, 1, 0.5},
        {true, 3, 0.5, -1, 0.5},
        {true, 2, 0.5, 0, 0.5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "p " << r.p << " streak " << r.streak << " last " << r.last);
        double p = r.p;
        EXPECT_EQ(progress_side({r.last, r.streak}, p), r.side);
        EXPECT_DOUBLE_EQ(p, r.eased);
    }
    EXPECT_TRUE(ratio_curve_forced(0.5, 3));
    EXPECT_FALSE(ratio_curve_forced(0.6, 100));
}

TEST(Random, SeedSourceIsRepeatableForTests)
{
    set_random_seed_source_seed(42);
    std::uint32_t a[4];
    random_seed_source(a);
    set_random_seed_source_seed(42);
    xorshift64_t g;
    xorshift64_seed(g);
    EXPECT_EQ(g.words[0], a[0]);
    EXPECT_EQ(g.words[1], a[1]);
    for (std::uint32_t w : a)
        EXPECT_NE(w, 0u);
}

namespace {
// The global state as the program started, taken before the first case runs: the cases share
// one process, and some of them reset it.
xorshift128_state_t state_at_start;
struct start_state_capture_t : testing::Environment {
    void SetUp() override { state_at_start = global_xorshift_state; }
};
[[maybe_unused]] testing::Environment* const start_state_capture =
    testing::AddGlobalTestEnvironment(new start_state_capture_t);
} // namespace

TEST(Random, TheGlobalStateStartsSeeded)
{
    // Drawn from the seed source at start-up, not the generator's textbook words.
    const xorshift128_state_t fixed;
    const xorshift128_state_t& start = state_at_start;
    EXPECT_FALSE(start.x == fixed.x && start.y == fixed.y && start.z == fixed.z && start.w == fixed.w);
    EXPECT_TRUE(start.x | start.y | start.z | start.w);
}
