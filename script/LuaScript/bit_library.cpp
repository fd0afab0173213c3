#include "script/LuaScript/bit_library.h"

#include <cmath>
#include <lua.hpp>

namespace halvex::script {

std::uint32_t bit_argument(double value)
{
    // Outside the 64-bit range the truncation has no defined value: take 0.
    if (!(value > -9223372036854775808.0 && value < 18446744073709551616.0)) return 0;
    if (value < 0) return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

namespace {

std::int32_t count_argument(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return value < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<std::int32_t>(value);
}

std::uint32_t arg(lua_State* L, int index)
{
    return bit_argument(lua_tonumber(L, index));
}

bool all_numbers(lua_State* L, int from, int to)
{
    for (int i = from; i <= to; ++i)
        if (lua_type(L, i) != LUA_TNUMBER) return false;
    return true;
}

// Lua errors leave by longjmp: nothing with a destructor may be alive here, so texts are
// built by Lua itself.
int raise(lua_State* L, const char* format, const char* library, const char* name)
{
    lua_settop(L, 0);
    lua_pushfstring(L, format, library, name);
    return lua_error(L);
}

int invalid(lua_State* L, const char* library, const char* name)
{
    return raise(L, "%s.%s: invalid arguments.", library, name);
}

int push_unsigned(lua_State* L, std::uint32_t value)
{
    lua_settop(L, 0);
    lua_pushnumber(L, value);
    return 1;
}

int push_signed(lua_State* L, std::uint32_t value)
{
    lua_settop(L, 0);
    lua_pushinteger(L, static_cast<std::int32_t>(value));
    return 1;
}

int push_bool(lua_State* L, bool value)
{
    lua_settop(L, 0);
    lua_pushboolean(L, value);
    return 1;
}

int bnot(lua_State* L)
{
    if (lua_gettop(L) != 1 || !all_numbers(L, 1, 1)) invalid(L, "bit32", "bnot");
    return push_signed(L, ~arg(L, 1));
}

template <class Op> int fold(lua_State* L, const char* name, Op op)
{
    const int n = lua_gettop(L);
    if (n < 1 || !all_numbers(L, 1, n)) invalid(L, "bit32", name);
    std::uint32_t value = arg(L, 1);
    for (int i = 2; i <= n; ++i)
        value = op(value, arg(L, i));
    return push_unsigned(L, value);
}

int band(lua_State* L)
{
    return fold(L, "band", [](std::uint32_t a, std::uint32_t b) { return a & b; });
}
int bor(lua_State* L)
{
    return fold(L, "bor", [](std::uint32_t a, std::uint32_t b) { return a | b; });
}
int bxor(lua_State* L)
{
    return fold(L, "bxor", [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

int btest(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n < 1 || !all_numbers(L, 1, n)) invalid(L, "bit32", "btest");
    std::uint32_t value = arg(L, 1);
    for (int i = 2; i <= n; ++i)
        value &= arg(L, i);
    return push_bool(L, value != 0);
}

// x and a count, both numbers.
template <class Op> int binary(lua_State* L, const char* name, Op op)
{
    if (lua_gettop(L) != 2 || !all_numbers(L, 1, 2)) invalid(L, "bit32", name);
    return push_unsigned(L, op(arg(L, 1), count_argument(lua_tonumber(L, 2))));
}

std::uint32_t rotate_left(std::uint32_t x, std::int32_t n)
{
    const unsigned s = static_cast<unsigned>(n) & 31u;
    return s ? (x << s) | (x >> (32 - s)) : x;
}

std::uint32_t shift_left(std::uint32_t x, std::int32_t n)
{
    if (n <= -32 || n >= 32) return 0;
    return n < 0 ? x >> -n : x << n;
}

int lrotate(lua_State* L)
{
    return binary(L, "lrotate", rotate_left);
}
int rrotate(lua_State* L)
{
    return binary(L, "rrotate", [](std::uint32_t x, std::int32_t n) { return rotate_left(x, -(n & 31)); });
}
int lshift(lua_State* L)
{
    return binary(L, "lshift", shift_left);
}
int rshift(lua_State* L)
{
    return binary(L, "rshift", [](std::uint32_t x, std::int32_t n) { return n == INT32_MIN ? 0u : shift_left(x, -n); });
}
int arshift(lua_State* L)
{
    return binary(L, "arshift", [](std::uint32_t x, std::int32_t n) -> std::uint32_t {
        if (n <= -32 || n >= 32) return n < 0 ? 0u : ((x & 0x80000000u) ? 0xFFFFFFFFu : 0u);
        if (n < 0) return x << -n;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(x) >> n);
    });
}

std::uint32_t mask(std::uint32_t width)
{
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}

struct field_t {
    std::uint32_t field;
    std::uint32_t width;
};

// `values` numbers, then field and an optional width; raises on bad arguments or when the
// field or field + width lies past bit 31.
field_t field_arguments(lua_State* L, const char* name, int values)
{
    const int n = lua_gettop(L);
    if (n < values + 1 || n > values + 2 || !all_numbers(L, 1, n)) invalid(L, "bit32", name);
    const field_t f{arg(L, values + 1), n == values + 2 ? arg(L, values + 2) : 1u};
    if (f.field > 31) raise(L, "%s.%s: out of range. field >= 32", "bit32", name);
    if (f.field + f.width - 1u > 31u) raise(L, "%s.%s: out of range. (field + width) >= 32", "bit32", name);
    return f;
}

int extract(lua_State* L)
{
    const field_t f = field_arguments(L, "extract", 1);
    return push_signed(L, (arg(L, 1) >> f.field) & mask(f.width));
}

int replace(lua_State* L)
{
    const field_t f = field_arguments(L, "replace", 2);
    const std::uint32_t m = mask(f.width) << f.field;
    return push_signed(L, ((arg(L, 2) << f.field) & m) | (arg(L, 1) & ~m));
}

// flags, then the flag words from `first` (the first of them unchecked); answers their OR.
std::uint32_t flag_words(lua_State* L, const char* name, int minimum, int first)
{
    const int n = lua_gettop(L);
    if (n < minimum || lua_type(L, 1) != LUA_TNUMBER || !all_numbers(L, first + 1, n)) invalid(L, "flag32", name);
    std::uint32_t flags = 0;
    for (int i = first; i <= n; ++i)
        flags |= arg(L, i);
    return flags;
}

int flag_up(lua_State* L)
{
    const std::uint32_t flags = flag_words(L, "up", 2, 2);
    return push_signed(L, arg(L, 1) | flags);
}
int flag_down(lua_State* L)
{
    const std::uint32_t flags = flag_words(L, "down", 2, 2);
    return push_signed(L, arg(L, 1) & ~flags);
}
int flag_set(lua_State* L)
{
    const std::uint32_t flags = flag_words(L, "set", 3, 3);
    const bool on = lua_toboolean(L, 2) != 0;
    return push_signed(L, on ? (arg(L, 1) | flags) : (arg(L, 1) & ~flags));
}
int flag_test(lua_State* L)
{
    const std::uint32_t flags = flag_words(L, "test", 2, 2);
    return push_bool(L, (arg(L, 1) & flags) != 0);
}

const luaL_Reg bit32_functions[] = {
    {"bnot", bnot},       {"band", band},     {"bor", bor},       {"bxor", bxor},       {"lrotate", lrotate},
    {"rrotate", rrotate}, {"lshift", lshift}, {"rshift", rshift}, {"arshift", arshift}, {"extract", extract},
    {"replace", replace}, {"btest", btest},   {nullptr, nullptr},
};
const luaL_Reg flag32_functions[] = {
    {"up", flag_up}, {"down", flag_down}, {"set", flag_set}, {"test", flag_test}, {nullptr, nullptr},
};

} // namespace

void open_bit_libraries(lua_State* L)
{
    luaL_register(L, "bit32", bit32_functions);
    luaL_register(L, "flag32", flag32_functions);
    lua_pop(L, 2);
}

} // namespace halvex::script
