#include "battle/logic/core/action.h"

#include "battle/act/action.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t nullify_passive = 101;
constexpr std::int32_t repel_passive = 137;

} // namespace

std::int32_t serial_counter = 0;
std::int32_t use_serial = 0;
std::vector<std::weak_ptr<unit::unit_t>> changed_units;

std::int32_t next_serial()
{
    // Wraps through the unsigned form: no signed overflow, and 0 is skipped.
    std::uint32_t next = std::uint32_t(serial_counter) + 1u;
    if (next == 0) next = 1;
    serial_counter = std::int32_t(next);
    return serial_counter;
}

std::int32_t begin_use_serial()
{
    use_serial = next_serial();
    return use_serial;
}

void queue_order(const std::shared_ptr<unit::unit_t>& unit)
{
    changed_units.push_back(unit);
}

std::vector<const info::skillinf_t*> effect_list(const info::skillinf_t& head)
{
    std::vector<const info::skillinf_t*> rows;
    effect_list(head, rows);
    return rows;
}

void effect_list(const info::skillinf_t& head, std::vector<const info::skillinf_t*>& rows)
{
    rows.clear();
    const auto [first, last] = info::skill_table().equal_range(head.key() | row_bits::effect_row_bit);
    for (const info::skillinf_t* r = first; r != last; ++r)
        if (r != &head) rows.push_back(r);
    std::sort(rows.begin(), rows.end(),
              [](const info::skillinf_t* a, const info::skillinf_t* b) { return a->row() < b->row(); });
    // A stable partition in place (std::stable_partition asks for a buffer): each `pre` row
    // moves down to the end of those before it, the others keep their order behind them.
    auto split = rows.begin();
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if ((*it)->flag(info::skillinf_t::pre_bit)) {
            std::rotate(split, it, it + 1);
            ++split;
        }
    rows.insert(split, &head);
}

bool on_kind5_trap(battle::system_t* system, const unit::rect_t& area)
{
    if (!system || area[2] - area[0] >= 2 || area[3] - area[1] >= 2) return false;
    const std::uint32_t cell = lower_index_t::cell_number(area[0], area[1]);
    return system->lowers.any_at_if(cell, kind5_trap_filter_t{});
}

bool on_kind5_trap(fighter_t& target)
{
    if (!target.unit) return false;
    auto* system = battle_of(*target.unit);
    return target.on_trap_kind5([system](const unit::rect_t& area) { return on_kind5_trap(system, area); });
}

act::subject_t& subject_of(act::action_t& act, const unit::unit_t& unit)
{
    for (act::subject_t& s : act.subjects)
        if (s.unit_id == act::unit_id_t(unit.id)) return s;
    return act.subjects.emplace_back(unit);
}

std::shared_ptr<unit::unit_t> hug_partner(const unit::unit_t& unit)
{
    const auto other = [&](const unit::hug_t& link) {
        return link.carried_id == unit.id ? link.carrier_unit() : link.carried_unit();
    };
    if (unit.hug) return other(*unit.hug);
    if (const auto link = unit.hugged_in_link()) return other(*link);
    return nullptr;
}

void follow_hug(unit::unit_t& unit, const moved_t& moved)
{
    const std::shared_ptr<unit::unit_t> partner = hug_partner(unit);
    if (!partner) return;
    const unit::rect_t area = unit.area();
    if (unit.hug) unit.hug->carrier_cell_a = unit.hug->carrier_cell_b = {area[0], area[1]};
    std::int32_t x = area[0], z = area[1];
    if (unit.size > 1) {
        // The cell of the unit's area nearest to the partner's centre; the first of equals.
        const unit::rect_t seat = partner->area();
        const double cx = (seat[0] + seat[2]) * 0.5 - 0.5, cz = (seat[1] + seat[3]) * 0.5 - 0.5;
        double best = std::numeric_limits<double>::infinity();
        for (std::int32_t row = area[1]; row < area[3]; ++row)
            for (std::int32_t col = area[0]; col < area[2]; ++col) {
                const double d = std::hypot(col - cx, row - cz);
                if (d < best) {
                    best = d;
                    x = col;
                    z = row;
                }
            }
    }
    const unit::rect_t old = partner->area();
    if (old[0] == x && old[1] == z) return;
    partner->set_area({x, z, x + partner->size, z + partner->size});
    if (moved) moved(*partner, old);
}

void follow_hug(act::order_t& order, act::subject_t& subject, unit::unit_t& unit)
{
    follow_hug(unit, [&](unit::unit_t& partner, const unit::rect_t& old) {
        const unit::rect_t now = partner.area();
        const auto id = act::unit_id_t(partner.id);
        bool shown = false;
        if (auto* act = dynamic_cast<act::action_t*>(&order)) {
            for (act::subject_t& s : act->subjects)
                if (s.unit_id == id) {
                    s.area = now;
                    shown = true;
                }
            if (act->user.unit_id == id) {
                act->user.area = now;
                shown = true;
            }
        }
        if (!shown) {
            const auto [it, added] = subject.moved_units.try_emplace(id, old, now);
            if (!added) it->second.second = now;
        }
        queue_order(partner.self());
    });
}

action_t::action_t(act::action_t* act_in, fighter_t* user_in, use_set_t* use_set_in, use_t* use_in,
                   const info::skillinf_t* effect_in, const info::skillinf_t* carrier_in)
    : act(act_in), user(user_in), use(use_in), effect(effect_in), carrier(carrier_in), use_set(use_set_in),
      serial(next_serial())
{
    if (user && user->unit) system = battle_of(*user->unit);
}

action_t::~action_t() = default;

bool action_t::apply(act::subject_t& subject, fighter_t& target)
{
    (void)subject;
    (void)target;
    return false;
}

bool action_t::invoke(act::subject_t& subject, fighter_t& target, const targets_t& targets)
{
    (void)targets;
    return apply(subject, target);
}

const std::uint8_t* action_t::params() const
{
    return effect ? effect->param_block() : nullptr;
}

std::int32_t action_t::repel(const fighter_t& target)
{
    if (!effect || !target.unit) return not_repelled;
    if (!effect->flag(info::skillinf_t::other_side_bit)) return not_repelled;
    const info::skillinf_t* head = use ? use->skill_in_effect() : nullptr;
    if (head && head->flag2(info::skillinf_t::never_repelled_bit)) return not_repelled;
    if (user && target.unit == user->unit) return not_repelled;
    if (carrier || (use && use->flag_a)) return not_repelled;

    const auto [it, added] = repel_cache.try_emplace(target.unit->id, not_repelled);
    if (!added) return it->second;
    if (target.unit->has_passive(nullify_passive)) {
        it->second = nullified;
    } else if (target.unit->has_passive(repel_passive)) {
        const auto [first, last] = info::skill_table().equal_range(effect->key());
        const auto attack = std::find_if(first, last, [](const info::skillinf_t& r) {
            return r.kind() == row_bits::attack_kind && (r.attack_flags_a() & attack_params_t::cat_a) &&
                   !(r.attack_flags_b() & attack_params_t::no_counter);
        });
        if (attack != last) {
            const double p = passive_value_sum(*target.unit, repel_passive);
            if (p >= 1.0 || (p > 0.0 && stream_chance(stream_t::repel, p))) it->second = repelled;
        }
    }
    return it->second;
}

std::int32_t base_add_condition_t::fixed_chance(fighter_t& target, const info::conditioninf_t& condition)
{
    (void)target;
    (void)condition;
    return 0;
}

} // namespace halvex::battle::logic
