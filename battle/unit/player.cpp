// The player unit: every lasting value lives in the party record and the player's level record.
#include "battle/unit/player.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/data/passives_stats.h"
#include "battle/info/record_lookups.h"
#include "battle/unit/player_shared.h"
#include "battle/unit/world.h"

#include <algorithm>

namespace halvex::battle::unit {

namespace {
data::party_value_t& party()
{
    return data::party_record()->ensure_decoded();
}
data::party_value_t& party_edit()
{
    return data::party_record()->edit();
}
const data::level_record_t& player_level()
{
    return data::game_records().pc.ensure_decoded();
}
// A stored value below `limit` reads as at most that limit and at least 0.
std::int32_t limited(std::int32_t v, std::int32_t limit)
{
    return v > limit ? limit : std::max(v, 0);
}
} // namespace

// Shared bodies of the player and the bogey.

double session_max_hp_bonus()
{
    return data::dungeon_run_record_exists() ? data::dungeon_run_record()->ensure_decoded().vitality_bonus : 0.0;
}

std::int32_t session_tp_bonus()
{
    return data::dungeon_run_record_exists() ? data::dungeon_run_record()->ensure_decoded().second_vitality_bonus : 0;
}

bool keeps_alive(const world_t* world)
{
    return world && world->keeps_alive();
}

std::int32_t party_attack_value(const unit_t& unit)
{
    const data::inventory_t& bag = data::game_records().items.ensure_decoded();
    const std::size_t at = bag.find_equipped(race_view_t::id(unit.current_race), 0);
    if (at < bag.items.size() && bag.items[at].info) return bag.items[at].info->race_value();
    return unit.race_value();
}

std::int32_t special_attack_id(const unit_t& unit, std::int32_t& cache)
{
    if (cache != 0) return cache;
    cache = no_special_attack;
    if (!unit.has_passive(58)) return cache;
    const auto ids = data::game_records().items.ensure_decoded().equipped_ids(race_view_t::id(unit.current_race));
    const auto holds = [](std::int32_t condition, std::int32_t id) {
        return condition == 0 || (condition > 0 ? id == condition : id != -condition);
    };
    for (const auto& [r, count] : unit.collect_passives(58)) {
        if (holds(r->arg(0), ids[0]) && holds(r->arg(1), ids[1]) && holds(r->arg(2), ids[2])) {
            cache = r->arg(3);
            break;
        }
    }
    return cache;
}

normal_attack_t party_normal_attack(const unit_t& unit, std::int32_t& cache, std::int32_t& out_value)
{
    const std::int32_t id = special_attack_id(unit, cache);
    if (id == no_special_attack) return unit.unit_t::normal_attack(out_value);
    out_value = 0x220000F0;
    normal_attack_t result;
    result.from_skill = false;
    result.attack_id = id;
    result.passives_86 = unit.collect_passives(86);
    result.is_basic = false;
    return result;
}

bool party_has_special_attack(const unit_t& unit, std::int32_t& cache)
{
    if (cache != 0) return cache != no_special_attack;
    std::int32_t dropped = 0;
    return !party_normal_attack(unit, cache, dropped).is_basic;
}

sight_t sight_range(const unit_t& unit)
{
    const std::int32_t floor_sight = unit.world ? unit.world->floor_sight() : 0;
    std::int32_t store = floor_sight >= 3 ? floor_sight : 2;
    unit.has_passive_if(65, [&](const info::passiveinf_t& r) {
        store = std::max(store, r.arg(0));
        return false;
    });
    return {store, false};
}

unit_stats_t party_equipment_bonus(const unit_t& unit, player_caches_t& caches, const unit_stats_t& base)
{
    const std::uint32_t counter = data::inventory_change_count();
    if (caches.equipment && caches.equipment->counter == counter && caches.equipment->base == base)
        return caches.equipment->bonus;
    auto cache = std::make_unique<equipment_bonus_cache_t>();
    cache->counter = counter;
    cache->base = base;
    cache->bonus = data::equipment_stat_bonus(race_view_t::id(unit.current_race), base,
                                              data::game_records().items.ensure_decoded(), nullptr, false);
    caches.equipment = std::move(cache);
    return caches.equipment->bonus;
}

void add_stats(unit_stats_t& totals, const unit_stats_t& more)
{
    for (std::size_t i = 0; i < totals.size(); ++i)
        totals[i] += more[i];
}

// The player.

bool player_unit_t::dash_flag()
{
    if (!pc) pc = std::make_shared<logic::pc_t>();
    if (pc->input_flag && !has_passive(27)) pc->input_flag = false;
    return pc->input_flag;
}

player_unit_t::player_unit_t(const spawn_args_t& args) : unit_t(args) {}

int player_unit_t::level() const
{
    return player_level().level;
}

int player_unit_t::best_level() const
{
    return player_level().best_level;
}

int player_unit_t::level_cap() const
{
    return data::max_level(0);
}

data::level_change_t player_unit_t::add_exp(int n)
{
    if (n == 0) return {};
    data::level_record_t& record = data::game_records().pc.edit();
    const data::level_change_t change = record.set_exp(record.experience + n, data::max_level(0));
    if (change.kind == 2) {
        caches_.equipment.reset();
        data::invalidate_inventory();
        unit_t::reset_caches();
    }
    return change;
}

void player_unit_t::clamp_exp(int mode)
{
    data::game_records().pc.edit().clamp_exp(mode);
}

std::int32_t player_unit_t::attack_value() const
{
    return party_attack_value(*this);
}

double player_unit_t::hp() const
{
    return party().hp;
}

bool player_unit_t::set_hp(double value, bool, double)
{
    party_edit().hp = value < 1.0 && keeps_alive(world) ? 1.0 : value;
    return false;
}

normal_attack_t player_unit_t::normal_attack(std::int32_t& out_value) const
{
    return party_normal_attack(*this, party().sight_cache[2], out_value);
}

bool player_unit_t::has_special_attack() const
{
    return party_has_special_attack(*this, party().sight_cache[2]);
}

sight_t player_unit_t::sight() const
{
    if (has_passive(29)) return {0, true};
    std::int32_t& cache = party().sight_cache[0];
    if (cache != 0) return {cache, false};
    data::party_record()->mark_stale();
    const sight_t range = sight_range(*this);
    party().sight_cache[0] = range.range;
    return range;
}

unit_stats_t player_unit_t::passive_bonus(const unit_stats_t& base) const
{
    unit_stats_t out = unit_passive_bonus(base);
    out[0] += session_max_hp_bonus();
    return out;
}

unit_stats_t player_unit_t::equipment_bonus_for(const unit_stats_t& base) const
{
    return party_equipment_bonus(*this, caches_, base);
}

void player_unit_t::add_equipment_bonus(unit_stats_t& totals, const unit_stats_t& base) const
{
    add_stats(totals, equipment_bonus_for(base));
}

bool player_unit_t::set_race(const info::unitinf_t* record, bool on)
{
    bool changed = false;
    if (bool(flags & player_mutant_flag) != on) {
        flags = on ? flags | player_mutant_flag : flags & ~player_mutant_flag;
        caches_.equipment.reset();
        data::invalidate_inventory();
        unit_t::reset_caches();
        changed = true;
    }
    if (record != current_race) {
        take_race(record);
        reset_caches();
        changed = true;
    }
    return changed;
}

const data::passive_set_t* player_unit_t::passive_sources() const
{
    return data::equipment_passive_cache().get();
}

data::conditions_t& player_unit_t::conditions_mut()
{
    return party_edit().conditions;
}

const data::conditions_t& player_unit_t::conditions() const
{
    return party().conditions;
}

void player_unit_t::passive_32_ids(std::vector<std::int32_t>& out) const
{
    unit_t::passive_32_ids(out);
    if (world && world->accelerated_hunger()) out.push_back(0x2400001E);
}

void player_unit_t::reset_caches()
{
    caches_.equipment.reset();
    data::invalidate_inventory();
    unit_t::reset_caches();
}

std::int32_t player_unit_t::get_max_mp() const
{
    return data::signed_variables().size() < 15 ? 0 : data::signed_variable_at(14);
}

std::int32_t player_unit_t::get_mp() const
{
    return limited(party().mp, get_max_mp());
}

void player_unit_t::set_mp(std::int32_t v)
{
    party_edit().mp = v;
}

std::int32_t player_unit_t::clamp_to_mp(std::int32_t a) const
{
    return a < party().mp ? a : std::max(party().mp, 0);
}

std::int32_t player_tp_cap()
{
    const std::int32_t c4 = bt_config_get_int(bt_setting::tp_cap_ceiling, 1);
    const std::int32_t c3 = bt_config_get_int(bt_setting::tp_cap, 1) + session_tp_bonus();
    return c4 <= c3 ? c4 : std::max(c3, 0);
}

void set_party_tp(std::int32_t v)
{
    data::party_record()->edit().tp = v;
}

std::int32_t player_unit_t::tp_cap() const
{
    return player_tp_cap();
}

std::int32_t player_unit_t::get_tp() const
{
    return limited(party().tp, tp_cap());
}

void player_unit_t::set_tp(std::int32_t v)
{
    set_party_tp(v);
}

std::int32_t player_unit_t::clamp_to_tp(std::int32_t a) const
{
    return a < party().tp ? a : std::max(party().tp, 0);
}

float player_unit_t::gauge_max() const
{
    // The unlocked skills up to level 99 do not change during a run.
    static const float largest = [] {
        const info::deviltry_skill_list_t list = info::deviltry_skills_up_to(99);
        float best = 0.0f;
        for (const auto& [group, step] : list.steps)
            best = std::max(best, step);
        return best;
    }();
    return largest;
}

void player_unit_t::set_gauge(float v)
{
    party_edit().gauge = v;
}

float player_unit_t::clamp_to_gauge(float a) const
{
    return a < party().gauge ? a : std::max(party().gauge, 0.0f);
}

std::int32_t player_unit_t::raw_mp() const
{
    return party().mp;
}

std::int32_t player_unit_t::raw_tp() const
{
    return party().tp;
}

float player_unit_t::raw_gauge() const
{
    return party().gauge;
}

player_unit_t::gauges_t player_unit_t::initial_gauges() const
{
    return {max_hp(), get_max_mp(), tp_cap(), gauge_max()};
}

std::int32_t player_unit_t::marker_mask() const
{
    std::int32_t& cache = party().sight_cache[1];
    if (cache != -1) return cache;
    data::party_record()->mark_stale();
    std::int32_t mask = 0;
    for (const auto& [r, count] : collect_passives(16))
        mask |= r->arg(0);
    party().sight_cache[1] = mask;
    return mask;
}

std::shared_ptr<unit_t> player_unit_t::follower(bool alive_only) const
{
    return world ? world->first_in_chain(alive_only) : nullptr;
}

unit_chain_t player_unit_t::chain() const
{
    return world ? world->connected_chain(*this) : unit_chain_t{};
}

void player_unit_t::console_set_level(int n)
{
    const data::level_change_t change = data::game_records().pc.edit().set_level(n, data::max_level(0), 0);
    if (change.kind == 2) {
        caches_.equipment.reset();
        data::invalidate_inventory();
        unit_t::reset_caches();
    }
}

void player_unit_t::console_set_hp(double v)
{
    set_hp(v, false, 0.0);
}

} // namespace halvex::battle::unit
