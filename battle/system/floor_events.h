#pragma once
// The floor events that the script functions start.

namespace halvex::battle {

class system_t;

// The scripts finished setting up the battle's floor: the run takes the difficulty's reveal
// flags, the floor's item passives apply, then the floor's start events run.
void floor_set_up_by_scripts(system_t& battle);

} // namespace halvex::battle
