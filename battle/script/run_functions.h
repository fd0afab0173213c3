#pragma once
// The dungeon run's set-up script functions: the battle's creation and restore, the player's
// placement, the floor's population and the run switches. Scripts address cells two less
// than the battle grid (its border); INT_MIN stays INT_MIN, the unset cell.
#include "script/bindings/function_index.h"

#include <climits>
#include <cstdint>
#include <span>

struct lua_State;

namespace halvex::battle {

inline std::int32_t grid_from_script(std::int32_t v)
{
    return v == INT_MIN ? v : v + 2;
}
inline std::int32_t script_from_grid(std::int32_t v)
{
    return v == INT_MIN ? v : v - 2;
}

std::span<const script::indexed_function_t> run_setup_functions();
std::span<const script::indexed_function_t> population_functions();
// The hand-written "BTL_AddInitialStopSp" ({percent, id, {id, weight}, ...}); no results.
int add_initial_stop_sp(lua_State* L);

// Raises the script error that stops a dungeon from starting without its units or its floors
// (a run on such data would be an empty floor); 0 when the tables hold records.
int refuse_dungeon_without_tables(lua_State* L, const char* function);

// Puts both families into the script function index and the binding families, and gives the
// battle's automatic saves the checkpoint ring and the game records.
void install_run_functions();

} // namespace halvex::battle
