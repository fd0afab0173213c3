#include "battle/logic/results/removal.h"

#include "battle/act/hiding.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet.h"

namespace halvex::battle::logic {

namespace {

constexpr double actor_fade_seconds = 0.5;
constexpr std::int32_t darkening_passive = 131;

} // namespace

void emit_del_unit_actor(act::order_list_t& orders, const unit::unit_t& unit, const unit::unit_t* second)
{
    std::shared_ptr<act::del_unit_actor_t> order =
        act::make_del_unit_actor(act::unit_id_t(unit.id), actor_fade_seconds);
    if (second)
        order->bind(act::unit_id_t(second->id), act::unit_id_t(unit.id));
    else
        order->bind(act::unit_id_t(unit.id), nullptr);
    orders.push_back(std::move(order));
}

void emit_dead_to_hide(act::order_list_t& orders, unit::unit_t& unit, std::int32_t value)
{
    const bool darkens = unit.has_passive(darkening_passive);
    store_dp_valet_record(unit);
    auto order = std::make_shared<act::dead_to_hide_t>();
    order->bind(act::unit_id_t(unit.id), nullptr);
    order->target = act::unit_id_t(unit.id);
    order->kind_id = unit.race ? unit.race->key() : 0;
    const unit::rect_t area = unit.area();
    order->area = {area[0], area[1], area[2], area[3]};
    order->player_side = ally_byte(unit) != 0;
    order->hostile = hostile_byte(unit) & 0x04;
    order->flag = false;
    order->value = value;
    orders.push_back(std::move(order));
    if (auto* system = battle_of(unit); darkens && system) emit_show_dark(*system, orders, nullptr, true);
}

void store_dp_valet_record(const unit::unit_t& unit)
{
    if (!unit.has_passive(dp_bound_passive)) return;
    data::dungeon_sub_record_t call;
    for (const auto& [entry, count] : unit.collect_passives(dp_bound_passive))
        collect_passive_params(call.offered_kinds, *entry);
    const unit::rect_t area = unit.area();
    call.x = area[0];
    call.y = area[1];
    call.direction = unit.dir;
    call.kind_id = unit.race ? unit.race->key() : 0;
    const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&unit);
    call.value = valet ? valet->member_value : 0;
    // edit() marks the run record changed.
    data::dungeon_run_record()->edit().sub = std::move(call);
}

void end_hug_orders(act::order_list_t& orders, unit::unit_t& unit)
{
    if (const std::shared_ptr<unit::unit_t> partner = hug_partner(unit)) hug_end_orders(orders, *partner, nullptr);
    hug_end_orders(orders, unit, nullptr);
    if (auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit)) {
        npc->hide_request = 0;
        emit_show(*npc, orders, true, nullptr);
    }
}

void end_hug_so(act::action_t& action, unit::unit_t& unit)
{
    if (const std::shared_ptr<unit::unit_t> partner = hug_partner(unit)) hug_end_suborders(action, *partner);
    hug_end_suborders(action, unit);
    if (auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit)) {
        npc->hide_request = 0;
        emit_shows_so(*npc, action, true);
    }
}

} // namespace halvex::battle::logic
