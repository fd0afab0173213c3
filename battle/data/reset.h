#pragma once
// The reset of the data model's globals before a load, when the script engine initialises
// and when the scenario is reset, so that nothing of the previous game survives.

namespace halvex::data {
void reset_game_globals();
// Gives the script engine this module's reset and its script functions.
void register_with_script_engine();
} // namespace halvex::data
