#pragma once
// The floor events' connections to the script functions that reach them without a battle
// header: the party functions' MP and floor notices, and the award checks of the rewards.

namespace halvex::battle {

void install_floor_event_links();

} // namespace halvex::battle
