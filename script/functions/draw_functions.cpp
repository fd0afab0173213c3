#include "script/functions/draw_functions.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/name.h"
#include "base/random.h"
#include "base/registry.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"

#include <algorithm>
#include <cmath>
#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

// Registry values of the scripts sit beside the settings.
constexpr const char* script_registry_key = "main";

std::int32_t draw_nonnegative()
{
    return random_between({0, 2147483647});
}

// r modulo m with the sign of r; m is not 0 and r is not negative.
std::int32_t remainder_of(std::int32_t r, std::int64_t m)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(r) % m);
}

int registry_get(lua_State* L)
{
    check_arguments(L, "_getregistry", {k::text});
    const char* name = arg_text(L, 1);
    lua_pushnumber(L, static_cast<std::int32_t>(registry_read_dword(script_registry_key, name ? name : "")));
    return 1;
}

int registry_set(lua_State* L)
{
    check_arguments(L, "_setregistry", {k::text, k::as_int});
    const char* name = arg_text(L, 1);
    const std::int32_t value = arg_int(L, 2);
    if (!name || !*name || is_protected_registry_name(name)) {
        log_printf("warning: _setregistry: the value %s is not for scripts\r\n", name ? name : "");
        return 0;
    }
    registry_write_dword(static_cast<DWORD>(value), script_registry_key, name);
    return 0;
}

int random_int(lua_State* L)
{
    check_arguments(L, "_random", {k::as_int, k::as_int});
    const std::int32_t a = arg_int(L, 1);
    const std::int32_t b = arg_int(L, 2);
    lua_pushnumber(L, random_from_draw(a, b, draw_nonnegative()));
    return 1;
}

int random_real(lua_State* L)
{
    check_arguments(L, "_frandom", {k::as_float, k::as_float});
    const float a = arg_float(L, 1);
    const float b = arg_float(L, 2);
    float result;
    if (a == b) {
        result = random_float_in_range({0.0f, std::nextafter(1.0f, 0.0f)}) * a;
    } else {
        result = random_float_in_range({std::min(a, b), std::max(a, b)});
    }
    lua_pushnumber(L, result);
    return 1;
}

int lot_clear(lua_State* L)
{
    check_arguments(L, "_clearlot", nullptr, 0);
    lot_table().clear();
    return 0;
}

int lot_set(lua_State* L)
{
    check_arguments(L, "_setlot", {k::as_int, k::as_int});
    lot_table().emplace_back(arg_int(L, 1), arg_int(L, 2));
    return 0;
}

std::int32_t lot_sum(const std::vector<std::pair<std::int32_t, std::int32_t>>& table)
{
    std::uint32_t sum = 0;
    for (const auto& entry : table)
        sum += static_cast<std::uint32_t>(entry.second);
    return static_cast<std::int32_t>(sum);
}

int lot_total(lua_State* L)
{
    check_arguments(L, "_totallot", nullptr, 0);
    lua_pushnumber(L, lot_sum(lot_table()));
    return 1;
}

int lot_get(lua_State* L)
{
    check_arguments(L, "_getlot", nullptr, 0);
    const auto& table = lot_table();
    // No draw for a table that cannot give a value.
    lua_pushnumber(L, table.empty() || lot_sum(table) <= 0 ? -1 : lot_from_draw(table, draw_nonnegative()));
    return 1;
}

int timer_now(lua_State* L)
{
    check_arguments(L, "GetTimer", nullptr, 0);
    lua_pushnumber(L, now_seconds());
    return 1;
}

} // namespace

std::vector<std::pair<std::int32_t, std::int32_t>>& lot_table()
{
    static std::vector<std::pair<std::int32_t, std::int32_t>> table;
    return table;
}

std::int32_t random_from_draw(std::int32_t a, std::int32_t b, std::int32_t r)
{
    if (a == b) return a == 0 ? 0 : remainder_of(r, std::abs(static_cast<std::int64_t>(a)));
    const std::int32_t lo = std::min(a, b);
    const std::int32_t hi = std::max(a, b);
    const std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
    if (span == 0) return lo;
    // Wrap-around in 32 bits: a span beyond the 32-bit range gives values that wrap.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) +
                                     static_cast<std::uint32_t>(static_cast<std::int64_t>(r) % span));
}

std::int32_t lot_from_draw(const std::vector<std::pair<std::int32_t, std::int32_t>>& table, std::int32_t r)
{
    const std::int32_t sum = lot_sum(table);
    if (table.empty() || sum <= 0) return -1;
    const std::int32_t t = remainder_of(r, sum);
    std::int64_t running = 0;
    for (const auto& [value, weight] : table) {
        if (weight == 0) continue;
        running += weight;
        if (t < running) return value;
    }
    return -1;
}

bool is_protected_registry_name(const char* name)
{
    static const char* const names[] = {"ConnectNetwork", "AutoUpdate", "UserAccount"};
    for (const char* p : names)
        if (names::equal(name ? name : "", p)) return true;
    return false;
}

void install_draw_functions()
{
    set_script_function("_getregistry", registry_get);
    set_script_function("_setregistry", registry_set);
    set_script_function("_random", random_int);
    set_script_function("_frandom", random_real);
    set_script_function("_clearlot", lot_clear);
    set_script_function("_setlot", lot_set);
    set_script_function("_totallot", lot_total);
    set_script_function("_getlot", lot_get);
    set_script_function("GetTimer", timer_now);
}

} // namespace halvex::script
