#include "battle/logic/targeting/valet_walks.h"

#include "battle/act/action.h"
#include "battle/act/hiding.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/data/game_records.h"
#include "battle/info/dropped.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/passives/passive_predicates_usability.h"
#include "battle/logic/targeting/reach.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/valet.h"

#include <algorithm>
#include <optional>
#include <set>

namespace halvex::battle::logic {
namespace {

// The hug condition, as the source of the entries it gives.
constexpr std::int32_t hug_entry_source = 0x24000007;

bool living_dp_bound(const unit::unit_t& v)
{
    return v.has_hp() && is_dp_bound(v);
}

bool any_valet(system_t& system, const std::function<bool(const unit::unit_t&)>& test)
{
    return system.party().walk_valets([&](const unit_ref_t& v) { return v && test(*v); }) != nullptr;
}

void each_valet(system_t& system, const std::function<void(const unit_ref_t&)>& step)
{
    system.party().walk_valets([&](const unit_ref_t& v) {
        if (v) step(v);
        return false;
    });
}

std::int32_t squared_cell_distance(const unit::unit_t& a, const unit::unit_t& b)
{
    const std::int32_t dx = a.area()[0] - b.area()[0], dy = a.area()[1] - b.area()[1];
    return dx * dx + dy * dy;
}

using id_set_t = std::set<std::int32_t>;

// The id a passive names for the suppression: 87, 116 and 130 their second value, 140 and
// 141 their first, every other kind 0.
std::int32_t referenced_id(const info::passiveinf_t& p)
{
    switch (p.kind()) {
    case 87:
    case 116:
    case 130: return p.arg(1);
    case 140:
    case 141: return p.arg(0);
    default: return 0;
    }
}

template <class Remove> void remove_if_kept_order(passive_list_t& list, Remove&& remove)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const info::passiveinf_t* p) { return remove(*p); }),
               list.end());
}

} // namespace

bool is_dp_bound(const unit::unit_t& valet)
{
    const auto* v = dynamic_cast<const unit::valet_unit_t*>(&valet);
    return (v && v->kind_flag) || valet.has_passive(dp_bound_passive);
}

bool any_dp_valet(system_t& system)
{
    return any_valet(system, living_dp_bound);
}

void collect_dp_valets(system_t& system, std::vector<unit_ref_t>& out)
{
    each_valet(system, [&](const unit_ref_t& v) {
        if (living_dp_bound(*v)) out.push_back(v);
    });
}

bool find_dp_partner(system_t& system, std::int32_t wanted, bool& found, bool& matched)
{
    return any_valet(system, [&](const unit::unit_t& v) {
        if (!living_dp_bound(v)) return false;
        found = true;
        const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&v);
        if (!valet || valet->member_value != wanted) return false;
        matched = true;
        return true;
    });
}

bool any_valet_with_condition(system_t& system)
{
    return any_valet(system, [](const unit::unit_t& v) { return v.holds_condition(0x24000028); });
}

bool any_valet_with_conditions_12_21(system_t& system)
{
    return any_valet(
        system, [](const unit::unit_t& v) { return v.holds_condition(0x24000012) || v.holds_condition(0x24000021); });
}

bool unit_reaches_a_valet(system_t& system, const unit::unit_t& unit)
{
    return any_valet(system, [&](const unit::unit_t& v) {
        return &v != &unit && side_test(unit, v, 3, false) && unit_reaches_cell(unit, v.area());
    });
}

bool any_valet_on_cell(system_t& system, const unit::unit_t& unit)
{
    return any_valet(system, [&](const unit::unit_t& v) {
        return &v != &unit && v.area()[0] == unit.area()[0] && v.area()[1] == unit.area()[1];
    });
}

void nearest_valet_distances(system_t& system, const unit::unit_t& a, const unit::unit_t& b, std::int32_t& to_a,
                             std::int32_t& to_b)
{
    each_valet(system, [&](const unit_ref_t& v) {
        if (v.get() != &a) to_a = std::min(to_a, squared_cell_distance(a, *v));
        if (v.get() != &b) to_b = std::min(to_b, squared_cell_distance(b, *v));
    });
}

void collect_valets(system_t& system, std::vector<unit_ref_t>& out)
{
    each_valet(system, [&](const unit_ref_t& v) { out.push_back(v); });
}

std::vector<unit_ref_t>::iterator keep_dp_valets(std::vector<unit_ref_t>& valets)
{
    return std::stable_partition(valets.begin(), valets.end(),
                                 [](const unit_ref_t& v) { return v && living_dp_bound(*v); });
}

void apply_passive_suppression(unit::unit_t& unit, passive_list_t& list)
{
    id_set_t removed, counted;
    const double max_hp = unit.max_hp();
    const double r = max_hp > 0.0 ? unit.hp_clamped() / max_hp : 0.0;
    for (const auto& [p, count] : unit.collect_passives(117))
        if (!(p->real(0) < r && r <= p->real(1))) removed.insert(p->arg(0));
    for (const auto& [p, count] : unit.collect_passives(87)) {
        const bool held = unit.holds_condition(p->arg(0));
        if (p->arg(2) != 0 ? held : !held) (p->arg(3) != 0 ? removed : counted).insert(p->arg(1));
    }
    ai_t* ai = ai_of(unit);
    if (ai && (unit.flags & 0x0200) && unit.has_passive(122))
        for (const auto& [p, count] : unit.collect_passives(122))
            if (passive::gated_record_applies(unit, *ai, *p)) (p->arg(1) != 0 ? removed : counted).insert(p->arg(0));

    remove_if_kept_order(list, [&](const info::passiveinf_t& p) { return removed.contains(referenced_id(p)); });
    if (ai) {
        ai->mark_flag = true;
        remove_if_kept_order(list, [&](const info::passiveinf_t& p) {
            const std::int32_t id = referenced_id(p);
            return counted.contains(id) && ai->mark_ids.contains(id);
        });
    } else {
        remove_if_kept_order(list, [&](const info::passiveinf_t& p) { return counted.contains(referenced_id(p)); });
    }
}

