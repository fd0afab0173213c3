// Units the AI moves: the shared npc part, enemies and the bogey.
#include "battle/unit/npc.h"

#include "base/clock.h"
#include "base/log.h"
#include "base/seams.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/passives_stats.h"
#include "battle/data/stored_forms.h"
#include "battle/info/tables.h"
#include "battle/unit/logic.h"
#include "battle/unit/neighbours.h"
#include "battle/unit/player_shared.h"
#include "battle/unit/world.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>
#include <cfloat>
#include <climits>

namespace halvex::battle::unit {

namespace {

seams::slot_t<view_decider_t> installed_view_decider;

class no_marker_refresh_t final : public marker_refresh_t {
public:
    void refresh(unit_t&) override {}
} no_marker_refresh;
seams::slot_t<marker_refresh_t> installed_marker_refresh(no_marker_refresh);

class no_condition_giver_t final : public condition_giver_t {
public:
    bool give(unit_t&, unit_t&, const info::conditioninf_t&, std::int32_t, std::int32_t, std::int32_t) override
    {
        return false;
    }
} no_condition_giver;
seams::slot_t<condition_giver_t> installed_condition_giver(no_condition_giver);

class no_entry_orders_t final : public entry_orders_t {
public:
    std::function<void()> make(unit_t&, const std::vector<std::int32_t>&) override { return {}; }
} no_entry_orders;
seams::slot_t<entry_orders_t> installed_entry_orders(no_entry_orders);

} // namespace

void set_view_decider(view_decider_t* decider)
{
    installed_view_decider.install("set_view_decider", decider);
}

view_decider_t* view_decider()
{
    return installed_view_decider.get();
}

void set_marker_refresh(marker_refresh_t* refresh)
{
    installed_marker_refresh.install("set_marker_refresh", refresh);
}

marker_refresh_t& marker_refresh()
{
    return *installed_marker_refresh;
}

void set_condition_giver(condition_giver_t* giver)
{
    installed_condition_giver.install("set_condition_giver", giver);
}

condition_giver_t& condition_giver()
{
    return *installed_condition_giver;
}

void set_entry_orders(entry_orders_t* maker)
{
    installed_entry_orders.install("set_entry_orders", maker);
}

entry_orders_t& entry_orders()
{
    return *installed_entry_orders;
}

// Complete-resist records.

namespace {
bool resist_kind(std::int32_t id)
{
    return (id >= 110 && id <= 199) || (id >= 310 && id <= 399);
}
std::int32_t resist_family_of(std::int32_t id)
{
    return (id % 100) / 10;
}
std::map<std::int32_t, std::weak_ptr<complete_resist_passives_t>>& resist_records()
{
    static std::map<std::int32_t, std::weak_ptr<complete_resist_passives_t>> records;
    return records;
}
} // namespace

const complete_resist_passives_t::sets_t* complete_resist_passives_t::get(std::int32_t kind_id)
{
    if (!resist_kind(kind_id) || resist_family_of(kind_id) != family) return nullptr;
    slot_t& slot = slots_[std::size_t((kind_id <= 199 ? 10 : 0) + kind_id % 10)];
    if (!slot.filled) {
        slot.filled = true;
        auto sets = std::make_unique<sets_t>();
        bool any = false;
        const auto [first, last] = passive_records_of(kind_id);
        for (auto r = first; r != last; ++r) {
            auto* lists = r->kind() == 3 ? &sets->resist3 : r->kind() == 5 ? &sets->resist5 : nullptr;
            if (!lists) continue;
            for (std::size_t side = 0; side < 3; ++side)
                if (r->real(int(side)) >= 1.0f) {
                    (*lists)[side].insert(r->target());
                    any = true;
                }
        }
        if (any) slot.sets = std::move(sets);
    }
    return slot.sets.get();
}

complete_resist_passives_t* npc_unit_t::resist_passives()
{
    const std::int32_t id = race_view_t::id(current_race);
    if (!resist_kind(id)) return nullptr;
    const std::int32_t family = resist_family_of(id);
    if (resist_record_ && resist_family_ == family) return resist_record_.get();
    auto& weak = resist_records()[family];
    auto record = weak.lock();
    if (!record) {
        record = std::make_shared<complete_resist_passives_t>(family);
        weak = record;
    }
    resist_record_ = std::move(record);
    resist_family_ = family;
    return resist_record_.get();
}

// Hiding.

std::vector<std::weak_ptr<unit_t>>& hider_list()
{
    static std::vector<std::weak_ptr<unit_t>> list;
    return list;
}

void npc_unit_t::init_hiding()
{
    can_hide = has_passive(91);
    hider_state = can_hide ? -1 : 1;
}

void npc_unit_t::register_hider()
{
    if (hider_state >= 0) return;
    hider_state = 1;
    hider_list().push_back(self());
}

bool npc_unit_t::is_hidden() const
{
    return can_hide && ai && ai->hidden;
}

logic::log_t* npc_unit_t::logic()
{
    return &logic_ai();
}

std::vector<stratum::grid_point_t> npc_unit_t::planned_path()
{
    std::vector<stratum::grid_point_t> path;
    for (const std::int32_t cell : logic_ai().cell_list)
        path.push_back(stratum::cell_point(static_cast<std::uint32_t>(cell)));
    return path;
}

logic::ai_t& npc_unit_t::logic_ai()
{
    if (ai) return *ai;
    std::int32_t mark_a = 0, mark_b = 0;
    if (flags & valet_flag) {
        // One less than the placement serials: a valet starts out able to warp to both.
        const data::battle_state_record_t& state = *data::battle_state_record();
        mark_a = state.player_serial - 1;
        mark_b = state.kind_serial - 1;
    }
    ai = std::make_shared<logic::ai_t>(std::uint64_t(seeds[0]) | (std::uint64_t(seeds[1]) << 32), mark_a, mark_b);
    return *ai;
}

// The enemy's status blob.

void enemy_status_codec::reset(enemy_status_value_t& v)
{
    v = enemy_status_value_t{};
}

void enemy_status_codec::write(hvdl_writer_t::scope_t& root, const enemy_status_value_t& v)
{
    {
        auto conditions = root.open_array();
        data::write_conditions(conditions, v.conditions);
    }
    root.put_int(v.level).put_int(v.best).put_real(v.hp).put_int(0).put_int(v.race_override);
    if (v.carried.empty()) {
        root.write_null();
    } else if (v.carried.size() == 1) {
        data::write_item(root, v.carried.front());
    } else {
        auto list = root.open_array();
        list.put_string("");
        for (const data::item_t& item : v.carried)
            data::write_item(list, item);
    }
    root.put_int(v.spawn_level);
    if (v.has_money)
        root.put_int(v.money);
    else
        root.write_null();
}

void enemy_status_codec::read(const hvdl_node_t& root, enemy_status_value_t& v)
{
    const hvdl_node_t conditions = root[0];
    if (conditions.is_array()) data::read_conditions(conditions[0], conditions[1], conditions[2], v.conditions);
    v.level = hvdl_node_to_int_or(root[1], v.level);
    v.best = hvdl_node_to_int_or(root[2], v.best);
    v.hp = hvdl_read_real(root[3], v.hp);
    const std::int32_t lone_item = hvdl_node_to_int_or(root[4], 0);
    v.race_override = hvdl_node_to_int_or(root[5], v.race_override);
    const hvdl_node_t items = root[6];
    if (items.is_array()) {
        if (items.size() > 0 && items[0].is_scalar() && items[0].type() == hvdl::type_string) {
            for (std::size_t i = 1; i < items.size(); ++i)
                if (items[i].is_array()) v.carried.push_back(data::read_item(items[i]));
        } else {
            v.carried.push_back(data::read_item(items));
        }
    } else if (root.size() < 7 && lone_item != 0) {
        data::item_t item;
        item.id = lone_item;
        item.info = info_table_find(lone_item);
        item.count = 1;
        v.carried.push_back(item);
    }
    v.spawn_level = hvdl_node_to_int_or(root[7], v.level);
    if (const auto money = hvdl_read_i32(root[8])) {
        v.money = *money;
        v.has_money = true;
    }
    data::level_record_t record{v.level, v.best, v.exp};
    record.clamp_exp(0);
    v.exp = record.experience;
    v.best = record.best_level;
}

// Enemies.

enemy_unit_t::enemy_unit_t(const enemy_spawn_args_t& args) : npc_unit_t(args)
{
    kinds_ |= kind;
    if (args.fresh) {
        scramble_seeds();
        status_.reset();
        data::level_record_t record;
        record.set_level(args.level, 32767, 0);
        enemy_status_value_t& st = status_.edit();
        st.level = record.level;
        st.best = record.best_level;
        st.exp = record.experience;
        st.spawn_level = args.level;
        // The computed maximum: the enemy's own max_hp would read the "full" HP it starts with.
        st.hp = unit_t::max_hp();
        roll_drop();
    } else {
        if (!args.saved_status.empty() && !hvdl_deserialize(args.saved_status).root.is_array())
            log_printf("unit %08x: the saved enemy status cannot be read; the enemy starts from its defaults\n",
                       std::uint32_t(id));
        status_.load_stored(args.saved_status);
        const enemy_status_value_t& st = status();
        if (st.race_override != 0)
            if (const info::unitinf_t* record = info_table_find(st.race_override)) set_race(record, false);
    }
    init_hiding();
}

void enemy_unit_t::roll_drop()
{
    if (flags & (boss_flag | enemy_mutant_flag | player_mutant_flag | valet_mutant_flag)) return;
    if ((race_view_t::behaviour(race) & race_view_t::no_drop_bit) || is_inert() || !world) return;
    // The item generator is saved with the battle, so a restored battle rolls alike.
    xorshift64_t& generator = world->drop_random();
    if (!chance64(generator, bt_config_get_real(bt_setting::drop_chance, 0.0))) return;
    const std::int32_t id = data::pick_weighted_config_value(generator, false);
    const info::unitinf_t* info = info_table_find(id);
    if (!info) return;
    data::item_t item;
    item.id = id;
    item.info = info;
    if (info->type() >= 7 && info->type() <= 9)
        item.flags = data::item_t::equipment;
    else
        item.count = 1;
    edit_status().carried.push_front(item);
}

const enemy_status_value_t& enemy_unit_t::status() const
{
    return status_.ensure_decoded();
}

enemy_status_value_t& enemy_unit_t::edit_status()
{
    return status_.edit();
}

const std::vector<std::uint8_t>& enemy_unit_t::encoded_status()
{
    return status_.ensure_encoded();
}

int enemy_unit_t::level() const
{
    return status().level;
}

int enemy_unit_t::best_level() const
{
    return status().best;
}

template <class Change> data::level_change_t enemy_unit_t::change_level(Change&& change)
{
    enemy_status_value_t& st = edit_status();
    data::level_record_t record{st.level, st.best, st.exp};
    const data::level_change_t result = change(record);
    st.spawn_level += record.level - st.level;
    st.level = record.level;
    st.best = record.best_level;
    st.exp = record.experience;
    if (result.kind == 2) reset_caches();
    return result;
}

data::level_change_t enemy_unit_t::set_level(int n)
{
    if (n == level()) return {};
    return change_level([&](data::level_record_t& r) { return r.set_level(n, 32767, n < r.level); });
}

data::level_change_t enemy_unit_t::add_exp(int n)
{
    if (n == 0) return {};
    return change_level([&](data::level_record_t& r) { return r.set_exp(r.experience + n, 32767); });
}

double enemy_unit_t::hp() const
{
    return status().hp;
}

double enemy_unit_t::max_hp() const
{
    if (is_inert()) return race_view_t::fixed_hp(current_race) ? 1.0 : unit_t::max_hp();
    const double computed = unit_t::max_hp();
    const double held = status().hp;
    // A stored "full" HP is no HP above the maximum.
    return held == DBL_MAX ? computed : std::max(computed, held);
}

double enemy_unit_t::base_max_hp() const
{
    return race_view_t::fixed_hp(current_race) ? 1.0 : unit_t::max_hp();
}

bool enemy_unit_t::set_hp(double value, bool limited, double cap)
{
    if (value >= 99999.0) value = cap;
    enemy_status_value_t& st = edit_status();
    unit_changes().note(this);
    if (limited && value > st.hp && !race_view_t::fixed_hp(current_race)) {
        st.hp = std::min(value, cap);
        return false;
    }
    st.hp = value;
    return value > cap;
}

bool enemy_unit_t::set_hp_limited(double value, bool limited)
{
    return set_hp(value, limited, max_hp());
}

bool enemy_unit_t::is_in_pinch() const
{
    if (flags & boss_flag) return unit_t::is_in_pinch();
    if (!has_hp()) return true;
    const double m = std::max(1.0, max_hp());
    const double ratio = std::min(hp(), m) / m;
    const double hi = bt_config_get_real(bt_setting::enemy_pinch_high, 0.4),
                 lo = bt_config_get_real(bt_setting::enemy_pinch_low, 0.1);
    const double t = lo + double(level() - 1) / 99.0 * (hi - lo);
    return std::clamp(t, std::min(lo, hi), std::max(lo, hi)) >= ratio;
}

sight_t enemy_unit_t::sight() const
{
    if (has_passive(29)) return {0, true};
    if (sight_cache_ == 0) sight_cache_ = bt_config_get_int(bt_setting::npc_sight, 2);
    return {sight_cache_, false};
}

bool enemy_unit_t::set_race(const info::unitinf_t* record, bool on)
{
    bool changed = false;
    if (record != current_race) {
        take_race(record);
        reset_caches();
        changed = true;
    }
    if (bool(flags & enemy_mutant_flag) != on) {
        flags = on ? flags | enemy_mutant_flag : flags & ~enemy_mutant_flag;
        reset_caches();
        changed = true;
    }
    if (!changed) return false;
    const std::int32_t now = race_view_t::id(current_race);
    edit_status().race_override = now == race_view_t::id(race) ? 0 : now;
    return true;
}

namespace {
bool boosted(std::int32_t flags)
{
    return flags & (enemy_mutant_flag | player_mutant_flag | valet_mutant_flag);
}
data::skill_ids_t skill_ids(const skill_list_t& list)
{
    data::skill_ids_t ids;
    for (const skill_entry_t& e : list.entries)
        ids.push_back(e.skill_id);
    return ids;
}
} // namespace

const data::passive_set_t* enemy_unit_t::passive_sources() const
{
    if (sources_) return sources_.get();
    // The skill gate asks the skill list, which asks for these sources again (nested); a
    // bogey's nested list asks once more for its attack skill, and that ask finds none yet.
    if (sources_depth_ >= 2) return nullptr;
    data::skill_ids_t ids;
    {
        const nesting_t nested{sources_depth_};
        ids = skill_ids(skill_list());
    }
    if (sources_) return sources_.get();
    if (!current_race) {
        sources_ = std::make_shared<data::passive_set_t>();
        return sources_.get();
    }
    data::unit_kind_passives(sources_, *current_race, ids, boosted(flags));
    return sources_.get();
}

data::conditions_t& enemy_unit_t::conditions_mut()
{
    return edit_status().conditions;
}

const data::conditions_t& enemy_unit_t::conditions() const
{
    return status().conditions;
}

void enemy_unit_t::reset_caches()
{
    sources_.reset();
    sight_cache_ = 0;
    unit_t::reset_caches();
}

namespace {
stir_clock_t* stir_clock = nullptr;
} // namespace

void set_stir_clock(stir_clock_t* clock)
{
    seams::note("set_stir_clock", clock);
    stir_clock = clock;
}

std::uint32_t stir_clock_ms()
{
    if (stir_clock) return stir_clock->now_ms();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_seconds() * 1000.0));
}

