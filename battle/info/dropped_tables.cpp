#include "battle/info/dropped_tables.h"

#include "base/format.h"
#include "battle/info/tables.h"

namespace halvex::info {
namespace {

dropped_table_id mode_table_id(const game_mode_t& mode)
{
    if (mode.mode == 1 && mode.maze_rank == 1) return dropped_table_id::kaeraz1;
    if (mode.mode == 1 && (mode.maze_rank == 2 || mode.maze_rank == 3)) return dropped_table_id::kaeraz2;
    if (mode.mode == 3 && mode.maze_rank >= 1 && mode.maze_rank <= 3) return dropped_table_id::kodoku1;
    return dropped_table_id::nml_dungeon;
}

dropped_table_id difficulty_table_id(std::int32_t d)
{
    if (d == 0) return dropped_table_id::normal;
    if (d == 1 || d == -1) return dropped_table_id::easy;
    return d < -1 ? dropped_table_id::veryeasy : dropped_table_id::nightmare;
}

dropped_filter stop_filter(std::int32_t sign)
{
    return sign < 0 ? dropped_filter::category41 : sign == 0 ? dropped_filter::category38 : dropped_filter::category42;
}

} // namespace

hvdl_string_t game_mode_name(std::int32_t mode)
{
    static const char* const names[] = {"Normal", "Kaerazu", "_rouge", "Kodoku"};
    if (mode >= 0 && mode <= 3) return names[mode];
    return hvdl_string_t(halvex::format("%d", mode));
}

fld_t<droppedinf_t>& mode_dropped(const game_mode_t& mode)
{
    return dropped_table(mode_table_id(mode));
}
const droppedinf_t* mode_dropped_table(const game_mode_t& mode)
{
    return mode_dropped(mode).begin();
}
const droppedinf_t* mode_dropped_end(const game_mode_t& mode)
{
    return mode_dropped(mode).end();
}
std::size_t mode_dropped_count(const game_mode_t& mode)
{
    return mode_dropped(mode).size();
}
const droppedinf_t* find_mode_dropped(const game_mode_t& mode, std::uint32_t id)
{
    return mode_dropped(mode).find(static_cast<std::int32_t>(id));
}

fld_t<droppedinf_t>& difficulty_dropped(std::int32_t d)
{
    return dropped_table(difficulty_table_id(d));
}
const droppedinf_t* difficulty_dropped_table(std::int32_t d)
{
    return difficulty_dropped(d).begin();
}
const droppedinf_t* difficulty_dropped_end(std::int32_t d)
{
    return difficulty_dropped(d).end();
}
std::size_t difficulty_dropped_count(std::int32_t d)
{
    return difficulty_dropped(d).size();
}
const droppedinf_t* find_difficulty_dropped(std::int32_t d, std::uint32_t id)
{
    return difficulty_dropped(d).find(static_cast<std::int32_t>(id));
}

std::vector<std::uint32_t> floor_trap_ids(const game_mode_t& mode, std::int32_t d, std::int32_t x)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(5);
    collect_fixed_dropped(mode, dropped_filter::trap, x, d, ids);
    return ids;
}

std::vector<std::uint32_t> floor_stop_ids(const game_mode_t& mode, std::int32_t d, std::int32_t x, std::int32_t sign)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(5);
    collect_fixed_dropped(mode, stop_filter(sign), x, d, ids);
    return ids;
}

std::vector<std::uint32_t> floor_item_ids(const game_mode_t& mode, std::int32_t d, std::int32_t x)
{
    std::vector<std::uint32_t> ids;
    ids.reserve(5);
    collect_fixed_dropped(mode, dropped_filter::item, x, d, ids);
    return ids;
}

dropped_candidates_t floor_weighted_stops(const game_mode_t& mode, std::int32_t d, std::int32_t x, std::int32_t sign)
{
    return collect_dropped(mode, stop_filter(sign), x, d);
}

} // namespace halvex::info
