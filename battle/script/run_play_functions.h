#pragma once
// The script functions of a running floor (run_play_functions.cpp); `_BTL_Run` and
// `_BTL_Release` are the floor functions'.
#include "script/bindings/function_index.h"

#include <span>

struct lua_State;

namespace halvex::battle {

std::span<const script::indexed_function_t> run_play_functions();
// Registers them (once) in states opened without the index, with the unindexed rescue collection.
void run_play_family(lua_State* L);

} // namespace halvex::battle
