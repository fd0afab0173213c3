#include "battle/logic/summons/capture.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/floor/geometry.h"
#include "battle/info/record_lookups.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>

namespace halvex::battle::logic {

namespace {

constexpr std::uint8_t capture_player_bit = 0x01, capture_valet_bit = 0x02;
// Word bits 9 (a boss) and 10: never captured.
constexpr std::int32_t never_captured_bits = 0x0600;
constexpr std::int32_t capture_dark_condition = 0x24000028;

constexpr std::int32_t cannot_line = 116, resisted_line = 120, joined_line = 232, joined_no_valets_line = 271,
                       taken_back_line = 289, summons_line = 291, joined_by_defeat_line = 293, not_weakened_line = 307,
                       switched_off_line = 308;

bool exempt_kind(const unit::unit_t& u)
{
    return current_info(u).inert();
}

act::text_t named_line(std::int32_t text_id, const unit::unit_t& u)
{
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, u);
    return line.to_string();
}
// A failure line, shown with the use's other lines.
void log_failure(act::action_t& order, std::int32_t text_id, const unit::unit_t& u)
{
    act::add_show_log_4_copy(order, named_line(text_id, u));
}
// A capture's line, shown once the target has left.
void log_joined(act::action_t& order, std::int32_t text_id, const unit::unit_t& u)
{
    act::text_t line = named_line(text_id, u);
    act::add_show_log_7(order, line);
}

std::int32_t slot_skill_id(const info::deviltry_skill_list_t::element_t& entry)
{
    std::int32_t id = 0;
    if (entry.slot) std::memcpy(&id, entry.slot, sizeof id);
    return id;
}

std::set<std::int32_t> unlocked_skill_ids(battle::system_t& system)
{
    std::set<std::int32_t> ids;
    for (const auto& entry : system.unlocked_skill_list().skills)
        if (const std::int32_t id = slot_skill_id(entry)) ids.insert(id);
    return ids;
}

// One line per deviltry skill the larger party unlocked, in the list's order.
void log_unlocked_skills(act::action_t& order, battle::system_t& system, const std::set<std::int32_t>& before)
{
    for (const auto& entry : system.unlocked_skill_list().skills) {
        const std::int32_t id = slot_skill_id(entry);
        if (id == 0 || before.count(id)) continue;
        act::add_show_log_8_copy(order, log_line_t(bt_text_plain(summons_line)).add_skill(id).to_string());
    }
}

std::int32_t joining_level(battle::system_t* system)
{
    if (system && system->get_player_unit()) return data::game_records().pc.ensure_decoded().level;
    return INT32_MAX;
}

// The capture list remembers where the kind joined: at the player, else at the captured unit.
void note_capture_point(battle::system_t* system, std::int32_t kind_id, const unit::unit_t& captured)
{
    std::shared_ptr<unit::unit_t> player = system ? system->get_player_unit() : nullptr;
    const unit::rect_t& a = player ? player->area_ : captured.area_;
    const std::int32_t cell = stratum::float_cell_index(stratum::rect_center({a[0], a[1], a[2], a[3]}));
    data::battle_state_record()->captures.emplace_back(kind_id, std::uint32_t(cell));
}

} // namespace

capture_subject_t capture_subject_of(const fighter_t& target)
{
    if (!target.unit || !target.unit->current_race || exempt_kind(*target.unit)) return {};
    const unit::unit_t& u = *target.unit;
    if (ally_byte(u) != 0) return {u.current_race->key(), nullptr, u.current_race};
    const info::captureinf_t* record = info::capture_info_for(u.current_race->key());
    if (!record) return {};
    const std::int32_t id = record->sibling();
    return {id, record, id != 0 ? info_table_find(id) : nullptr};
}

capture_params_t capture_params_of(const info::captureinf_t& record)
{
    return {record.attempts(),       record.rate_first(),    record.rate_last(),
            record.hp_factor_full(), record.hp_factor_low(), record.auto_rate()};
}

std::int32_t capture_hit_entry(capture_t& action, fighter_t& target, const capture_subject_t& subject)
{
    if (!target.unit) return capture_t::never;
    const unit::unit_t& t = *target.unit;
    const bool valet = ally_byte(t) & capture_valet_bit;
    if (!valet) {
        if (ally_byte(t) & capture_player_bit) return capture_t::never;
        if (action.user && action.user->unit && action.user->unit->id == t.id) return capture_t::never;
        if (!capture_enabled) return capture_t::switched_off;
        if (t.flags & never_captured_bits) return capture_t::never;
        if (!subject.record || !subject.info) return capture_t::never;
    }
    if (const auto it = action.hit_cache.find(&t); it != action.hit_cache.end()) return it->second;

    std::int32_t result = capture_t::captured;
    if (!valet) {
        const capture_params_t params = capture_params_of(*subject.record);
        std::int32_t& attempts = data::game_records().cvalet.edit()[subject.id];
        attempts += 1;
        if (attempts < params.attempts) {
            const unit::capture_curve_t curve{params.attempts, params.rate_first, params.rate_last,
                                              params.hp_factor_full, params.hp_factor_low};
            const double p = unit::capture_rate(curve, subject.id, attempts, t.hp(), t.max_hp());
            data::dungeon_run_record()->edit();
            const bool taken = p >= 1.0 || (p > 0.0 && p > stream_canonical(capture_stream));
            if (!taken) result = t.is_in_pinch() ? capture_t::failed_in_pinch : capture_t::failed;
        }
    }
    action.hit_cache[&t] = result;
    return result;
}

