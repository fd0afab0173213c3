#pragma once
// The value types of the game records.
#include "base/random.h"
#include "battle/data/inventory.h"
#include "hvlib/hvdl/string.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace halvex::data {

// What a level change did: kind 2 a new best level {2, old best, new}, 1 up, -1 down (both
// with the best level twice), 0 nothing.
struct level_change_t {
    std::int32_t kind = 0, a = 0, b = 0;
    bool operator==(const level_change_t&) const = default;
};

struct level_record_t {
    std::int32_t level = 1;
    std::int32_t best_level = 1;
    std::int32_t experience = 0;
    bool operator==(const level_record_t&) const = default;

    // Keeps the experience inside the level's range (0 first when reset is 1).
    void clamp_exp(std::int32_t reset);
    level_change_t set_level(std::int32_t level, std::int32_t cap, std::int32_t reset);
    // Stores the experience (at least 0) and derives the level from it, capped.
    level_change_t set_exp(std::int32_t experience, std::int32_t cap);
};

struct valet_record_t {
    std::int32_t unit_id = 0;
    std::int32_t youkon[4] = {0, 0, 0, 0};
    std::uint8_t info_flag = 0; // the unit info's valet_info_flag, 0 or 1
    level_record_t level;
};

struct roll_t {
    xorshift64_t generator;
    bool last = false;
    std::int32_t streak = 0;
};

struct play_record_t {
    std::int32_t build_exp = 0, youriki = 0, youriki_rank = 0;
    std::int32_t youkon[4] = {0, 0, 0, 0};
};

struct battle_result_t {
    std::int32_t result = -1;
    std::int32_t value = 0;
    std::uint32_t flags = 0;
    bool flag = false;
};

using id_set_t = std::set<std::int32_t>;
using valet_levels_t = std::map<std::int32_t, valet_record_t>;
using valet_records_t = std::map<std::int32_t, std::int32_t>;
using drop_rolls_t = std::array<roll_t, 2>;
using play_records_t = std::map<std::int32_t, play_record_t>;
using shortcut_block_t = std::array<std::array<std::int64_t, 10>, 2>;

} // namespace halvex::data
