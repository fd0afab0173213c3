#include "script/bindings/tolua_bindings.h"

#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <string>
#include <tolua++.h>
#include <vector>

namespace halvex::script {
namespace {

std::vector<binding_family_t>& families()
{
    static std::vector<binding_family_t> list;
    return list;
}

bool check_one(lua_State* L, int index, arg_kind kind, tolua_Error* error)
{
    switch (kind) {
    case arg_kind::as_int:
    case arg_kind::as_unsigned:
    case arg_kind::as_float:
    case arg_kind::as_double: return tolua_isnumber(L, index, 0, error) != 0;
    case arg_kind::text: return tolua_isstring(L, index, 0, error) != 0;
    case arg_kind::boolean: return tolua_isboolean(L, index, 0, error) != 0;
    }
    return false;
}

} // namespace

void check_arguments(lua_State* L, const char* function, std::initializer_list<arg_kind> kinds)
{
    check_arguments(L, function, kinds.begin(), kinds.size());
}

void check_arguments(lua_State* L, const char* function, const arg_kind* kinds, std::size_t count)
{
    tolua_Error error{};
    int index = 1;
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (!check_one(L, index++, kinds[i], &error)) {
            ok = false;
            break;
        }
    }
    if (ok && tolua_isnoobj(L, index, &error)) return;
    // tolua_error drops the first two characters of the tag ("#f") and names the failing
    // argument's type from the stack at its index, so the tag is built in a plain array
    // (tolua_error leaves by longjmp: nothing with a destructor may be alive here).
    char tag[160];
    std::size_t n = 0;
    const auto append = [&](const char* text) {
        for (; *text && n + 1 < sizeof tag; ++text)
            tag[n++] = *text;
    };
    append("#ferror in function '");
    append(function ? function : "");
    append("'.");
    tag[n] = 0;
    tolua_error(L, tag, &error);
}

std::uint32_t arg_unsigned(lua_State* L, int index)
{
    // Through a 64-bit integer: a C cast of an out-of-range double is undefined.
    const double v = std::trunc(lua_tonumber(L, index));
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
}

std::int32_t arg_int(lua_State* L, int index)
{
    return static_cast<std::int32_t>(arg_unsigned(L, index));
}

float arg_float(lua_State* L, int index)
{
    return static_cast<float>(lua_tonumber(L, index));
}

double arg_double(lua_State* L, int index)
{
    return lua_tonumber(L, index);
}

const char* arg_text(lua_State* L, int index)
{
    return lua_isnil(L, index) ? nullptr : lua_tostring(L, index);
}

const char* arg_text_or_empty(lua_State* L, int index)
{
    const char* text = arg_text(L, index);
    return text ? text : "";
}

bool arg_boolean(lua_State* L, int index)
{
    return lua_toboolean(L, index) != 0;
}

int push_boolean(lua_State* L, bool value)
{
    lua_pushboolean(L, value);
    return 1;
}

int push_number(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return 1;
}

void add_binding_family(binding_family_t family)
{
    if (family && std::find(families().begin(), families().end(), family) == families().end())
        families().push_back(family);
}

void clear_binding_families()
{
    families().clear();
}

void tolua_bindings_open(lua_State* L)
{
    tolua_open(L);
    tolua_module(L, nullptr, 1);
    tolua_beginmodule(L, nullptr);
    for (binding_family_t family : families())
        family(L);
    tolua_endmodule(L);
}

} // namespace halvex::script
