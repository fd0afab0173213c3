#include "battle/logic/conditions/condition_actions.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t inflict_passive = 2, self_inflict_passive = 62, adjust_passive = 111;
constexpr std::int32_t any_condition = INT_MIN;
constexpr std::int32_t no_effect_code = 12;

bool down_or_exempt(const unit::unit_t& u)
{
    return u.hp() < 1.0 || current_info(u).inert();
}

// Within one cell of the user's area (exclusive ends), on both axes.
bool overlaps_or_touches(const unit::rect_t& user, const unit::rect_t& target)
{
    const auto axis = [](std::int32_t lo, std::int32_t hi, std::int32_t t0, std::int32_t t1) {
        return (lo - 1 <= t0 && t0 <= hi) || (lo - 1 <= t1 - 1 && t1 - 1 <= hi);
    };
    return axis(user[0], user[2], target[0], target[2]) && axis(user[1], user[3], target[1], target[3]);
}

// A verdict of the fixed chance from a probability: 100 or more always takes hold.
std::int32_t chance_verdict(double p0, double p, const unit::unit_t& target)
{
    if (p0 >= 100.0) return 1;
    if (p >= 1.0) return 0;
    if (p <= 0.0) return -1;
    return stream_chance(condition_stream(target), p) ? 0 : -1;
}

} // namespace

condition_t::condition_t(act::action_t* act_in, fighter_t* user_in, use_set_t* use_set_in, use_t* use_in,
                         const info::skillinf_t* effect_in, const info::skillinf_t* carrier_in)
    : base_add_condition_t(act_in, user_in, use_set_in, use_in, effect_in, carrier_in)
{
    if (!effect) return;
    params.condition_id = effect->param(0);
    for (int k = 0; k < 3; ++k)
        params.durations[k] = effect->param(1 + k);
    params.row = effect->param(4);
    params.near_chance = effect->fparam(0);
    params.far_chance = effect->fparam(1);
    params.extra = effect->fparam(2);
    params.text_id = effect->fparam(3);
}

bool condition_t::apply(act::subject_t& subject, fighter_t& target)
{
    return deliver(subject, subject.hit_state, target, subject.hit_state >= 2, {});
}

bool condition_t::is_hit(fighter_t& target)
{
    const info::conditioninf_t* condition = info::find_conditioninf(params.condition_id);
    if (condition && condition->repelled_alternative(0) != 0 && repel(target) != not_repelled)
        return can_receive_condition(*this, target, condition);
    return condition && condition_hits(target, *condition, false);
}

std::int32_t condition_t::fixed_chance(fighter_t& target, const info::conditioninf_t& condition)
{
    if (!target.unit || !user || !user->unit) return 0;
    double p0 = params.near_chance;
    if (!std::isnan(params.far_chance) && !overlaps_or_touches(user->unit->area(), target.unit->area()))
        p0 = params.far_chance;
    if (std::isnan(p0)) return 0;
    double p = p0;
    for (const auto& [entry, count] : user->unit->collect_passives(chance_passive)) {
        const double f = double(entry->real(0));
        if ((entry->arg(0) == any_condition || entry->arg(0) == condition.key()) && f != 0.0) p += (f - 1.0) * p0;
    }
    return chance_verdict(p0, p, *target.unit);
}

bool condition_t::condition_hits(fighter_t& target, const info::conditioninf_t& condition, bool forced)
{
    if (!can_receive_condition(*this, target, &condition)) return false;
    const auto [it, fresh] = hit_cache.try_emplace(target.unit.get(), 0);
    if (fresh) it->second = condition_takes_hold(*this, target, condition, forced) ? 0 : 1;
    return it->second == 0;
}

bool condition_t::deliver(act::unit_t& subject, std::int32_t& outcome, fighter_t& target, bool hit,
                          const std::function<void()>& callback)
{
    if (!hit || !target.unit || down_or_exempt(*target.unit) || !user || !act) return false;
    const info::conditioninf_t* condition = info::find_conditioninf(params.condition_id);
    if (condition && condition->repelled_alternative(0) != 0 && repel(target) != not_repelled) {
        std::vector<const info::conditioninf_t*> kept;
        for (int k = 0; k < 2; ++k) {
            const std::int32_t id = condition->repelled_alternative(k);
            const info::conditioninf_t* alternative = id == condition->key() ? condition : info::find_conditioninf(id);
            if (id != 0 && alternative && condition_hits(*user, *alternative, true)) kept.push_back(alternative);
        }
        if (kept.empty()) {
            log_no_effect(subject, target, callback);
            return false;
        }
        return give_condition_list(act->user, *user, target, kept, &subject);
    }
    if (condition && condition_hits(target, *condition, false))
        return give_condition_list(subject, target, *user, {condition}, nullptr);
    if (outcome == 0) outcome = 1;
    return false;
}

