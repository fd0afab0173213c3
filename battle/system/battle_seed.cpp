#include "battle/system/battle_seed.h"

#include "battle/data/indexed_variables.h"

#include <utility>

namespace halvex::battle {
namespace {
void advance(xorshift128_state_t& s, std::uint32_t n)
{
    for (; n; --n)
        xorshift128_next(s);
}

std::uint32_t rotl(std::uint32_t v, unsigned n)
{
    n &= 31u;
    return n ? (v << n) | (v >> (32u - n)) : v;
}

xorshift64_t from_word(std::uint32_t word, std::uint64_t steps)
{
    // The published default state 88172645463325252 with its high word replaced.
    xorshift64_t g;
    g.words[0] = 0xCBBF7A44u;
    g.words[1] = word;
    g.discard(steps);
    return g;
}
} // namespace

battle_seed_t derive_battle_seed()
{
    using data::signed_variable_at;
    xorshift128_state_t s{std::uint32_t(signed_variable_at(8)), std::uint32_t(signed_variable_at(9)),
                          std::uint32_t(signed_variable_at(10)), std::uint32_t(signed_variable_at(11))};
    std::uint32_t n = std::uint32_t(signed_variable_at(6)) >> 16;
    if (data::signed_variables().size() > 7) {
        const std::int32_t m = signed_variable_at(7);
        n = ((n ^ std::uint32_t(m)) & 31u) + 3u;
        advance(s, n);
        std::uint32_t* w[4] = {&s.x, &s.y, &s.z, &s.w};
        static constexpr int swaps[7][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
        const int r = m % 7; // C remainder: negative serials swap nothing
        if (r > 0) std::swap(*w[swaps[r][0]], *w[swaps[r][1]]);
    } else {
        n = (n & 31u) + 3u;
        advance(s, n);
    }
    advance(s, n);
    if ((s.x | s.y | s.z | s.w) == 0) return {123456789u, 362436069u, 521288629u, 0u};
    return {s.x, s.y, s.z, s.w};
}

xorshift64_t seeded_generator(const battle_seed_t& seed, int r, std::uint64_t steps)
{
    return from_word(rotl(seed[std::size_t(r & 3)], unsigned(r)), steps);
}

battle_generators_t::battle_generators_t(const battle_seed_t& seed)
    : place_random(from_word(seed[0], 3)), population_random(from_word(rotl(seed[2], 30), 13)),
      place_random_b(from_word(rotl(seed[0], 16), 11)), item_random(from_word(rotl(seed[2], 2), 5)),
      loop_random(from_word(rotl(seed[2], 22), 17)), reward_randoms{{from_word(rotl(seed[0], 16), 7),
                                                                     from_word(rotl(seed[0], 16), 11),
                                                                     from_word(rotl(seed[0], 16), 13),
                                                                     from_word(rotl(seed[0], 16), 17)}}
{
}

} // namespace halvex::battle
