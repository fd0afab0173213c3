#pragma once
// The random source of one use: the used thing's id and the 64-bit xorshift state its draws
// start from. Almost every id starts from the fixed default state; two ids draw a fresh
// state from the acting unit's own generator, so that their outcome differs between uses.
#include <cstdint>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

struct random_source_t {
    static constexpr std::uint64_t default_seed = 0x0139408DCBBF7A44ull;
    static constexpr std::int32_t own_stream_a = 0x220000F6, own_stream_b = 0x220000F7;

    // The default seed, or 0 for id 0.
    explicit random_source_t(std::int32_t used_id = 0);
    // For the two own-stream ids, a state in [1, 2^64 − 1] drawn from the unit controller's
    // generator, which is made from the unit's seed (and moved 4 steps) on first need.
    static random_source_t from_unit(std::int32_t used_id, unit::unit_t& unit);

    std::int32_t id = 0;
    std::uint64_t state = 0;
};

} // namespace halvex::battle::logic
