// The award checks: whether a defeated unit or a reward hands out a kotodama, youkon or youriki.
#include "base/lua/lua_helpers.h"
#include "base/random.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/youkon.h"
#include "battle/floor/kotodama.h"
#include "battle/info/tables.h"
#include "battle/system/floor_events.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"

#include <algorithm>
#include <lua.hpp>

namespace halvex::battle {

namespace {

// The run's generators of the three awards.
constexpr std::size_t youkon_seed = 5, youriki_seed = 6, kotodama_seed = 7;
constexpr std::uint8_t no_youriki_bit = 0x04; // of the unit record's flags73
// A mutant (of the player, a valet or an enemy) always counts as a boss for youriki.
constexpr std::int32_t mutant_flags = unit::player_mutant_flag | unit::valet_mutant_flag | unit::enemy_mutant_flag;

std::int32_t kind_of(std::int32_t id)
{
    return id / 10 * 10;
}

// A minor enemy's chance in percent; a boss always has 100 %.
bool award_drawn(float chance, bool boss, std::size_t seed_index)
{
    const double percent = boss ? 100.0 : chance;
    const double p = percent * 0.01;
    // The run's record is stale whether or not a draw is made.
    std::uint32_t& seed = data::dungeon_run_record()->edit().seed[seed_index];
    return p > 0.0 && xorshift32_chance(seed, p); // a NaN chance draws nothing
}

} // namespace

namespace {
class system_awards_t final : public award_hooks_t {
public:
    std::int32_t kotodama_award(system_t& system, std::int32_t boss_id, bool boss) override
    {
        return std::int32_t(system.kotodama_award(boss_id, boss));
    }
    std::int32_t youkon_award(system_t& system, bool boss, bool second_chance) override
    {
        return system.youkon_award(boss, second_chance);
    }
};
system_awards_t system_awards;
} // namespace

void install_award_hooks()
{
    set_award_hooks(&system_awards);
}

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

std::int32_t system_t::youkon_award(bool boss, bool second_chance)
{
    const std::int32_t cap = std::max(bt_config_get_int(179, 999), 0);
    if (data::signed_variable_at(4) >= cap) return 0;
    if (!award_switches[boss ? boss_youkon_award : zako_youkon_award]) return 0;
    const info::floorinf_t* record = reward_reference_floor();
    if (!record) return 0;
    return award_drawn(record->youkon_chance(second_chance), boss, youkon_seed) ? 1 + (boss ? 1 : 0) : 0;
}

std::int32_t system_t::youkon_award_amount(std::int32_t award)
{
    if (award == 0) return 0;
    const info::floorinf_t* record = reward_reference_floor();
    if (!record) return 1;
    return record->youkon_amount(award == 2);
}

std::int32_t system_t::youriki_award(std::int32_t valet_id, const unit::unit_t& unit, bool second_chance)
{
    const info::unitinf_t* info = valet_id ? info_table_find(valet_id) : nullptr;
    if (!info || (info->flags73() & no_youriki_bit)) return 0;
    if (data::valet_youriki_value(valet_id) >= data::youriki_limit()) return 0;
    const bool minor = !(unit.flags & mutant_flags) && !last_of_kind(unit);
    if (!award_switches[minor ? zako_youriki_award : boss_youriki_award]) return 0;
    const info::floorinf_t* record = award_reference_floor();
    if (!record) return 0;
    return award_drawn(record->youriki_chance(second_chance), !minor, youriki_seed) ? (minor ? 1 : 2) : 0;
}

bool system_t::last_of_kind(const unit::unit_t& unit)
{
    if (!(unit.flags & unit::boss_flag)) return false;
    if (!unit.race || !(unit.race->flags75() & info::unitinf_t::per_kind_bit)) return true;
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
