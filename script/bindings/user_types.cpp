#include "script/bindings/user_types.h"

#include <bit>
#include <cstdlib>
#include <lua.hpp>
#include <tolua++.h>

namespace halvex::script {
namespace {

int usericoninf_collector(lua_State* L)
{
    delete static_cast<USERICONINF*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

int bool_collector(lua_State* L)
{
    delete static_cast<std::int32_t*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// tolua_error leaves by longjmp, so the texts are fixed per field.
USERICONINF* icon_self(lua_State* L, const char* self_error)
{
    auto* self = static_cast<USERICONINF*>(tolua_tousertype(L, 1, nullptr));
    if (!self) tolua_error(L, self_error, nullptr);
    return self;
}

std::int32_t assigned_value(lua_State* L)
{
    tolua_Error error{};
    if (!tolua_isnumber(L, 2, 0, &error)) tolua_error(L, "#vinvalid type in variable assignment.", &error);
    const double v = lua_tonumber(L, 2);
    // Truncation toward zero, wrapping like every int argument.
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
}

#define HALVEX_ICON_FIELD(field)                                                                                       \
    int get_##field(lua_State* L)                                                                                      \
    {                                                                                                                  \
        lua_pushnumber(L, icon_self(L, "invalid 'self' in accessing variable '" #field "'")->field);                   \
        return 1;                                                                                                      \
    }                                                                                                                  \
    int set_##field(lua_State* L)                                                                                      \
    {                                                                                                                  \
        USERICONINF* self = icon_self(L, "invalid 'self' in accessing variable '" #field "'");                         \
        self->field = assigned_value(L);                                                                               \
        return 0;                                                                                                      \
    }
HALVEX_ICON_FIELD(div_x)
HALVEX_ICON_FIELD(div_y)
HALVEX_ICON_FIELD(size)
#undef HALVEX_ICON_FIELD

int get_quiet_nan(lua_State* L)
{
    lua_pushnumber(L, std::bit_cast<double>(std::uint64_t{0x7FF8000000000000}));
    return 1;
}

} // namespace

void declare_user_types(lua_State* L)
{
    tolua_usertype(L, "const");
    tolua_usertype(L, "USERICONINF");
    tolua_usertype(L, "BOOL");
    // A "BOOL" box is made with new: its collector must match.
    luaL_getmetatable(L, "BOOL");
    lua_pushstring(L, ".collector");
    lua_pushcfunction(L, bool_collector);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void register_icon_class(lua_State* L)
{
    tolua_cclass(L, "USERICONINF", "USERICONINF", "", usericoninf_collector);
    tolua_beginmodule(L, "USERICONINF");
    tolua_variable(L, "div_x", get_div_x, set_div_x);
    tolua_variable(L, "div_y", get_div_y, set_div_y);
    tolua_variable(L, "size", get_size, set_size);
    tolua_endmodule(L);
}

void register_constants(lua_State* L)
{
    tolua_constant(L, "EFFTEST_H", 1);
    tolua_constant(L, "EFFRSL_NONE", 0);
    tolua_constant(L, "EFFRSL_MENU", 1);
    tolua_constant(L, "EFFRSL_EVENT", 2);
    tolua_constant(L, "EFFRSL_DEBUG", 99);
    tolua_constant(L, "TAG_Map", -1);
    tolua_constant(L, "TAG_Player", -10);
    tolua_constant(L, "TAG_Camera", -20);
}

void register_quiet_nan(lua_State* L)
{
    tolua_variable(L, "QuietNaN", get_quiet_nan, nullptr);
}

void push_const_ref(lua_State* L, const void* memory)
{
    tolua_pushusertype(L, const_cast<void*>(memory), "const");
}

void push_bool_box(lua_State* L, std::int32_t value)
{
    tolua_pushusertype(L, new std::int32_t(value), "BOOL");
    tolua_register_gc(L, lua_gettop(L));
}

void push_icon_info(lua_State* L, const USERICONINF& info)
{
    tolua_pushusertype(L, new USERICONINF(info), "USERICONINF");
    tolua_register_gc(L, lua_gettop(L));
}

} // namespace halvex::script
