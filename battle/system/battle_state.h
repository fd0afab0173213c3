#pragma once
// The battle's state record in a save (the save object's "battle" member) and the rebuild of
// a battle from it after a load.
#include "hvlib/hvdl/string.h"
#include "hvlib/hvdl/writer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

class hvdl_node_t;

namespace halvex::battle {

class system_t;

// What the state record keeps beside the battle system's own members: values the turn driver
// and the presentation hold once they come.
struct saved_state_t {
    std::array<bool, 2> turn_flags{}; // the two flags after the turn counters
    std::int32_t win_event_value = 0; // beside the win-event state
    bool mutant_flag = false;         // beside the reserved mutant count
    // The ids the presentation queued while the battle was saved, front first.
    std::unique_ptr<std::deque<std::int32_t>> saved_id_queue;
};

// The member names of the state record, engine strings made once so that lookups compare
// their cached hashes.
struct battle_keys_t {
    hvdl_string_t turn{"turn"}, general{"general"}, gacnd{"gacnd"}, alert{"alert"}, anacoustic{"anacoustic"},
        loss{"loss"}, hi{"hi"}, radar{"radar"}, result{"result"}, lyki{"lyki"}, lyriki{"lyriki"}, dkfh{"dkfh"},
        stw{"stw"}, poison_rain{"poison_rain"}, seeds{"seeds"}, reloc{"reloc"}, rlocate{"rlocate"}, ritem{"ritem"},
        rtrap{"rtrap"}, rbomb{"rbomb"}, renemy{"renemy"}, racqs{"racqs"}, stratum{"stratum"}, marker{"marker"},
        units{"units"}, lowers{"lowers"};
    // Of the "stratum" object.
    hvdl_string_t type{"type"}, ver{"ver"}, name{"name"}, rank{"rank"}, x{"x"}, z{"z"};
};
const battle_keys_t& battle_keys();

// Writes the battle's state as members of `object` (an open object); always true.
bool write_battle_state(system_t& system, hvdl_writer_t::scope_t& object);
// Makes the save of the game data write the current battle's state under "battle".
void install_battle_state_writer();

// Whether the loaded save kept a battle record that no restore has taken yet.
bool has_restore();
// The scripts' restore: takes the kept record (it is gone afterwards, whatever happens), makes
// a battle for it and rebuilds the floor, its units and floor objects. A record that cannot be
// read or rebuilt is refused: the battle is released and the answer is false.
bool btl_restore_data();
// Rebuilds `system` (made for it, before it runs) from a parsed record; false when the record
// is refused, and the caller then releases the battle.
bool restore_battle_state(system_t& system, const hvdl_node_t& record);
// Its two halves: the scalar state and the floor built again (false: refused), then the
// marks, units, floor objects, their links and actors.
bool restore_battle_floor(system_t& system, const hvdl_node_t& record);
void restore_battle_objects(system_t& system, const hvdl_node_t& record);

} // namespace halvex::battle
