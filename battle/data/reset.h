#pragma once
// The reset of the data model's globals before a load, when the script engine initialises
// and when the scenario is reset, so that nothing of the previous game survives; the reseed
// of the game's random state and the members the battle system restores from a snapshot.
#include "hvlib/hvdl/document.h"

#include <cstdint>
#include <functional>

namespace halvex::data {

// State that later modules keep, reset at its place in the order: not a seam but the list of
// what each module clears on a new game. Each hook does nothing until the module named beside
// it registers it.
enum class reset_hook {
    dungeon_process,        // release the dungeon's battle process body: battle/script (not yet)
    operation_guide_off,    // hide the operation guide at once: battle/script
    operation_guide_drawer, // drop the operation guide's panels: battle/script
    camp_difficulty,        // the camp viewers' cached difficulty record: the camp module
    deviltry_cache,         // the dungeon's cached deviltry skill list: battle/script
    picture_tables,         // the picture and character code tables: battle/script
    floor_tables,           // the floor's room and field tables: battle/floor
    interface_tables,       // the interface's singly, effect and actor tables: the interface module
    range_table,            // "btRange": battle/logic
    act_parts,              // the act parts' shared map: battle/act
    motion_table,           // "btMotion": battle/act
    act_counters,           // the act presentation's warp and presentation serials: battle/act
    message_fragments,      // the remembered message fragments: battle/logic
    count
};
void set_reset_hook(reset_hook which, std::function<void()> hook);

void reset_game_globals();
// Signed variables 8 to 11 get four draws of the reseed generator; the dungeon-run and
// battle-state records are made again from them on next use. Always true.
bool reset_game_data();
// The 16-byte seed of a snapshot's "seeds" member; false (destination unchanged) without one.
bool restore_data_value(std::uint8_t (&destination)[16], const hvdl_node_t& object);
// A named 64-bit integer member; false (destination unchanged) without one.
bool restore_data_int(std::int64_t& destination, const hvdl_node_t& object, const char* name);

// The widget toolkit's image and character-code tables go with the reset; battle/script
// registers it when the bindings register.
void register_picture_table_reset();

} // namespace halvex::data
