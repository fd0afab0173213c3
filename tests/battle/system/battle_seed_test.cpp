#include "base/random.h"
#include "battle/battle_fixture.h"
#include "battle/data/indexed_variables.h"
#include "battle/system/battle_seed.h"

using namespace halvex::battle;
using halvex::data::set_signed_variable;

using BattleSeedTest = battle_fixture;

namespace {
battle_seed_t stepped(battle_seed_t w, int n)
{
    xorshift128_state_t s{w[0], w[1], w[2], w[3]};
    for (int i = 0; i < n; ++i)
        xorshift128_next(s);
    return {s.x, s.y, s.z, s.w};
}
std::uint64_t state_of(const xorshift64_t& g)
{
    return std::uint64_t(g.words[1]) << 32 | g.words[0];
}
} // namespace

TEST_F(BattleSeedTest, SeedFollowsTheFloorWordAndSerial)
{
    EXPECT_EQ(derive_battle_seed(), (battle_seed_t{123456789u, 362436069u, 521288629u, 0u}))
        << "an all-zero state is replaced by the fixed words";

    const battle_seed_t words{11, 22, 33, 44};
    set_signed_variable(6, 5 << 16);
    set_signed_variable(8, 11);
    set_signed_variable(9, 22);
    set_signed_variable(10, 33);
    set_signed_variable(11, 44);
    EXPECT_EQ(derive_battle_seed(), stepped(stepped(words, 8), 8)) << "without a serial: (5 AND 31) + 3 steps, twice";

    struct {
        std::int32_t serial;
        int a, b; // the words swapped between the two advances (equal: none)
    } const cases[] = {{7, 0, 0}, {-1, 0, 0}, {8, 0, 1}, {2, 0, 2}, {3, 0, 3},
                       {4, 1, 2}, {5, 1, 3},  {6, 2, 3}, {0, 0, 0}};
    set_signed_variable(12, 1); // keeps variable 7 present even when it is 0
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "serial " << c.serial);
        set_signed_variable(7, c.serial);
        const int n = int((5u ^ std::uint32_t(c.serial)) & 31u) + 3;
        battle_seed_t w = stepped(words, n);
        std::swap(w[std::size_t(c.a)], w[std::size_t(c.b)]);
        EXPECT_EQ(derive_battle_seed(), stepped(w, n));
    }
}

TEST_F(BattleSeedTest, GeneratorsStartFromTheirSeedWords)
{
    const battle_seed_t seed{0x80000001u, 2, 0x40000000u, 4};
    const battle_generators_t g(seed);
    const auto expect = [](std::uint32_t hi, int steps) {
        xorshift64_t x;
        x.words[0] = 0xCBBF7A44u;
        x.words[1] = hi;
        x.discard(std::uint64_t(steps));
        return state_of(x);
    };
    struct {
        const char* name;
        const xorshift64_t& gen;
        std::uint32_t hi;
        int steps;
    } const cases[] = {
        {"place", g.place_random, 0x80000001u, 3},
        {"population", g.population_random, 0x10000000u, 13},
        {"place b", g.place_random_b, 0x00018000u, 11},
        {"item", g.item_random, 0x00000001u, 5},
        {"loop", g.loop_random, 0x00100000u, 17},
        {"reward 0", g.reward_randoms.streams[0], 0x00018000u, 7},
        {"reward 3", g.reward_randoms.streams[3], 0x00018000u, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state_of(c.gen), expect(c.hi, c.steps));
    }
    EXPECT_EQ(state_of(seeded_generator(seed, 5, 2)), expect(64u, 2)) << "word 1 (r AND 3) turned by 5";

    xorshift64_t standard;
    standard.words[0] = 0xCBBF7A44u;
    standard.words[1] = 0x0139408Du;
    standard();
    EXPECT_EQ(state_of(standard), 8748534153485358512ull) << "the published first draw";
}
