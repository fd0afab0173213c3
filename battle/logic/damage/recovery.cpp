#include "battle/logic/damage/recovery.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/info/records.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage_apply.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t source_is_maximum = param::limit_of;
constexpr std::int32_t recovery_boost_passive = 115, hp_recovery_factor_passive = 45;
constexpr std::int32_t tp_guard_passive = 142, tp_guard_suppressed_passive = 68;
constexpr std::int32_t recovery_to_ally = 37, suppressed = 13;

bool never_changed(const unit::unit_t& u)
{
    return current_info(u).inert();
}
bool can_change(const act::subject_t& subject, const fighter_t& target)
{
    return subject.hit_state >= 2 && target.unit && target.unit->has_hp() && !never_changed(*target.unit);
}
bool asks_for_cues(const act::unit_t& shown)
{
    return shown.info && shown.info->speaks_reactions();
}
bool on_same_side(const unit::unit_t& a, const unit::unit_t& b)
{
    return ((ally_byte(a) & 0x03) == 0) == ((ally_byte(b) & 0x03) == 0);
}
// A number for a log line: its magnitude, truncated and held inside 32 bits.
std::int32_t log_magnitude(double v)
{
    const double m = std::trunc(std::fabs(v));
    return std::isnan(m) ? 0 : std::int32_t(std::min(m, double(std::numeric_limits<std::int32_t>::max())));
}
// The whole part of a real for the reaction thresholds; NaN counts as 0.
std::int64_t whole_part(double v)
{
    return std::isnan(v) ? 0 : std::int64_t(std::clamp(std::trunc(v), -1e15, 1e15));
}

void log_unit_number(act::action_t& act, std::int32_t text_id, const unit::unit_t& u, double n)
{
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, u);
    act::add_show_log_4_copy(act, line.add_number(log_magnitude(n)).add_colour(L"[]").to_string());
}

void log_hp_change(act::action_t& act, const act::subject_t& subject, const unit::unit_t& u)
{
    if (!subject.hp_ex) return;
    const double t = subject.hp_ex->total;
    log_unit_number(act, t < 0.0 ? 23 : 26, u, t);
}

} // namespace

double repair_t::base_amount(const fighter_t& target) const
{
    const std::int32_t stat = effect->param(1), source = effect->param(2);
    if (source == source_is_maximum) return std::max(param_limit(target, source_is_maximum, stat, 0.0), 1.0);
    const double value = action_param(target, source, 0.0);
    double amount = (double(effect->fparam(0)) * value + double(effect->fparam(1))) * double(effect->fparam(2));
    if (amount > 0.0 && user && user->unit && user->unit->has_passive(recovery_boost_passive)) {
        const bool any_kind = effect->flag(info::skillinf_t::item_use_bit);
        double add = 0.0, rate = 0.0;
        for (const auto& [entry, count] : user->unit->collect_passives(recovery_boost_passive)) {
            // Sources 2, 3 and 4 are named 1, 2 and 3 by the passive.
            const bool names_source = source >= 2 && source <= 4 && entry->arg(0) == source - 1;
            if ((entry->arg(2) != 1 || any_kind) && names_source) {
                add = double(entry->real(0));
                rate = double(entry->real(1));
            }
        }
        amount = amount + amount * rate + add;
    }
    // A positive or zero formula recovers at least one point; a negative one lowers the stat.
    return amount < 0.0 ? amount : std::max(amount, 1.0);
}

