#include "battle/data/inventory_limits.h"

#include "base/lua/lua_helpers.h"
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "script/LuaScript/lua_script_host.h"

#include <algorithm>
#include <lua.hpp>
#include <memory>

namespace halvex::data {
namespace {
storage_settings_t settings;
bool reask = true;
std::uint32_t change_count = 1;

// Script numbers outside the i32 range are clamped (the plain cast has no defined result).
std::int32_t to_i32(double v)
{
    if (!(v > -2147483649.0)) return INT32_MIN;
    if (!(v < 2147483648.0)) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}
} // namespace

const storage_settings_t& inventory_limits()
{
    LuaScriptHost* host = script_host();
    if (reask && host && host->state()) {
        reask = false;
        lua_State* L = host->state();
        const lua::call_t call(L, "DAT_GetStorageSettings");
        const int first = call.base();
        if (call.ok() && call.result_count() >= 3 && lua_type(L, first) == LUA_TNUMBER &&
            lua_type(L, first + 1) == LUA_TNUMBER && lua_type(L, first + 2) == LUA_TNUMBER) {
            settings.base = to_i32(lua_tonumber(L, first));
            settings.maximum = to_i32(lua_tonumber(L, first + 1));
            settings.step = to_i32(lua_tonumber(L, first + 2));
            settings.valid = true;
        }
    }
    return settings;
}

storage_limit_t storage_limit_for_flags(std::uint32_t flags)
{
    const storage_settings_t& s = inventory_limits();
    if (!s.valid) return {};
    std::int64_t limit = s.base;
    std::uint32_t used = 0;
    for (int bit = 12; bit <= 30; ++bit)
        if (flags >> bit & 1u) {
            limit += s.step;
            used |= 1u << bit;
        }
    const std::int64_t capped = std::min<std::int64_t>(std::max(s.maximum, 0), std::max<std::int64_t>(limit, 0));
    inventory_t& storage = game_records().strage.edit();
    if (std::uint32_t(capped) > std::uint32_t(storage.limit)) storage.limit = static_cast<std::int32_t>(capped);
    return {used, true};
}

void set_storage_settings(const storage_settings_t& s)
{
    settings = s;
    reask = false;
}

void reask_storage_settings()
{
    reask = true;
}

void invalidate_inventory()
{
    if (++change_count == 0) change_count = 1;
    release_passive_caches();
    reset_party_sight_cache();
}

std::uint32_t inventory_change_count()
{
    return change_count;
}

} // namespace halvex::data