std::uint32_t& stir_counter()
{
    static std::uint32_t counter = 0;
    return counter;
}

namespace {
void stir_one(xorshift64_t& generator)
{
    const std::uint32_t t = stir_clock_ms();
    generator.discard((stir_counter()++ + t / 55u) % 13u);
}
} // namespace

// Each step reads the clock again: n = (ms / 55 + counter) mod 13 outputs are discarded.
void enemy_unit_t::scramble_seeds()
{
    if (!(flags & boss_flag)) return;
    xorshift64_t own;
    own.words[0] = seeds[0];
    own.words[1] = seeds[1];
    stir_one(own);
    seeds[0] = own.words[0];
    seeds[1] = own.words[1];
    logic::ai_t& record = logic_ai();
    for (xorshift64_t* g : {&record.random_a, &record.random_b, &record.random_c, &record.random_d})
        stir_one(*g);
    if (record.extra_random) stir_one(*record.extra_random);
}

bool enemy_unit_t::holds_special_condition() const
{
    return holds_condition(logic::disguise_condition);
}

void enemy_unit_t::carry_item(const data::item_t& item)
{
    if (item.id == 0) return;
    data::item_t copy = item;
    if (copy.is_equipment()) copy.count = 0; // nobody wears it now
    edit_status().carried.push_front(copy);
}

