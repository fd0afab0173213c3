#pragma once
// The script functions of the game data and the party: typed variables and import, party
// and valets, youkon and youriki, the selected item and the inventories, and the battle's
// hand-written functions. Each family is a list that goes into the script function index.
#include "script/bindings/function_index.h"

#include <span>

struct lua_State;

namespace halvex::data {

using script_family_t = std::span<const script::indexed_function_t>;

script_family_t variable_functions();  // typed variables, import, names, latest result
script_family_t status_functions();    // status resets and tests
script_family_t party_functions();     // players, valets, MP and floor notices
script_family_t youkon_functions();    // youkon, youriki, demo mode
script_family_t item_functions();      // the selected item
script_family_t inventory_functions(); // inventories, shortcut, worn equipment's names

// The hand-written battle functions, set on the globals once per state.
void register_battle_script_functions(lua_State* L);

// Puts every family into the index, adds them as a binding family for states opened
// without the index, and installs the battle's registration callback.
void install_data_script_functions();
// Gives the script engine the game data's reset (with the picture and floor tables' resets)
// and the script functions above.
void register_with_script_engine();

} // namespace halvex::data
