#pragma once
// A weighted random choice that remembers its last outcome and how often in a row it came, and
// refuses to repeat an unlikely outcome too often: the rarer the outcome, the shorter its run.
#include "base/random.h"

#include <cstdint>
#include <map>
#include <vector>

namespace halvex::battle::logic {

struct outcome_weight_t {
    double weight = 0.0;
    std::uint8_t outcome = 0;
};

// One unit's memory of its weighted rolls; never reset.
struct streak_memory_t {
    std::uint8_t last_outcome = 0;
    std::int32_t streak_length = 0; // 0 until the first record
    std::uint32_t draw_count = 0;
    std::map<std::uint8_t, std::uint32_t> latest_draw; // outcome → draw number of its latest record

    // Counts the outcome into the streak; answers it.
    std::uint8_t record(std::uint8_t outcome);
};

// Draws one outcome. Pairs not above weight 0 are dropped first (NaN too) and nothing left
// answers `default_outcome` without a record. Two or more pairs advance `generator` exactly one
// step, whatever the draw took from its copy; `pairs` may be reordered and shortened.
std::uint8_t weighted_pick(streak_memory_t& memory, xorshift64_t& generator, std::vector<outcome_weight_t>& pairs,
                           std::uint8_t default_outcome);

} // namespace halvex::battle::logic
