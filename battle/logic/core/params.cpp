#include "battle/logic/core/params.h"

#include "battle/act/order.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/unit/player.h"
#include "battle/unit/valet.h"
#include "battle/unit/world.h"

#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t last_resort_passive = 155;
constexpr std::int32_t saving_passive = 150;

// The battle's player; a unit outside a battle only knows itself.
unit::player_unit_t* player_of(const fighter_t& record)
{
    if (!record.unit) return nullptr;
    if (!record.unit->world) return dynamic_cast<unit::player_unit_t*>(record.unit.get());
    return dynamic_cast<unit::player_unit_t*>(record.unit->world->player_unit().get());
}

// Gauge values are whole numbers; out-of-range reals saturate rather than overflow.
std::int32_t whole(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return std::int32_t(v);
}

// MP, TP and float gauge, by the offset of their ids from 11.
double player_reading(const unit::player_unit_t* p, std::int32_t id)
{
    switch (id) {
    case 7: return p ? double(p->get_max_mp()) : 0.0;
    case 8: return p ? double(p->tp_cap()) : 0.0;
    case 9: return p ? double(p->gauge_max()) : 0.0;
    case 11: return p ? double(p->get_mp()) : 0.0;
    case 12: return p ? double(p->get_tp()) : 0.0;
    case 13: return p ? double(p->raw_gauge()) : 0.0;
    default: return 0.0;
    }
}

} // namespace

double reported_max_hp(const unit::unit_t& unit)
{
    if (unit::race_view_t::fixed_hp(unit.current_race) && unit.counts_as_enemy()) return 1.0;
    return unit.max_hp();
}

double param_value(const fighter_t& record, const fighter_t& other, std::int32_t id, double fallback)
{
    if (id >= 14 && id <= 26) return param_value(other, record, id - param::other_offset, fallback);
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4: return record.stats[std::size_t(id - 1)].total();
    case 5: return record.unit ? reported_max_hp(*record.unit) : 0.0;
    case 6: return record.max_hp;
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13: return player_reading(player_of(record), id);
    case 10: return record.hp_clamped();
    case 28: return record.unit ? double(record.unit->level()) : fallback;
    default: return fallback;
    }
}

double param_limit(const fighter_t& user, const fighter_t& target, std::int32_t kind, std::int32_t id, double fallback)
{
    if (kind != param::limit_of) return param_value(user, target, kind, fallback);
    if (id == param::hp) return target.max_hp;
    const auto* p = target.unit ? dynamic_cast<const unit::player_unit_t*>(target.unit.get()) : nullptr;
    if (!p) return fallback;
    switch (id) {
    case param::mp: return double(p->get_max_mp());
    case param::tp: return double(p->tp_cap());
    case param::gauge: return double(p->gauge_max());
    default: return fallback;
    }
}

bool set_param_value(std::int32_t id, fighter_t& target, double value)
{
    if (!target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (id == param::hp) {
        bool saved = false;
        // Any value below 1 counts as a killing change, whatever the HP was.
        survive_blow(target, value, 1.0, saved);
        if (u.set_hp(value, false, target.max_hp)) target.max_hp = u.max_hp();
        return true;
    }
    if (auto* p = dynamic_cast<unit::player_unit_t*>(&u)) {
        if (id == param::mp) p->set_mp(whole(value));
        if (id == param::tp) p->set_tp(whole(value));
        if (id == param::gauge) p->set_gauge(float(value));
    } else if (dynamic_cast<unit::valet_unit_t*>(&u) && id == param::tp) {
        unit::set_party_tp(whole(value)); // valets share the party's TP
    }
    return false;
}

bool survive_blow(fighter_t& target, double& new_hp, double old_hp, bool& saved)
{
    if (!(old_hp >= 1.0 && new_hp < 1.0) || !target.unit) return false;
    const unit::unit_t& u = *target.unit;
    if (u.has_passive(last_resort_passive)) {
        new_hp = 1.0;
        saved = true;
        return false;
    }
    if (target.survive_race == 0) {
        target.survive_race = fighter_t::survive_none;
        target.survive_row = nullptr;
        target.survive_value = std::numeric_limits<double>::quiet_NaN();
        u.has_passive_if(saving_passive, [&](const info::passiveinf_t& entry) {
            target.survive_race = entry.key();
            target.survive_row = &entry;
            target.survive_value = double(entry.real(1));
            return true;
        });
    }
    if (!target.survive_row) return false;
    // Not used up: every killing change of the use is survived again.
    new_hp = 1.0;
    saved = true;
    return true;
}

bool survive_blow_noted(act::unit_t& holder, fighter_t& target, double& new_hp, bool& saved, double old_hp)
{
    const bool rescued = survive_blow(target, new_hp, old_hp, saved);
    if (rescued && !std::isnan(target.survive_value)) {
        const double best = std::isnan(holder.survival) ? 0.0 : holder.survival;
        if (best < target.survive_value) holder.survival = target.survive_value;
    }
    return rescued;
}

void show_param_change(act::unit_t& shown, fighter_t& target, std::int32_t id, double new_value, double change,
                       bool& saved, double old_value)
{
    if (id == param::hp) {
        survive_blow_noted(shown, target, new_value, saved, old_value);
        const bool pinch = target.unit && target.unit->is_in_pinch();
        act::make_hp_ex(shown, change, old_value, new_value, target.max_hp, pinch ? 1 : 0);
        if (new_value < 1.0) shown.defeat_mark = 1;
        if (saved && shown.hp_ex) shown.hp_ex->raw = true;
        return;
    }
    if (id < param::mp || id > param::gauge) return;
    auto* subject = dynamic_cast<act::subject_t*>(&shown);
    if (!subject) return;
    if (!subject->gauges) subject->gauges.emplace();
    auto& g = (*subject->gauges)[std::size_t(id - param::mp)];
    if (g.before == INT_MIN) g.before = whole(old_value);
    g.after = whole(new_value);
    const unit::player_unit_t* p = player_of(target);
    g.maximum = whole(player_reading(p, id - param::mp + 7));
    g.sum += whole(change);
}

void show_hp_change(act::unit_t& shown, fighter_t& target, double old_hp, double new_hp, double change)
{
    bool saved = false;
    show_param_change(shown, target, param::hp, new_hp, change, saved, old_hp);
}

double action_t::action_param(const fighter_t& other, std::int32_t id, double fallback) const
{
    return user ? param_value(*user, other, id, fallback) : fallback;
}

double action_t::param_limit(const fighter_t& target, std::int32_t kind, std::int32_t id, double fallback) const
{
    return user ? logic::param_limit(*user, target, kind, id, fallback) : fallback;
}

} // namespace halvex::battle::logic
