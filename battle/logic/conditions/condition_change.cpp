#include "battle/logic/conditions/condition_change.h"

#include "battle/act/aura_orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/info/tables.h"
#include "battle/logic/results/level_change.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/classes.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t view_id = 0x24000006, hug_id = 0x24000007, form_id = 0x24000011, charm_id = 0x24000012,
                       disguise_id = 0x24000019, growth_id = 0x2400002D, withdraw_id = 0x24000028,
                       partner_id = 0x24000032;
constexpr std::int32_t form_marks_id = 0x24800001, charm_marks_id = 0x24800002;
// Form kinds of the form condition, by grade, and its plain kind.
constexpr std::int32_t form_plain = 0x122, form_grade_1 = 0x123, form_grade_2 = 0x124, form_grade_3 = 0x125;
constexpr std::int32_t level_suffix_line = 302;
constexpr std::int32_t no_display_kind = 0x21FFFFFF;

bool holds(const condition_ids_t& ids, std::int32_t id)
{
    return std::binary_search(ids.begin(), ids.end(), id);
}

std::int32_t kind_of(const unit::unit_t& unit)
{
    return unit::race_view_t::id(unit.current_race);
}

// 20 for 10 and 10 for 20: the two player characters are each other's partner.
std::int32_t partner_kind(std::int32_t kind)
{
    return kind == 10 ? 20 : kind == 20 ? 10 : 0;
}

bool charmed(const unit::unit_t& unit, const condition_ids_t& ids)
{
    return (!holds(ids, disguise_id) && (unit.flags & (1 << 11))) || holds(ids, charm_id);
}

std::int32_t form_by_grade(const unit::unit_t& unit)
{
    const std::int32_t grade = unit.race ? unit.race->order_class() : 0;
    return grade >= 3 ? form_grade_3 : grade == 2 ? form_grade_2 : form_grade_1;
}

void step_partner(unit::unit_t& unit, const condition_ids_t& after, const unit_change_sink_t& sink)
{
    system_t* const system = battle_of(unit);
    std::shared_ptr<unit::bogey_unit_t> old = system ? std::exchange(system->bogey, nullptr) : nullptr;
    std::shared_ptr<unit::bogey_unit_t> added;
    std::shared_ptr<void> presentation;
    if (const std::int32_t kind = partner_kind(kind_of(unit)); system && kind && holds(after, partner_id)) {
        system_t::bogey_result_t made = system->add_bogey_unit(kind, 1, {}, 2);
        added = std::move(made.unit);
        presentation = std::move(made.actor);
    }
    sink.on_bogey(std::move(added), std::move(presentation), std::move(old));
}

// The form step; false when the unit has no form record to take.
void step_form(unit::unit_t& unit, const condition_ids_t& before, const condition_ids_t& after,
               const unit_change_sink_t& sink)
{
    const bool c11_before = holds(before, form_id), c11_after = holds(after, form_id);
    const bool c19_before = holds(before, disguise_id), c19_after = holds(after, disguise_id);
    const bool charm_before = charmed(unit, before), charm_after = charmed(unit, after);
    if (c11_before == c11_after && c19_before == c19_after && charm_before == charm_after) return;

    bool markers_held = true;
    if (c11_before != c11_after) markers_held = holds(after, form_marks_id);
    if (charm_before != charm_after && markers_held) markers_held = holds(after, charm_marks_id);

    act::footer_value_t footer;
    std::int32_t marker = 0;
    const info::unitinf_t* form = nullptr;
    if (c19_after && dynamic_cast<unit::enemy_unit_t*>(&unit)) {
        if (disguise_name_t d = disguise_name(unit); d.record) {
            marker = d.marker;
            footer.name = d.name;
            markers_held = true;
            form = d.record;
        }
    }
    if (c11_after) {
        std::int32_t id = form_plain;
        if (unit.flags & (1 << 9))
            id = form_by_grade(unit);
        else if (c19_after)
            id = form_plain;
        else if (unit.flags & ((1 << 10) | (1 << 2) | (1 << 3)))
            id = form_by_grade(unit);
        if (const info::unitinf_t* r = ::info_table_find(id)) {
            form = r;
            marker = 0;
        }
    }
    if (!form) form = unit.race;
    if (!form) return;

    const double m0 = unit.max_hp(), h0 = unit.hp_clamped();
    if (!unit.set_race(form, charm_after)) return;
    const double m1 = unit.max_hp();
    if (unit.counts_as_enemy() && charm_before && !charm_after)
        unit.set_hp_limited(std::clamp(unit.hp(), 1.0, std::max(1.0, m1)), true);
    else if (const double d = std::floor(m1) - std::floor(m0); d >= 1.0)
        unit.set_hp_limited(h0 + d, true);

    footer.hp = unit.hp();
    footer.hp_max = unit.max_hp();
    footer.pinch = unit.is_in_pinch() ? 1 : 0;
    std::int32_t kind_id = unit.current_race ? unit.current_race->puppet_id() : 0;
    if (kind_id == no_display_kind) kind_id = kind_of(unit);
    float scale = 1.0f;
    bool ally_look = false;
    if (!c19_after) {
        ally_look = (unit.flags & ((1 << 10) | (1 << 2) | (1 << 3))) != 0;
        if (ally_look) scale = float(bt_config_get_real((unit.flags & 0xFF) ? 110 : 111, 1.0));
    }
    sink.on_footer(kind_id, scale, ally_look, markers_held, marker, footer);

    if (system_t* const system = battle_of(unit))
        if (log_t* controller = unit.logic()) {
            const aura_state_t aura = aura_state_of(*system, unit, *controller, unit.has_passive(aura_passive));
            if (aura.changed) sink.on_aura(aura.on);
        }
}