std::int32_t capture_t::capture_check(fighter_t& target)
{
    return capture_hit_entry(*this, target, capture_subject_of(target));
}

bool capture_t::is_hit(fighter_t& target)
{
    return capture_check(target) == captured;
}

bool capture_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!target.unit || !act || target.unit->hp() < 1.0) return false;
    unit::unit_t& t = *target.unit;
    const std::int32_t result = capture_check(target);
    if (subject.hit_state < 2 || result != captured) {
        if (subject.hit_state == 0) subject.hit_state = 1;
        switch (result) {
        case switched_off: log_failure(*act, switched_off_line, t); break;
        case failed:
            log_failure(*act, resisted_line, t);
            log_failure(*act, not_weakened_line, t);
            break;
        case never: log_failure(*act, cannot_line, t); break;
        default: log_failure(*act, resisted_line, t); break;
        }
        return false;
    }

    const std::set<std::int32_t> before = system ? unlocked_skill_ids(*system) : std::set<std::int32_t>{};
    const std::int32_t kind_id = capture_subject_of(target).id;
    const data::add_valet_result_t added = data::add_captured_valet(kind_id, joining_level(system));
    if (!added.record) {
        log_joined(*act, cannot_line, t);
        return false;
    }
    const bool is_new = added.inserted;
    const bool valet = ally_byte(t) & capture_valet_bit;

    if (const std::shared_ptr<unit::unit_t> partner = hug_partner(t)) {
        const std::vector<std::int32_t> partner_before = partner->held_conditions();
        if (partner->remove_condition(condition_id::hug).changed)
            make_unit_action_suborders_cb(*act, *partner, partner_before, partner->held_conditions(), {}, 0,
                                          CL_TIMING(5));
    }
    if (t.remove_condition(capture_dark_condition).changed && system) emit_show_dark_so(*system, *act);

    if (is_new) {
        ++party_change_counter;
        note_capture_point(system, kind_id, t);
        if (system) log_unlocked_skills(*act, *system, before);
    }
    if (!is_new && valet) subject.pass_over = true;
    subject.removal_kind = valet ? 3 : is_new ? 1 : 2;
    t.clear_conditions();
    if (is_new)
        log_joined(*act, no_valet_mode ? joined_no_valets_line : joined_line, t);
    else if (valet)
        log_joined(*act, taken_back_line, t);
    return true;
}

auto_capture_t::auto_capture_t(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                               const info::skillinf_t* base_skill, bool sure)
    : action_t(order, user, known_ids, use, synthetic_effect_record(effect_kind::auto_capture), base_skill), sure(sure)
{
}

bool auto_capture_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!target.unit || !act || !user || !user->unit) return false;
    unit::unit_t& t = *target.unit;
    if (t.hp() >= 1.0) return false;
    if (!t.current_race || exempt_kind(t) || ally_byte(t) != 0 || (t.flags & unit::boss_flag)) return false;
    if (ally_byte(*user->unit) == 0 || no_valet_mode || !capture_enabled) return false;
    const info::captureinf_t* record = info::capture_info_for(t.current_race->key());
    if (!record || data::valet_level_record_of(record->sibling())) return false;
    // A blow that took less than the whole maximum leaves it to the record's chance.
    const bool joins = std::trunc(target.dealt) < std::trunc(target.max_hp)
                           ? stream_chance(capture_stream, double(capture_params_of(*record).auto_rate))
                           : sure;
    if (!joins) return false;

    const std::set<std::int32_t> before = system ? unlocked_skill_ids(*system) : std::set<std::int32_t>{};
    const std::int32_t kind_id = record->sibling();
    const data::add_valet_result_t added = data::add_captured_valet(kind_id, joining_level(system));
    if (!added.record) return false;
    if (added.inserted) note_capture_point(system, kind_id, t);
    ++party_change_counter;
    if (system) log_unlocked_skills(*act, *system, before);
    t.clear_conditions();
    subject.removal_kind = 4;
    log_joined(*act, joined_by_defeat_line, t);
    return true;
}

} // namespace halvex::battle::logic
