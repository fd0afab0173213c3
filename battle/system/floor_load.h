#pragma once
// The floor walk between battles (the published floor lives in signed variables 6, 7 and 18)
// and the fields of a floor record that it reads.
#include "battle/info/records.h"

#include <cstdint>
#include <string>

namespace halvex::battle {

// Fields of a floor record: serial, level, dungeon id, floor word, layout pair, field name.
struct floor_record_view_t {
    static std::int32_t serial(const info::floorinf_t& r) { return r.key(); }
    static std::int32_t level(const info::floorinf_t& r) { return r.level(); }
    static std::int32_t dungeon(const info::floorinf_t& r) { return r.dungeon(); }
    static std::uint32_t word(const info::floorinf_t& r) { return r.word(); }
    static std::int16_t layout_first(const info::floorinf_t& r) { return r.layout_first(); }
    static std::int16_t layout_second(const info::floorinf_t& r) { return r.layout_second(); }
    static std::int32_t layout_id(const info::floorinf_t& r) { return r.layout_id(); }
    static std::string field_name(const info::floorinf_t& r) { return r.field_name(); }
};

inline bool is_dungeon_id(std::int32_t id)
{
    return std::uint32_t(id) >> 24 == 0x25;
}
// The game mode of a dungeon: 1 for 0x25100008 and 0x25100009, 3 for 0x2510000A, else 0.
inline std::int32_t dungeon_mode(std::int32_t dungeon)
{
    if (dungeon == 0x25100008 || dungeon == 0x25100009) return 1;
    return dungeon == 0x2510000A ? 3 : 0;
}

// The first record whose serial is above `key`, or null.
const info::floorinf_t* floorinf_upper_bound(std::int32_t key);

// The dungeon id of the record found, or 0 (logged) when `id` names none.
std::int32_t btl_init_floor(std::int32_t id, std::int32_t use_mode, std::int32_t maze_value, bool mode_flag);
// Writes the record into variables 18, 7 and 6; a boss record without "no_rest" starts as its
// rest phase outside maze-like runs. Always true.
bool publish_floor_record(const info::floorinf_t& record);
// Whether a floor is published now.
bool btl_next_floor(bool skip_boss, bool allow_extra, bool insert_event);

} // namespace halvex::battle
