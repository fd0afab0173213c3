#pragma once
// The pop-ups of the turn's gains: captures, youkon and kotodama that the logic queued in the
// battle-state record, each distinct gain turned into a named event of the facade. While an
// event of a batch has not run, the main node stays busy.
#include <cstdint>

namespace halvex::inputter {
struct state_t;
}
namespace halvex::battle {

class system_t;
class main_node_t;

// Each empties its queue; true when it queued events.
bool play_capture_popups(system_t& system);
bool play_youkon_popups(system_t& system);
bool play_kotodama_popups(system_t& system);

// The input step's pop-up stage: captures, youkon, kotodama; after one that queued events the
// next runs only while the node still accepts input.
void play_gain_popups(main_node_t& node, inputter::state_t& state);

} // namespace halvex::battle