std::deque<data::item_t> enemy_unit_t::take_carried_items()
{
    return std::exchange(edit_status().carried, {});
}

namespace {
constexpr std::int32_t take_effect = 62;
}

std::int32_t enemy_unit_t::stealable_money(std::int32_t effect_kind, const data::take_rule_t& rule) const
{
    const enemy_status_value_t& st = status();
    if (st.has_money) return std::max(st.money, 0);
    return effect_kind == take_effect ? data::take_amount(rule, level()) : 0;
}

std::int32_t enemy_unit_t::add_money(std::int32_t n)
{
    const enemy_status_value_t& st = status();
    const std::int32_t current = st.has_money ? std::max(st.money, 0) : 0;
    std::int32_t next = current;
    if (n >= 0) next = n > INT_MAX - current ? INT_MAX : current + n;
    if (next <= current) return 0;
    enemy_status_value_t& edit = edit_status();
    edit.money = next;
    edit.has_money = true;
    return next - current;
}

std::int32_t enemy_unit_t::take_money(std::int32_t effect_kind, const data::take_rule_t& rule, std::int32_t n)
{
    if (effect_kind != take_effect) return 0;
    const enemy_status_value_t& st = status();
    const std::int32_t cap = data::take_amount(rule, level());
    const std::int32_t available = st.has_money ? std::max(st.money, 0) : cap;
    const std::int32_t left = std::max(0, available - std::min(std::max(n, 0), cap));
    if (available <= left) return 0;
    enemy_status_value_t& edit = edit_status();
    edit.money = left;
    edit.has_money = true;
    return available - left;
}