// The growth mark's level: the line of the change with its suffix, or nothing.
void step_growth(unit::unit_t& unit, const unit_change_sink_t& sink)
{
    const unit_level_change_t change = change_unit_level(unit, 1);
    if (!change.done) return;
    const act::text_t suffix = log_line_t(bt_text_plain(level_suffix_line)).to_string();
    sink.on_level(change.change, change.line.str() + suffix.str());
}

void step_hug(unit::unit_t& unit, const condition_ids_t& before, const condition_ids_t& after,
              const unit_change_sink_t& sink)
{
    const bool held_before = holds(before, hug_id), held_after = holds(after, hug_id);
    if (held_before && !held_after) {
        const unit::released_hug_t released = unit::release_hug(unit.hug);
        if (!released.carried) return;
        if (released.carrier) {
            unit::unit_t& p = *released.carried;
            p.set_area({released.cell.x, released.cell.z, released.cell.x + p.size, released.cell.z + p.size});
        }
        sink.on_hug(*released.carried, true);
    } else if (!held_before && held_after) {
        if (unit.hug)
            if (const std::shared_ptr<unit::unit_t> partner = unit.hug->carried_unit()) sink.on_hug(*partner, false);
    }
}

} // namespace

disguise_name_t disguise_name(unit::unit_t& unit)
{
    ai_t* ai = dynamic_cast<ai_t*>(unit.logic());
    if (!ai) return {};
    if (!ai->appearance) ai->appearance = make_appearance(unit);
    const info::unitinf_t* record = ::info_table_find(ai->appearance->kind_id);
    if (!record) return {};
    return {bt_text_get(1, record->key()), 3, record};
}

end_line_t condition_end_log_line(const unit::unit_t& unit, std::int32_t condition_id, std::int32_t line_arg)
{
    end_line_t out;
    std::int32_t text_id = 0;
    switch (condition_id) {
    case 0x24000001: text_id = 40; break;
    case 0x24000002: text_id = 43; break;
    case 0x24000003: text_id = 46; break;
    case 0x24000004:
        text_id = 49;
        out.flag = true;
        break;
    case 0x24000005: text_id = 52; break;
    case 0x24000006: text_id = 55; break;
    case 0x24000007: text_id = 200 + line_arg; break;
    case 0x24000008:
    case 0x24000009: text_id = 58; break;
    case 0x2400000A:
    case 0x2400000B:
    case 0x24000017: text_id = 66; break;
    case 0x2400000C:
    case 0x2400000D: text_id = 69; break;
    case 0x2400000E:
    case 0x2400000F: text_id = 72; break;
    case 0x24000010: text_id = 81; break;
    case 0x24000011: text_id = 92; break;
    case 0x24000015:
        text_id = 63;
        out.timing = CL_TIMING(2);
        break;
    case 0x2400001A: text_id = 222; break;
    case 0x2400001B: text_id = 84; break;
    case 0x2400001F: text_id = 244; break;
    case 0x24000021: text_id = 247; break;
    case 0x24000022: text_id = 95; break;
    case 0x24000023: text_id = 283; break;
    case partner_id: {
        const std::int32_t kind = kind_of(unit);
        const std::int32_t shown = partner_kind(kind) ? partner_kind(kind) : kind;
        out.line = log_line_t(bt_text_plain(326)).add_race_name(shown).to_string();
        return out;
    }
    default: return out;
    }
    log_line_t line(bt_text_plain(text_id));
    out.line = unit_log_name(line, unit).to_string();
    return out;
}

void make_unit_action_orders(unit::unit_t& unit, const condition_ids_t& before, const condition_ids_t& after,
                             const condition_ids_t& excluded, std::int32_t line_arg, const unit_change_sink_t& sink)
{
    // The sink may take the unit off the battle; it stays alive until the last step.
    const std::shared_ptr<unit::unit_t> keep = unit.self();
    bool withdrawn = false;
    if (holds(before, withdraw_id) && !holds(after, withdraw_id)) withdrawn = sink.on_withdraw();
    if (!withdrawn) {
        if ((unit.flags & 1) && holds(before, partner_id) != holds(after, partner_id)) step_partner(unit, after, sink);
        step_form(unit, before, after, sink);
        if (holds(before, view_id) != holds(after, view_id)) sink.on_view(holds(after, view_id));
        if (!(unit.flags & 1) && holds(before, growth_id) && !holds(after, growth_id)) step_growth(unit, sink);
    }
    step_hug(unit, before, after, sink);
    for (const std::int32_t id : before) {
        if (holds(after, id) || holds(excluded, id)) continue;
        end_line_t line = condition_end_log_line(unit, id, line_arg);
        if (!line.line.empty()) sink.on_log(line.line, line.timing, line.flag);
    }
}

} // namespace halvex::battle::logic
