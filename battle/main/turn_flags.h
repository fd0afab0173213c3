#pragma once
// Turn start: re-arming the key bindings so that a key still held from before the turn does
// not act as a new press. The node's turn flags and floor-end check are in main_node.h.
namespace halvex::data {
class KEYCFG;
}

namespace halvex::battle {

// Every binding's keyboard and pad records not already consumed (2) become consumed when
// `hold` is set and their key (or its twin) or pad button is down now, else idle. Pad
// buttons count only for the input device kind 0. Always false.
bool rearm_bindings(data::KEYCFG& config, bool hold);

} // namespace halvex::battle