// The bogey: the player's records, its own caches.

int bogey_unit_t::level() const
{
    return data::game_records().pc.ensure_decoded().level;
}

int bogey_unit_t::best_level() const
{
    return data::game_records().pc.ensure_decoded().best_level;
}

int bogey_unit_t::level_cap() const
{
    return bt_config_get_int(bt_setting::player_level_cap, 100);
}

void bogey_unit_t::clamp_exp(int mode)
{
    if (!world) return;
    if (const auto player = world->player_unit()) player->clamp_exp(mode);
}

std::int32_t bogey_unit_t::attack_value() const
{
    return party_attack_value(*this);
}

double bogey_unit_t::hp() const
{
    return data::party_record()->ensure_decoded().hp;
}

normal_attack_t bogey_unit_t::normal_attack(std::int32_t& out_value) const
{
    return party_normal_attack(*this, special_attack_cache_, out_value);
}

bool bogey_unit_t::has_special_attack() const
{
    return party_has_special_attack(*this, special_attack_cache_);
}

sight_t bogey_unit_t::sight() const
{
    if (has_passive(29)) return {0, true};
    if (sight_cache_ != 0) return {sight_cache_, false};
    const sight_t range = sight_range(*this);
    sight_cache_ = range.range;
    return range;
}

unit_stats_t bogey_unit_t::passive_bonus(const unit_stats_t& base) const
{
    unit_stats_t out = unit_passive_bonus(base);
    out[0] += session_max_hp_bonus();
    return out;
}

unit_stats_t bogey_unit_t::equipment_bonus_for(const unit_stats_t& base) const
{
    return party_equipment_bonus(*this, caches_, base);
}

void bogey_unit_t::add_equipment_bonus(unit_stats_t& totals, const unit_stats_t& base) const
{
    add_stats(totals, equipment_bonus_for(base));
}

const data::passive_set_t* bogey_unit_t::passive_sources() const
{
    return data::equipment_passive_cache().get();
}

data::conditions_t& bogey_unit_t::conditions_mut()
{
    return data::party_record()->edit().conditions;
}

const data::conditions_t& bogey_unit_t::conditions() const
{
    return data::party_record()->ensure_decoded().conditions;
}

} // namespace halvex::battle::unit
