#pragma once
// The records units and floor objects write into a saved battle, and the objects made again
// from them. A record's members are read leniently: a missing or ill-typed member takes its
// default and a record is never refused for it; every array read stays within its size.
#include "battle/unit/lower.h"
#include "battle/unit/unit_map.h"
#include "hvlib/hvdl/string.h"
#include "hvlib/hvdl/writer.h"

#include <map>
#include <memory>

class hvdl_node_t;

namespace halvex::battle::unit {

// The member names of the saved records, engine strings made once so that lookups compare
// their cached hashes.
struct save_keys_t {
    hvdl_string_t unit{"unit"}, race{"race"}, x{"x"}, z{"z"}, dir{"dir"}, seeds{"seeds"}, type{"type"}, pc{"pc"},
        ai{"ai"}, general{"general"}, hug2{"hug2"}, npc{"npc"}, valet{"valet"}, no{"no"}, ext{"ext"}, rem{"rem"},
        item{"item"};
};
const save_keys_t& save_keys();

// Writes the object's record (its "unit" and "race", then its class's members) into an open
// object. An enemy's status is encoded on demand, hence the non-const object.
void save_object(object_t& object, hvdl_writer_t::scope_t& record);

// "x" and "z" as ints, 0 for a missing member or one that is not a number.
cell_t read_cell(const hvdl_node_t& record);
// The spawn record of a saved unit: a new id from `counter`, its cell, direction (4 when
// missing), seeds (high 0x139408D, low 0 when missing), logic records, general and carry link.
spawn_args_t spawn_args_from_record(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                    const hvdl_node_t& record, std::int32_t flags);
// The unit of a saved record, its class chosen by the saved "type" bits (no type: an enemy).
std::shared_ptr<unit_t> restore_unit(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                     const hvdl_node_t& record);
// The trap, item or plain floor object of a saved record, by the kind of `info`.
std::shared_ptr<lower_t> restore_floor_object(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                              const hvdl_node_t& record);

// The player's and the AI's records as the arrays "pc" and "ai" of the unit's saved object.
void save_unit_logic(const unit_t& unit, hvdl_writer_t::scope_t& record);
void make_unit_logic(const hvdl_node_t& record, spawn_args_t& args);

// Turns a restored unit's carry link from saved ids into live units; a link whose other unit
// was not restored is dropped. Then the unit's own relink slot runs.
void relink_unit(unit_t& unit, const id_maps_t& maps, const unit_map_t& units);

} // namespace halvex::battle::unit