bool ai_knows_id(unit::unit_t& unit, std::int32_t id, std::int32_t n)
{
    ai_t* ai = n == 0 ? nullptr : ai_of(unit);
    if (!ai) return true;
    ai->mark_flag = true;
    return ai->mark_ids.contains(id) == (n > 0);
}

void collect_item_candidates(std::int32_t difficulty, std::int32_t floor, std::int32_t sub_type,
                             item_candidates_t& list, double& total)
{
    const info::dropped_candidates_t offered =
        info::collect_dropped(data::game_mode(), info::dropped_filter::item, floor, difficulty);
    for (const info::dropped_candidate_t& c : offered.candidates) {
        const info::unitinf_t* item = info_table_find(std::int32_t(c.id));
        if (!item || item->type() < 6 || item->type() > 11 || item->generic_id() != sub_type) continue;
        list.push_back({c.weight, item});
        total += c.weight;
    }
}

void units_in_user_area(system_t* system, const std::vector<unit_ref_t>& units, const act::action_t& order,
                        const unit::unit_t& reference, bool leave_out_reference, std::vector<unit_ref_t>& out)
{
    for (const unit_ref_t& u : units) {
        if (!u || !rect_overlaps(u->area(), order.use_area)) continue;
        const bool taken = leave_out_reference ? u->area() != reference.area() : on_kind5_trap(system, u->area());
        if (taken) out.push_back(u);
    }
}

void refresh_all_visibility(system_t& system, act::order_list_t& list, const unit::unit_t* other)
{
    auto& hiders = unit::hider_list();
    std::erase_if(hiders, [](const std::weak_ptr<unit::unit_t>& h) { return h.expired(); });
    // A copy: a unit's orders may register or drop hiders while the walk goes on, and a unit
    // that goes away meanwhile is passed over.
    const std::vector<std::weak_ptr<unit::unit_t>> walk = hiders;
    for (const auto& entry : walk)
        if (const auto held = entry.lock())
            if (auto* npc = dynamic_cast<unit::npc_unit_t*>(held.get()))
                update_unit_visibility(system, *npc, list, true, other);
}

void place_trap_with_token(act::action_t& action, const unit::unit_t& user, std::int32_t text_id,
                           const std::function<void(const token_t&)>& place)
{
    token_t token = std::make_shared<std::int32_t>(0);
    place(token);
    act::add_discard_object_4(action, std::move(token));
    if (text_id == 0) return;
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, user);
    act::text_t text = line.to_string();
    act::add_show_log_5(action, text);
}

std::unique_ptr<collision_record_t> make_move_record(const unit::unit_t& unit, collision_values_t&& v)
{
    auto out = std::make_unique<collision_record_t>();
    out->hp_before = v.hp_before;
    out->hp_after = v.hp_after;
    out->max_hp = v.max_hp;
    out->change = v.change;
    out->pinch = v.pinch ? 1 : 0;
    out->holder = std::move(v.holder);
    out->unit_id = std::uint32_t(unit.id);
    out->kind_id = unit.race ? unit.race->key() : 0;
    out->info = unit.race;
    out->party_flags = std::uint32_t(unit.flags);
    out->area = v.area;
    out->area_now = unit.area();
    out->dir = v.dir;
    out->dead = v.dead ? 1 : 0;
    out->defeat_kind = v.defeat_kind;
    out->first_switch = v.first_switch;
    out->not_first_switch = !v.first_switch;
    out->second_switch = v.second_switch;
    return out;
}

namespace {
// Answers the ids held before when the hug had given the unit anything.
std::optional<std::vector<std::int32_t>> remove_hug_entries(unit::unit_t& unit)
{
    data::removed_conditions_t removed = data::passive_remove_by_source(unit.conditions_mut(), hug_entry_source);
    if (!removed.removed) return std::nullopt;
    return std::move(removed.before);
}
} // namespace

void hug_end_orders(act::order_list_t& list, unit::unit_t& unit, const unit::unit_t* other)
{
    if (const auto before = remove_hug_entries(unit))
        make_unit_action_orders_cb(list, unit, *before, unit.held_conditions(), {hug_entry_source}, other);
}

void hug_end_suborders(act::action_t& action, unit::unit_t& unit)
{
    if (const auto before = remove_hug_entries(unit))
        make_unit_action_suborders_cb(action, unit, *before, unit.held_conditions(), {hug_entry_source});
}

void hug_end_orders_cb(unit::unit_t& unit, const unit_change_sink_t& sink)
{
    if (const auto before = remove_hug_entries(unit))
        make_unit_action_orders(unit, *before, unit.held_conditions(), {hug_entry_source}, 0, sink);
}

} // namespace halvex::battle::logic
