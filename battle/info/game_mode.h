#pragma once
// The game mode as the info tables' choices read it: the mode, its maze rank and what goes
// with them. The data model keeps the current one and saves it (data::game_mode()).
#include <cstdint>

namespace halvex::info {

struct game_mode_t {
    std::int32_t mode = 0;
    std::int32_t maze_rank = 0;
    std::int32_t mode_value = 0;
    bool mode_flag = false;
    bool rank_zero = true; // maze rank 0 or less
    bool operator==(const game_mode_t&) const = default;
};

} // namespace halvex::info
