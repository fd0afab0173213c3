#pragma once
// The dropped-item tables chosen by game mode and by difficulty, and the candidate lists of a
// floor drawn from them.
#include "battle/info/dropped.h"
#include "hvlib/fld/fld.h"
#include "hvlib/hvdl/string.h"

#include <cstdint>
#include <vector>

namespace halvex::info {

// "Normal", "Kaerazu", "_rouge", "Kodoku", else the number.
hvdl_string_t game_mode_name(std::int32_t mode);

// The dropped-item table of a game mode and its maze rank.
fld_t<droppedinf_t>& mode_dropped(const game_mode_t& mode);
const droppedinf_t* mode_dropped_table(const game_mode_t& mode);
const droppedinf_t* mode_dropped_end(const game_mode_t& mode);
std::size_t mode_dropped_count(const game_mode_t& mode);
const droppedinf_t* find_mode_dropped(const game_mode_t& mode, std::uint32_t id);
// The dropped-item table of a difficulty: 0 normal, ±1 easy, below -1 very easy, above 1
// nightmare.
fld_t<droppedinf_t>& difficulty_dropped(std::int32_t difficulty);
const droppedinf_t* difficulty_dropped_table(std::int32_t difficulty);
const droppedinf_t* difficulty_dropped_end(std::int32_t difficulty);
std::size_t difficulty_dropped_count(std::int32_t difficulty);
const droppedinf_t* find_difficulty_dropped(std::int32_t difficulty, std::uint32_t id);

std::vector<std::uint32_t> floor_trap_ids(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor);
std::vector<std::uint32_t> floor_stop_ids(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor,
                                          std::int32_t sign);
std::vector<std::uint32_t> floor_item_ids(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor);
dropped_candidates_t floor_weighted_stops(const game_mode_t& mode, std::int32_t difficulty, std::int32_t floor,
                                          std::int32_t sign);

} // namespace halvex::info
