// The award checks: whether a defeated unit or a reward hands out a kotodama, youkon or youriki.
#include "base/lua/lua_helpers.h"
#include "base/random.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/bt_text.h"
#include "battle/data/dungeon_run.h"
#include "battle/floor/kotodama.h"
#include "battle/system/system.h"

#include <lua.hpp>

namespace halvex::battle {

namespace {

// The run's generator of the minor enemies' kotodama chance.
constexpr std::size_t kotodama_seed = 7;
// A unit record's per-kind bit (byte 75): its boss is the last of its kind only once the
// whole kind (id / 10) is down.
constexpr std::uint8_t per_kind_bit = 0x01;

std::int32_t kind_of(std::int32_t id)
{
    return id / 10 * 10;
}

} // namespace

std::uint32_t system_t::kotodama_award(std::int32_t kind_id, bool boss)
{
    const std::int32_t k = kind_of(kind_id);
    lua_State* L = lua_state();
    if (!L) return 0;
    double r = -1.0;
    {
        const lua::call_t call(L, "BTL_GetOpenedKotodama", k);
        if (!call.ok() || call.result_count() < 1 || lua_type(L, call.base()) != LUA_TNUMBER) return 0;
        r = lua_tonumber(L, call.base());
    }
    if (!(r >= 0.0 && r <= 1.0)) return 0;
    const std::uint32_t id = make_kotodama_id(std::uint32_t(k), int(r) + 1);
    if (bt_text_get(1, std::int32_t(id)).empty()) return 0;
    if (boss) return award_switches[boss_kotodama_award] ? id : 0;
    if (!award_switches[zako_kotodama_award]) return 0;
    const double p = bt_config_get_real(43, 0.0);
    return xorshift32_chance(data::dungeon_run_record()->edit().seed[kotodama_seed], p) ? id : 0;
}

bool system_t::last_of_kind(const unit::unit_t& unit)
{
    if (!(unit.flags & unit::boss_flag)) return false;
    if (!unit.race || !(unit.race->u8(75) & per_kind_bit)) return true;
    const std::int32_t kind = kind_of(unit.race->key());
    if (lyriki_ids.contains(kind)) return false;
    for (const auto& [id, other] : units)
        if (other && other.get() != &unit && (other->flags & 0xFF) == 0 && other->race &&
            kind_of(other->race->key()) == kind && other->hp() >= 1.0)
            return false;
    lyriki_ids.insert(kind);
    return true;
}

} // namespace halvex::battle
