// The floors a population is drawn from: records some floors away from the current one, by
// the difficulty's offsets, each kept in its per-floor pick; and the small shared pieces of the
// population calls.
#include "battle/info/tables.h"
#include "battle/system/floor_load.h"
#include "battle/system/system.h"

#include <algorithm>

namespace halvex::battle {

namespace {

enum pick_slot : std::size_t { pick_items, pick_stops, pick_rewards, pick_awards };

std::int32_t item_floor_offset(const info::difficultyinf_t* difficulty, std::int32_t floor_number, std::size_t column)
{
    if (!difficulty) return 0;
    for (int i = 0; i < 6; ++i) {
        const std::int16_t highest = difficulty->item_floor_number(i);
        if (highest == 0) break;
        if (highest >= floor_number) return difficulty->item_floor_offset(i, column);
    }
    return 0;
}

} // namespace

std::int32_t draw_count(count_range_t range, xorshift64_t& g, bool largest)
{
    if (largest) return std::max(range.low, range.high);
    if (range.low < range.high) return random_int_between(g, range.low, range.high);
    return range.low;
}

std::int32_t difficulty_value(const info::difficultyinf_t* difficulty)
{
    return difficulty ? difficulty->key() : 0;
}

std::size_t dungeon_column(const info::floorinf_t* record)
{
    if (!record) return 0;
    switch (floor_record_view_t::dungeon(*record)) {
    case 0x25100008: return 1;
    case 0x25100009: return 2;
    case 0x2510000A: return 3;
    default: return 0;
    }
}

const info::unitinf_t* dropped_info(std::uint32_t id)
{
    if (const info::unitinf_t* info = info_table_find(std::int32_t(id))) return info;
    return info_table_find(std::int32_t(id & 0xFFFFFFu));
}

void remove_last_cell(std::vector<std::int32_t>& cells, std::int32_t cell)
{
    if (const auto it = std::find(cells.rbegin(), cells.rend(), cell); it != cells.rend())
        cells.erase(std::next(it).base());
}

stop_permissions_t stop_permissions_t::from_bits(std::uint8_t bits)
{
    stop_permissions_t p;
    for (std::size_t i = 0; i < 4; ++i)
        p.allowed[i] = (bits >> i) & 1u;
    return p;
}

bool stop_permissions_t::forbids(std::uint32_t id) const
{
    const std::int32_t low = std::int32_t(id & 0xFFFFFFu);
    for (std::size_t i = 0; i < 4; ++i)
        if (ids[i] == low) return allowed[i] == 0;
    return false;
}

const info::floorinf_t* floor_population_t::floor_record_at(std::int32_t offset)
{
    const info::floorinf_t* current = battle_.floor_state.record;
    if (offset == 0 || !current) return current;
    const std::int32_t serial = floor_record_view_t::serial(*current);
    const std::int32_t step = offset > 0 ? -1 : 1;
    for (std::int32_t n = offset; n != 0; n += step) {
        const info::floorinf_t* r = info::find_floorinf(serial + n);
        if (r && floor_record_view_t::serial(*r) / 1000 == serial / 1000) return r;
    }
    return current;
}

namespace {

// The record of a pick: kept by serial, the current record standing for itself.
const info::floorinf_t* pick_record(system_t& s, pick_t& pick, std::int32_t offset)
{
    if (!pick.engaged) {
        const info::floorinf_t* r = s.population().floor_record_at(offset);
        pick.value = r ? floor_record_view_t::serial(*r) : 0;
        pick.engaged = true;
    }
    if (pick.value == 0) return nullptr;
    const info::floorinf_t* current = s.floor_state.record;
    if (current && floor_record_view_t::serial(*current) == pick.value) return current;
    return info::find_floorinf(pick.value);
}

} // namespace

const info::floorinf_t* floor_population_t::item_reference_floor()
{
    const std::size_t column = dungeon_column(battle_.floor_state.record);
    const std::int32_t floor_number = std::int32_t(battle_.floor_state.word & 0xFFFFu);
    return pick_record(battle_, picks[pick_items], item_floor_offset(battle_.difficulty, floor_number, column));
}

const info::floorinf_t* floor_population_t::reference_floor()
{
    const std::size_t column = dungeon_column(battle_.floor_state.record);
    return pick_record(battle_, picks[pick_stops],
                       battle_.difficulty ? battle_.difficulty->stop_floor_offset(column) : 0);
}

const info::floorinf_t* floor_population_t::reward_reference_floor()
{
    const std::size_t column = dungeon_column(battle_.floor_state.record);
    return pick_record(battle_, picks[pick_rewards],
                       battle_.difficulty ? battle_.difficulty->reward_floor_offset(column) : 0);
}

const info::floorinf_t* floor_population_t::award_reference_floor()
{
    const std::size_t column = dungeon_column(battle_.floor_state.record);
    return pick_record(battle_, picks[pick_awards],
                       battle_.difficulty ? battle_.difficulty->award_floor_offset(column) : 0);
}

} // namespace halvex::battle
