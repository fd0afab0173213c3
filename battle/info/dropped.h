#pragma once
// The candidates of one floor from two dropped-item tables at once: the table of the
// difficulty and the table of the game mode. An id of the difficulty's table hides the same
// id in the mode's table, even where it weighs nothing on this floor.
#include "battle/info/game_mode.h"
#include "battle/info/records.h"

#include <cstdint>
#include <vector>

namespace halvex::info {

struct dropped_candidate_t {
    double weight = 0.0;
    std::uint32_t id = 0;
    bool operator==(const dropped_candidate_t&) const = default;
};
struct dropped_candidates_t {
    std::vector<dropped_candidate_t> candidates;
    double total = 0.0;
};

// Which ids a collection takes.
enum class dropped_filter { item, trap, category0, category41, category38, category42 };
bool dropped_filter_accepts(dropped_filter filter, std::uint32_t id);

// The mode flag bit of the current game mode and level; 0 when no record can apply.
std::uint8_t mode_flag_bit(const game_mode_t& mode);

// The weight of a record at a floor from its two segments (0 outside both).
double interpolate_segments(const droppedinf_t& record, std::int32_t floor);

dropped_candidates_t collect_dropped(const game_mode_t& mode, dropped_filter filter, std::int32_t floor,
                                     std::int32_t difficulty);
void collect_fixed_dropped(const game_mode_t& mode, dropped_filter filter, std::int32_t floor, std::int32_t difficulty,
                           std::vector<std::uint32_t>& out);
// The weighted offer of one record: appended when it passes the filter and weighs more than 0.
void add_dropped_candidate(dropped_filter filter, const droppedinf_t& record, std::int32_t floor,
                           dropped_candidates_t& out);

inline dropped_candidates_t collect_dropped_records(const game_mode_t& mode, std::int32_t floor,
                                                    std::int32_t difficulty)
{
    return collect_dropped(mode, dropped_filter::item, floor, difficulty);
}
inline dropped_candidates_t collect_dropped_records_for_traps(const game_mode_t& mode, std::int32_t floor,
                                                              std::int32_t difficulty)
{
    return collect_dropped(mode, dropped_filter::trap, floor, difficulty);
}
inline void collect_fixed_dropped_ids(const game_mode_t& mode, std::int32_t floor, std::int32_t difficulty,
                                      std::vector<std::uint32_t>& out)
{
    collect_fixed_dropped(mode, dropped_filter::item, floor, difficulty, out);
}
inline void collect_fixed_dropped_ids_for_traps(const game_mode_t& mode, std::int32_t floor, std::int32_t difficulty,
                                                std::vector<std::uint32_t>& out)
{
    collect_fixed_dropped(mode, dropped_filter::trap, floor, difficulty, out);
}

// Up to six pairs {threshold, value}: the value of the first pair whose threshold is at
// least `value`, stopping at a threshold of 0; `fallback` when none qualifies.
const std::int16_t* first_threshold_at_least(std::int16_t value, const std::int16_t (*pairs)[2],
                                             const std::int16_t* fallback);

} // namespace halvex::info
