#pragma once
// Small helpers shared by the game data script functions: argument kinds and pushed results.
#include "script/bindings/tolua_bindings.h"

#include <cstdint>
#include <lua.hpp>

namespace halvex::data::script_results {

inline constexpr auto I = script::arg_kind::as_int;
inline constexpr auto F = script::arg_kind::as_float;
inline constexpr auto D = script::arg_kind::as_double;
inline constexpr auto B = script::arg_kind::boolean;

inline int push(lua_State* L, double value)
{
    return script::push_number(L, value);
}

inline int push_bool(lua_State* L, bool value)
{
    return script::push_boolean(L, value);
}

} // namespace halvex::data::script_results
