// The award checks: whether a defeated unit or a reward hands out a kotodama, youkon or youriki.
#include "battle/system/floor_awards.h"

#include "base/lua/lua_helpers.h"
#include "base/random.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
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

std::uint32_t floor_awards_t::kotodama_award(std::int32_t kind_id, bool boss)
{
    const std::int32_t k = kind_of(kind_id);
    lua_State* L = battle_.lua_state();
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
    if (boss) return switches[boss_kotodama_award] ? id : 0;
    if (!switches[zako_kotodama_award]) return 0;
    const double p = bt_config_get_real(bt_setting::kotodama_award_chance, 0.0);
    return xorshift32_chance(data::dungeon_run_record()->edit().seed[kotodama_seed], p) ? id : 0;
}

std::int32_t floor_awards_t::youkon_award(bool boss, bool second_chance)
{
    const std::int32_t cap = std::max(bt_config_get_int(bt_setting::youkon_limit, 999), 0);
    if (data::signed_variable_at(4) >= cap) return 0;
    if (!switches[boss ? boss_youkon_award : zako_youkon_award]) return 0;
    const info::floorinf_t* record = battle_.population().reward_reference_floor();
    if (!record) return 0;
    return award_drawn(record->youkon_chance(second_chance), boss, youkon_seed) ? 1 + (boss ? 1 : 0) : 0;
}

std::int32_t floor_awards_t::youkon_award_amount(std::int32_t award)
{
    if (award == 0) return 0;
    const info::floorinf_t* record = battle_.population().reward_reference_floor();
    if (!record) return 1;
    return record->youkon_amount(award == 2);
}

std::int32_t floor_awards_t::youriki_award(std::int32_t valet_id, const unit::unit_t& unit, bool second_chance)
{
    const info::unitinf_t* info = valet_id ? info_table_find(valet_id) : nullptr;
    if (!info || (info->flags73() & info::unitinf_t::no_youriki_bit)) return 0;
    if (data::valet_youriki_value(valet_id) >= data::youriki_limit()) return 0;
    const bool minor = !(unit.flags & mutant_flags) && !last_of_kind(unit);
    if (!switches[minor ? zako_youriki_award : boss_youriki_award]) return 0;
    const info::floorinf_t* record = battle_.population().award_reference_floor();
    if (!record) return 0;
    return award_drawn(record->youriki_chance(second_chance), !minor, youriki_seed) ? (minor ? 1 : 2) : 0;
}

bool floor_awards_t::last_of_kind(const unit::unit_t& unit)
{
    if (!(unit.flags & unit::boss_flag)) return false;
    if (!unit.race || !(unit.race->flags75() & info::unitinf_t::per_kind_bit)) return true;
    const std::int32_t kind = kind_of(unit.race->key());
    if (lyriki_ids.contains(kind)) return false;
    for (const auto& [id, other] : battle_.units)
        if (other && other.get() != &unit && (other->flags & 0xFF) == 0 && other->race &&
            kind_of(other->race->key()) == kind && other->hp() >= 1.0)
            return false;
    lyriki_ids.insert(kind);
    return true;
}

bool floor_awards_t::any_marked_enemy_alive()
{
    while (!marked_enemies.empty()) {
        const auto u = marked_enemies.back().lock();
        if (u && u->hp() >= 1.0) return true;
        marked_enemies.pop_back();
    }
    return false;
}

std::int32_t floor_awards_t::tp_amount(double base, bool marked) const
{
    double v = base;
    if (marked) v *= bt_config_get_real(bt_setting::marked_tp_factor, 1.0);
    if (battle_.turn_limit().miasma[3] >= 0)
        v *= bt_config_get_real(
            bt_setting::miasma_tp_factors + bt_setting::turn_limit_stride * battle_.turn_limit().miasma[3], 1.0);
    // The TP factor of the difficulty record.
    const double factor = battle_.difficulty ? battle_.difficulty->tp_factor() : 1.0;
    return static_cast<std::int32_t>(factor * v + 0.5);
}

std::int32_t floor_awards_t::tp_for_event(std::int32_t kind)
{
    const bool marked = kind == 0x31 || kind == 0x32 ? false : any_marked_enemy_alive();
    return tp_amount(bt_config_get_int(kind, 1), marked);
}

std::int32_t floor_awards_t::tp_for_change()
{
    return tp_amount(1, any_marked_enemy_alive());
}

} // namespace halvex::battle
