#pragma once
// Room-layout records (table "btRoom") and the generator's driver.
#include "battle/floor/rogue_map.h"
#include "hvlib/fld/fld.h"

#include <cstdint>
#include <functional>

namespace halvex::stratum {

struct roominf_t {
    std::uint32_t id;
    std::int32_t width, height;            // block grid
    std::int32_t room_min_w, room_min_h;   // blocks
    std::int32_t room_max_w, room_max_h;   // blocks
    std::int32_t rooms_lo, rooms_hi;       // range of the room count
    std::int32_t block_min_w, block_min_h; // tiles
    std::int32_t block_max_w, block_max_h; // tiles
    std::int32_t tile_room_min_w, tile_room_min_h;
    std::int32_t fixed_w, fixed_h; // room tiles of a fixed-layout floor

    // Stable order by the unsigned id.
    struct fld_less {
        using key_type = std::uint32_t;
        static key_type key_of(const roominf_t& r) { return r.id; }
        bool operator()(const roominf_t& a, const roominf_t& b) const { return a.id < b.id; }
    };
};
static_assert(sizeof(roominf_t) == 68);

// The values used when no record is found.
extern const roominf_t default_room_record;

fld_t<roominf_t, roominf_t::fld_less>& room_table();

// Ids from 1000 up name one record exactly; below 1000 a shared id picks one of its records
// with the engine, and a missing id takes the next larger id below 1000, else the last one.
const roominf_t* find_room_record(std::uint32_t id, xorshift128_engine_t& engine);

using map_builder_t = std::function<void(ROGUE::CRogueMap&)>;

// Generates the map in place from the record and the floor's state; logs the failing step and
// throws std::domain_error("rouge map error.").
void CreateRogueMap(ROGUE::CRogueMap& map, std::uint32_t room_id, const xorshift128_state_t& state);
// The callback the floor loader hands to the floor: it reads the id and state when it runs.
map_builder_t rogue_map_builder(const std::uint32_t* room_id, const xorshift128_state_t* state);

// The game's reset unloads the room and field tables and forgets the floor size from now on.
void register_table_reset();

} // namespace halvex::stratum
