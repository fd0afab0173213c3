#pragma once
// The battle seed (an xorshift128 state derived from the floor's script variables) and the
// battle's generators started from its words.
#include "base/random.h"
#include "battle/data/item_generation.h"

#include <array>
#include <cstdint>

namespace halvex::battle {

using battle_seed_t = std::array<std::uint32_t, 4>;

// From signed variables 8-11, stirred by the floor word (6) and the floor serial (7).
battle_seed_t derive_battle_seed();

// The default xorshift64 state with its high word replaced by seed word (r AND 3) rotated left
// by r, advanced `steps` times.
xorshift64_t seeded_generator(const battle_seed_t& seed, int r, std::uint64_t steps);

struct battle_generators_t {
    explicit battle_generators_t(const battle_seed_t& seed);
    xorshift64_t place_random, population_random, place_random_b, item_random, loop_random;
    data::item_generators_t reward_randoms;
};

} // namespace halvex::battle
