#include "battle/battle_fixture.h"
#include "battle/data/generators.h"
#include "battle/data/indexed_variables.h"
#include "hvlib/hvdl/writer.h"

using namespace halvex::data;

TEST(RandomDraws, ChanceTestsDrawOnlyBetweenTheLimits)
{
    struct {
        double p;
        int draws;
    } cases[] = {{1.0, 0}, {2.0, 0}, {0.0, 0}, {-1.0, 0}, {0.5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        xorshift64_t g, copy;
        chance64(g, c.p);
        int draws = 0;
        while (copy.words[0] != g.words[0] || copy.words[1] != g.words[1]) {
            copy();
            ASSERT_LT(++draws, 10);
        }
        EXPECT_EQ(draws, c.draws);
    }
    xorshift32_t g32;
    EXPECT_TRUE(chance32(g32, 1.0));
    xorshift64_t g64;
    EXPECT_FALSE(xorshift64_chance(g64, 0.0)) << "the old name still answers";
}

TEST(RandomDraws, TheSeedSequenceMendsZeroWords)
{
    std::uint32_t a[4] = {1, 4294967295u, 1, 4294967295u};
    EXPECT_EQ(seed_sequence_next(a), 123456789u);
    EXPECT_EQ(std::vector<std::uint32_t>(a, a + 4),
              (std::vector<std::uint32_t>{123456789u, 123456789u, 521288629u, 521288629u}));
    std::uint32_t b[4] = {5, 6, 7, 8};
    EXPECT_EQ(seed_sequence_next(b), 8u);
    EXPECT_EQ(std::vector<std::uint32_t>(b, b + 4), (std::vector<std::uint32_t>{8, 7, 6, 2147483652u}));
}

TEST(RandomDraws, WeightedPicksAndRanges)
{
    const std::vector<weighted_t<int>> list = {{1.0, 10}, {0.0, 20}, {3.0, 30}};
    xorshift64_t g;
    for (int i = 0; i < 1000; ++i) {
        const int v = pick_weighted(g, list, 4.0)->value;
        ASSERT_NE(v, 20) << "a weight of 0 is never picked";
        ASSERT_TRUE(v == 10 || v == 30);
    }
    EXPECT_NE(pick_weighted_if_any(g, list)->value, 20);
    // Past the total the walk ends on the last value.
    EXPECT_EQ(pick_weighted(g, list, 1e9)->value, 30);

    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(random_int_between(g, 5, 5), 5);
        const int v = random_int_between(g, -3, 3);
        ASSERT_TRUE(v >= -3 && v <= 3);
    }
    xorshift64_t full = g, step = g;
    const std::int32_t v = random_int_between(full, 0, -1);
    EXPECT_EQ(static_cast<std::uint32_t>(v), step()) << "the full range is one plain draw";
}

TEST(RandomDraws, DiscardingEqualsStepping)
{
    xorshift64_t a, b;
    a.discard(1000);
    for (int i = 0; i < 1000; ++i)
        b();
    EXPECT_EQ(a.words[0], b.words[0]);
    EXPECT_EQ(a.words[1], b.words[1]);
    xorshift64_t c = a;
    c.discard(0);
    EXPECT_EQ(c.words[0], a.words[0]);
}

using SeededGeneratorsTest = battle_fixture;

TEST_F(SeededGeneratorsTest, SharedAndKeyedGeneratorsFollowTheSeedVariables)
{
    EXPECT_EQ(shared_generator().words[0], 362436069u) << "both seed variables 0";
    EXPECT_EQ(shared_generator().words[1], 123456789u);
    set_signed_variable(seed_low, 11);
    EXPECT_EQ(shared_generator().words[0], 362436069u) << "not rebuilt when the variables change";
    forget_shared_generator();
    set_signed_variable(seed_high, 10);
    EXPECT_EQ(shared_generator().words[0], 11u);
    EXPECT_EQ(shared_generator().words[1], 10u);

    xorshift64_t& k = keyed_generator(4, 0xFF);
    EXPECT_EQ(k.words[0], 11u ^ 0xFFu);
    EXPECT_EQ(k.words[1], 10u);
    k();
    EXPECT_EQ(&keyed_generator(4, 0), &k) << "a key keeps its generator";
    halvex::data::reset_game_globals();
    EXPECT_EQ(keyed_generator(4, 0).words[0], 362436069u) << "emptied by the reset; zero seeds";
}

TEST(ReadSharedGeneratorTest, NullEmptiesAndStatesFillTheSlot)
{
    auto doc_of = [](auto write) {
        auto root = hvdl_writer_t::open_root_array();
        write(root);
        return hvdl_deserialize(root.finish());
    };
    const auto with_state = doc_of([](auto& r) { r.put_uint64(0x0000000500000007ull); });
    const auto with_null = doc_of([](auto& r) { r.write_null(); });
    const auto with_text = doc_of([](auto& r) { r.put_string("x"); });

    std::shared_ptr<xorshift64_t> slot;
    EXPECT_FALSE(read_shared_generator(slot, with_text.root[0]));
    EXPECT_FALSE(slot) << "nothing made from an element without a state";
    EXPECT_TRUE(read_shared_generator(slot, with_state.root[0]));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->words[0], 7u);
    EXPECT_EQ(slot->words[1], 5u);
    EXPECT_FALSE(read_shared_generator(slot, with_text.root[0]));
    EXPECT_TRUE(slot) << "a filled slot stays";
    EXPECT_TRUE(read_shared_generator(slot, with_null.root[0]));
    EXPECT_FALSE(slot);
}
