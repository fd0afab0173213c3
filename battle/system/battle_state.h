#pragma once
// The battle's state record in a save (the save object's "battle" member) and the rebuild of
// a battle from it after a load.
#include "hvlib/hvdl/writer.h"

class hvdl_node_t;

namespace halvex::battle {

class system_t;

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

} // namespace halvex::battle
