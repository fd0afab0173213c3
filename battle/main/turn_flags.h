#pragma once
// Turn start: re-arming the key bindings so that a key still held from before the turn does
// not act as a new press, the party's voices on the first turn, and the floor start
// presentation. The node's turn flags and floor-end check are in main_node.h.
namespace halvex::data {
class KEYCFG;
}

namespace halvex::battle {

class system_t;

// Every binding's keyboard and pad records not already consumed (2) become consumed when
// `hold` is set and their key (or its twin) or pad button is down now, else idle. Pad
// buttons count only for the input device kind 0. Always false.
bool rearm_bindings(data::KEYCFG& config, bool hold);

// The camera on the player and the player's arrival, played to the end before it returns.
// Nothing without a player.
void present_floor_start(system_t& system);

// The first player turn of a battle: on a boss floor not yet spoken on, the speaking bosses'
// voice; otherwise, when the player was asked to speak, the player's.
void speak_on_first_turn(system_t& system);

} // namespace halvex::battle