bool condition_t::give_condition_list(act::unit_t& receiver_shown, fighter_t& receiver, fighter_t& source,
                                      const std::vector<const info::conditioninf_t*>& list, act::unit_t* repeller)
{
    if (list.empty() || !receiver.unit) return false;
    const bool tested = effect->flag(info::skillinf_t::hit_test_bit) || (use && use->flag_a);
    if (tested && (list.front()->flags51() & info::conditioninf_t::retest_player_bit) &&
        !effect->flag2(info::skillinf_t::no_cue_bit) && current_info(*receiver.unit).speaks_reactions() &&
        (act->use_flags & 0x01))
        receiver_shown.ids.push_back(no_effect_code);
    std::int32_t adjustment = 0;
    if (source.unit)
        for (const auto& [entry, count] : source.unit->collect_passives(adjust_passive))
            if (entry->arg(0) == effect->id()) adjustment += entry->arg(1) * std::int32_t(count);
    for (const info::conditioninf_t* condition : list) {
        std::int32_t duration = params.durations[duration_column(*receiver.unit, *condition)];
        const std::int32_t extra = std::isnan(params.extra) ? 0 : std::int32_t(params.extra);
        if (duration != record_duration && extra >= 1)
            duration = saturated_add(duration, stream_between(stream_t::duration, 0, extra));
        act::text_t pre;
        const std::int32_t text_id = std::isnan(params.text_id) ? 0 : std::int32_t(params.text_id);
        if (use && use->source_id != 0 && text_id != 0) {
            log_line_t line(bt_text_plain(text_id));
            unit_log_name(line, *receiver.unit);
            pre = line.add_game_id(std::uint32_t(use->source_id)).to_string();
        }
        if (repeller) log_no_effect(*repeller, source, {});
        add_condition_with_orders(
            *this, receiver_shown, receiver, *condition,
            {.row = params.row, .duration = duration, .adjustment = adjustment, .report = true, .pre_line = pre});
        if (condition->key() == condition_id::charm && source.unit)
            if (ai_t* ai = ai_of(*source.unit)) ai->count_a = bt_config_get_int(bt_setting::charm_count, 12);
    }
    return true;
}

void condition_t::log_no_effect(act::unit_t&, fighter_t& target, const std::function<void()>& callback)
{
    if (!target.unit || !act) return;
    // The act action's map of target areas holds the targets already reported unaffected.
    if (!act->target_areas.try_emplace(act::unit_id_t(target.unit->id), target.unit->area()).second) {
        if (callback) callback();
        return;
    }
    const std::int32_t skill = effect->id();
    const bool named = bt_text_get(1, skill).size() != 0;
    log_line_t line(bt_text_plain(named ? 248 : 249));
    if (named) line.add_skill(skill);
    unit_log_name(line, *target.unit);
    if (callback) {
        act::add_show_log_4_copy(*act, line.to_string());
        callback();
    } else {
        act::add_show_log_3_copy(*act, line.to_string());
    }
}

std::int32_t inflict_t::fixed_chance(fighter_t& target, const info::conditioninf_t&)
{
    if (!target.unit) return 0;
    const double p = chances[side_column_of(*target.unit)];
    return chance_verdict(p, p, *target.unit);
}

bool inflict_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit || down_or_exempt(*target.unit) || (use && use->flag_a) || !user ||
        !user->unit)
        return false;
    unit::passive_counts_t entries;
    if (carrier && use && use->item && use->item->info &&
        (use->item->info->type() == 6 || use->item->info->type() == 7)) {
        const auto [first, last] = unit::passive_records_of(use->item->info->key());
        for (auto it = first; it != last; ++it)
            if (it->kind() == inflict_passive) entries.emplace(it, 1u);
    } else {
        entries = user->unit->collect_passives(inflict_passive);
    }
    bool given = false;
    for (const auto& [entry, count] : entries) {
        for (int k = 0; k < 3; ++k)
            chances[k] = entry->real(k);
        const info::conditioninf_t* condition = info::find_conditioninf(entry->arg(0));
        if (!can_receive_condition(*this, target, condition)) continue;
        if (condition->repelled_alternative(0) != 0 && repel(target) != not_repelled) continue;
        for (unsigned i = 0; i < count; ++i)
            if (condition_takes_hold(*this, target, *condition, false)) {
                give_condition(*this, subject, target, *condition, record_duration, entry->arg(1), true);
                given = true;
                break;
            }
    }
    if (given && effect && effect->param(0) != 0) target.conditions_changed = true;
    return given;
}

bool inflict_t::before_compute(const targets_t&)
{
    if (!user || !user->unit || !act || !user->unit->has_passive(self_inflict_passive)) return true;
    for (const auto& [entry, count] : user->unit->collect_passives(self_inflict_passive)) {
        const info::conditioninf_t* condition = info::find_conditioninf(entry->arg(0));
        if (!can_receive_condition(*this, *user, condition)) continue;
        for (int k = 0; k < 3; ++k)
            chances[k] = entry->real(k);
        if (condition_takes_hold(*this, *user, *condition, false) &&
            give_condition(*this, act->user, *user, *condition, record_duration, 0, false))
            user->conditions_changed = true;
    }
    return true;
}

} // namespace halvex::battle::logic