bool repair_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !act || !can_change(subject, target)) return false;
    unit::unit_t& u = *target.unit;
    const std::int32_t stat = effect->param(1), source = effect->param(2);
    double amount = base_amount(target);
    bool truncated = true;
    const double factor = stat == param::hp && u.has_passive(hp_recovery_factor_passive)
                              ? passive_value_sum(u, hp_recovery_factor_passive)
                              : 0.0;
    if (factor != 0.0)
        amount = std::trunc(amount * factor);
    else if (source != source_is_maximum)
        amount = std::trunc(amount);
    else
        truncated = false;

    const double old_value = action_param(target, stat, 0.0);
    double new_value = std::max(old_value + amount, truncated ? 0.0 : amount);
    // HP is read back as it is stored: a recovery stops at the maximum (an HP already above
    // it is left alone).
    if (stat == param::hp && amount > 0.0 && new_value > std::max(old_value, target.max_hp)) {
        new_value = std::max(old_value, target.max_hp);
        amount = new_value - old_value;
    }
    store_param(target, stat, new_value);
    bool saved = false;
    show_param_change(subject, target, stat, new_value, amount, saved, old_value);

    log_hp_change(*act, subject, u);
    if (subject.gauges) {
        const double m = (*subject.gauges)[0].sum, p = (*subject.gauges)[1].sum;
        if ((m == 0 && stat == param::mp) || (m != 0 && stat != param::tp))
            log_unit_number(*act, m < 0 ? 29 : 30, u, m);
        if ((p == 0 && stat == param::tp) || (p != 0 && stat != param::mp))
            log_unit_number(*act, p < 0 ? 19 : 18, u, p);
    }

    if (asks_for_cues(subject) && (act->use_flags & 0x01)) {
        const unit::unit_t* by = user ? user->unit.get() : nullptr;
        if (amount >= 0.0) {
            if (by && by != &u && on_same_side(*by, u) && by->current_race && by->current_race->type() == 1)
                subject.ids.push_back(recovery_to_ally);
        } else if (!effect->flag2(info::skillinf_t::no_cue_bit)) {
            subject.ids.push_back(cue::damaged);
            if (!u.has_hp())
                subject.ids.push_back(by && on_same_side(*by, u) ? cue::killed_by_own_side : cue::killed_by_other_side);
            else if (target.max_hp > 0.0 && whole_part(new_value * 100.0 / target.max_hp) <= 20 &&
                     whole_part(old_value * 100.0 / target.max_hp) > 20)
                subject.ids.push_back(cue::pinch);
        }
    }
    return true;
}

bool down_mtg_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !act || !can_change(subject, target)) return false;
    unit::unit_t& u = *target.unit;
    const std::int32_t source = effect->param(0);
    const bool suppressing = use && use->flag_a;
    const std::int32_t guard = suppressing ? tp_guard_suppressed_passive : tp_guard_passive;
    const unit::unit_t* by = user ? user->unit.get() : nullptr;
    const unit::unit_t* guarded = source == 12 ? by : source == param::tp ? &u : nullptr;
    if (guarded && guarded->has_passive(guard)) return false;
    if (system && system->difficulty && (system->difficulty->flags_d0() & info::difficultyinf_t::drain_guard_bit) &&
        guarded && (ally_byte(*guarded) & 0x01))
        return false;

    const double v = double(effect->fparam(0));
    const double old_value = action_param(target, source, 0.0);
    const double new_value = old_value - v;
    // Storing and showing act on the target's ids only: source 12 changes nothing.
    store_param(target, source, new_value);
    bool saved = false;
    show_param_change(subject, target, source, new_value, -v, saved, old_value);

    log_hp_change(*act, subject, u);
    if (!suppressing && (source == 12 || source == param::tp) && v > 0.0) log_unit_number(*act, 19, u, v);

    if (source == param::tp && asks_for_cues(subject)) {
        const std::int64_t n = whole_part(new_value), o = whole_part(old_value);
        if (n <= 0 && (o > 0 || suppressing))
            subject.ids.push_back(cue::tp_empty);
        else if ((n <= 10 && 10 < o) || (n <= 20 && 20 < o))
            subject.ids.push_back(cue::tp_low);
        else if (suppressing)
            subject.ids.push_back(suppressed);
    }
    target.affected = true;
    return true;
}

void add_tp_t::after_compute(const targets_t& targets, std::int32_t)
{
    if (!effect || !act || !system) return;
    const std::shared_ptr<unit::unit_t> player = system->player_unit();
    if (!player) return;
    if (std::none_of(targets.begin(), targets.end(), [](const fighter_t* t) { return t && t->dealt != 0.0; })) return;
    fighter_t* record = nullptr;
    for (fighter_t* t : targets)
        if (t && t->unit && (ally_byte(*t->unit) & 0x01)) {
            record = t;
            break;
        }
    if (!record) {
        if (!player_record) player_record = std::make_unique<fighter_t>(player);
        record = player_record.get();
    }
    act::subject_t& subject = subject_of(*act, *record->unit);
    const double amount = double(effect->param(0));
    const double old_value = action_param(*record, param::tp, 0.0);
    const double new_value = std::max(0.0, old_value + amount);
    store_param(*record, param::tp, new_value);
    bool saved = false;
    show_param_change(subject, *record, param::tp, new_value, amount, saved, old_value);
    const double change = subject.gauges ? double((*subject.gauges)[1].sum) : 0.0;
    log_unit_number(*act, change < 0.0 ? 19 : 18, *record->unit, change);
}

} // namespace halvex::battle::logic
