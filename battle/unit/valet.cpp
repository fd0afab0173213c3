// Valets: the party entry holds their HP and conditions, the valet level records their level.
#include "battle/unit/valet.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/unit/player_shared.h"
#include "battle/unit/world.h"

#include <algorithm>
#include <cfloat>

namespace halvex::battle::unit {

std::uint32_t valet_change_counter = 0;

namespace {
constexpr std::int32_t mutant_condition = 0x24000012;

data::unit_status_t* party_entry(std::int32_t id)
{
    auto& units = data::party_record()->ensure_decoded().units;
    const auto it = units.find(id);
    return it == units.end() ? nullptr : &it->second;
}
} // namespace

valet_unit_t::valet_unit_t(const valet_spawn_args_t& args)
    : npc_unit_t(args), valet_id(race_view_t::id(args.info)), member_value(args.member_value),
      chain_key(args.chain_key), out(args.out), kind_flag(args.info ? args.info->valet_info_flag() != 0 : 0)
{
    kinds_ |= kind;
    ++valet_change_counter;
    data::party_value_t& party = data::party_record()->edit();
    const bool existed = party.units.contains(valet_id);
    data::unit_status_t& entry = party.units[valet_id];
    double hp = 0.0;
    if (existed) {
        // A valet that comes back without HP comes back with 1.
        hp = std::max(1.0, std::max(0.0, entry.ensure_decoded().hp));
    } else {
        entry.reset();
        if (data::valet_record_t* record = data::find_valet_record(valet_id)) data::valet_record_clamp_exp(*record, 0);
        hp = DBL_MAX; // full: the first use reads the maximum
    }
    data::unit_status_value_t& status = entry.edit();
    status.hp = hp;
    status.state = member_value;
    data::valet_set_member(valet_id, true);
    pending = 1;
    if (holds_condition(mutant_condition)) {
        flags |= valet_mutant_flag;
        if (current_race != race) {
            take_race(race);
            reset_caches();
        }
    } else {
        flags &= ~valet_mutant_flag;
    }
    init_hiding();
}

valet_unit_t::~valet_unit_t()
{
    settle();
}

void valet_unit_t::attach_holders()
{
    settle();
    clear_conditions();
    object_t::attach_holders();
}

const data::level_record_t& valet_unit_t::record() const
{
    static const data::level_record_t fallback;
    const data::valet_record_t* record = data::valet_level_record_of(valet_id);
    return record ? record->level : fallback;
}

int valet_unit_t::level() const
{
    return record().level;
}

int valet_unit_t::best_level() const
{
    return record().best_level;
}

int valet_unit_t::level_cap() const
{
    return data::valet_level_cap();
}

data::level_change_t valet_unit_t::set_level(int n)
{
    data::valet_record_t* record = data::find_valet_record(valet_id);
    if (!record) return {};
    const data::level_change_t change = data::valet_record_set_level(*record, n, n < record->level.level);
    if (change.kind == 2) reset_caches();
    return change;
}

data::level_change_t valet_unit_t::add_exp(int n)
{
    if (n == 0) return {};
    data::valet_record_t* record = data::find_valet_record(valet_id);
    if (!record) return {};
    const data::level_change_t change = data::valet_record_add_exp(*record, n);
    if (change.kind == 2) reset_caches();
    if (n > 0) data::valet_record_raise(*record);
    return change;
}

void valet_unit_t::clamp_exp(int mode)
{
    if (data::valet_record_t* record = data::find_valet_record(valet_id)) data::valet_record_clamp_exp(*record, mode);
}

double valet_unit_t::hp() const
{
    if (out_now) return 0.0;
    data::unit_status_t* entry = party_entry(valet_id);
    return entry ? std::max(0.0, entry->ensure_decoded().hp) : 0.0;
}

bool valet_unit_t::set_hp(double value, bool, double)
{
    return store_hp(value);
}

bool valet_unit_t::set_hp_limited(double value, bool)
{
    return store_hp(value);
}

bool valet_unit_t::store_hp(double value)
{
    const bool alive_before = hp() >= 1.0;
    // 0 would read as "never stored"; the smallest normal double is still without HP.
    double stored = value == 0.0 ? DBL_MIN : value;
    if (keeps_alive(world) && std::max(stored, 0.0) < 1.0) stored = 1.0;
    data::party_record()->edit().units[valet_id].edit().hp = stored;
    if (alive_before != (hp() >= 1.0)) ++valet_change_counter;
    return false;
}

void valet_unit_t::settle()
{
    if (pending) {
        pending = 0;
        out_now = hp() < 1.0;
    }
    remove_condition(mutant_condition);
    if (hp() < 1.0 && valet_id != 0) data::valet_set_member(valet_id, false);
    if (valet_id != 0 && data::unit_stored_hp(valet_id) < 1.0) data::set_unit_stored_hp(valet_id, DBL_MAX);
}

sight_t valet_unit_t::sight() const
{
    if (has_passive(29)) return {0, true};
    if (sight_cache_ == 0) sight_cache_ = bt_config_get_int(bt_setting::npc_sight, 2);
    return {sight_cache_, false};
}

bool valet_unit_t::set_race(const info::unitinf_t* record, bool on)
{
    bool changed = false;
    if (bool(flags & valet_mutant_flag) != on) {
        flags = on ? flags | valet_mutant_flag : flags & ~valet_mutant_flag;
        reset_caches();
        changed = true;
    }
    if (record != current_race) {
        take_race(record);
        reset_caches();
        changed = true;
    }
    return changed;
}

const data::passive_set_t* valet_unit_t::passive_sources() const
{
    if (sources_) return sources_.get();
    // Nested asks as for an enemy: the third, from a bogey's attack skill, finds none yet.
    if (sources_depth_ >= 2) return nullptr;
    data::skill_ids_t ids;
    {
        const nesting_t nested{sources_depth_};
        for (const skill_entry_t& e : skill_list().entries)
            ids.push_back(e.skill_id);
    }
    if (sources_) return sources_.get();
    if (!current_race) {
        sources_ = std::make_shared<data::passive_set_t>();
        return sources_.get();
    }
    const bool boosted = flags & (enemy_mutant_flag | player_mutant_flag | valet_mutant_flag);
    data::valet_passives(sources_, *current_race, ids, boosted);
    return sources_.get();
}

data::conditions_t& valet_unit_t::conditions_mut()
{
    return data::party_record()->edit().units[valet_id].edit().conditions;
}

const data::conditions_t& valet_unit_t::conditions() const
{
    static const data::conditions_t none;
    data::unit_status_t* entry = party_entry(valet_id);
    return entry ? entry->ensure_decoded().conditions : none;
}

void valet_unit_t::reset_caches()
{
    sources_.reset();
    sight_cache_ = 0;
    unit_t::reset_caches();
}

int valet_unit_t::recorded_best_level() const
{
    return record().best_level;
}

std::int32_t valet_unit_t::valet_table_value() const
{
    const std::int32_t id = race_view_t::id(race);
    if (id == 0) return 0;
    const auto& table = data::game_records().ryriki.ensure_decoded();
    const auto it = table.find(id);
    return it == table.end() ? 0 : it->second;
}

std::shared_ptr<unit_t> valet_unit_t::leader(bool player_alive_only, bool member_alive_only, bool use_override) const
{
    if (!world) return nullptr;
    return world->previous_in_chain(*this, player_alive_only, member_alive_only, use_override);
}

std::shared_ptr<unit_t> valet_unit_t::follower(bool alive_only) const
{
    return world ? world->next_in_chain(*this, alive_only) : nullptr;
}

unit_chain_t valet_unit_t::chain() const
{
    return world ? world->connected_chain(*this) : unit_chain_t{};
}

} // namespace halvex::battle::unit
