#include "battle/logic/movement/turn_callbacks.h"

#include "battle/act/aura_orders.h"
#include "battle/act/makers.h"
#include "battle/logic/movement/movement.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t state_aura = 2;
constexpr std::int32_t enemy_reaches_passive = 152, player_reaches_passive = 153;

void run_encounters(act::order_list_t& list, unit::unit_t& player, bool first, bool second)
{
    if (first) run_passive_use(list, player, enemy_reaches_passive);
    if (second) run_passive_use(list, player, player_reaches_passive);
}

} // namespace

std::int32_t view_mode(const unit::sight_t& sight)
{
    return sight.blind ? 1 : 2;
}

void step_scope_cb_t::operator()(scoped_t&& scoped) const
{
    emit_hide_and_mark(list, scoped, player, chain, mode, force);
}

void step_scope_so_cb_t::operator()(scoped_t&& scoped) const
{
    emit_hide_suborders(action, std::move(scoped), hides, mode, force);
}

void npc_move_scope_cb_t::operator()(scoped_t&& scoped) const
{
    emit_hide_and_mark_b(list, scoped, unit, false);
}

void npc_move_scope_so_cb_t::operator()(scoped_t&& scoped) const
{
    emit_hide_suborders(action, std::move(scoped), false, 0, false);
}

void aura_so_cb_t::operator()(bool on) const
{
    act::add_change_aura_so(action, act::unit_id_t(unit.id), {state_aura, unit.passive_factor()}, on);
}

void aura_order_cb_t::operator()(bool on) const
{
    emit_change_aura(list, unit, on, non_parallel);
}

void encounter_cb_t::operator()(bool first, bool second) const
{
    run_encounters(list, player, first, second);
}

void npc_encounter_cb_t::operator()(unit::unit_t& player, bool first, bool second) const
{
    run_encounters(list, player, first, second);
}

void view_scope_cb_t::operator()(const unit::unit_t& player, std::int32_t range,
                                 const std::shared_ptr<std::int32_t>& holder, bool flag) const
{
    emit_scope(list, player, range, holder, flag);
}

void view_scope_so_cb_t::operator()(const unit::unit_t&, std::int32_t range,
                                    const std::shared_ptr<std::int32_t>& holder, bool flag) const
{
    action.suborders.push_back(act::make_scope_so(range, holder, flag));
}

} // namespace halvex::battle::logic
