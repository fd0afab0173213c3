#include "battle/logic/results/boss_cleanup.h"

#include "battle/act/action.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <climits>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t zone_object_type = 4; // the unit type of the objects a boss keeps up
// The defeat mark of a unit removed without defeat results.
constexpr std::int32_t removed_without_results = INT32_MIN;
constexpr int carried_drop = 5; // the place kind of an item a unit carried

std::vector<std::shared_ptr<unit::unit_t>> hostile_units(const battle::system_t& system)
{
    std::vector<std::shared_ptr<unit::unit_t>> out;
    for (const auto& [id, u] : system.units)
        if (u && hostile_byte(*u) != 0) out.push_back(u);
    return out;
}

// The kind id the presentation looks the vanishing up by.
std::int32_t kind_id_of(const unit::unit_t& u)
{
    return u.current_race ? u.current_race->key() : 0;
}

// Takes the unit's carried items out and drops each through the hook; `dropped` gets the
// token of each item that landed. Without the hook the unit keeps its items.
// Drops each carried item of a leaving enemy next to it (the defeat results' drop, place kind 5)
// and hands on the floor item of each that found a place.
template <class Dropped> void drop_carried_items(battle::system_t& system, unit::unit_t& u, Dropped&& dropped)
{
    auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&u);
    if (!enemy || enemy->status().carried.empty()) return;
    for (const data::item_t& item : enemy->take_carried_items()) {
        if (item.id == 0) continue;
        std::shared_ptr<void> token;
        defeat_callbacks_t callbacks;
        callbacks.on_item_dropped = [&](unit::unit_t&, const std::shared_ptr<unit::lower_t>& object,
                                        const Interface::node_ptr&,
                                        const std::shared_ptr<std::int32_t>&) { token = object; };
        if (drop_item_near(system, u, item, carried_drop, callbacks) && token) dropped(std::move(token));
    }
}

// Ends a running poison rain; whether it was running.
bool end_poison_rain(battle::system_t& system)
{
    if (!system.field_effects.poison_rain) return false;
    system.field_effects.poison_rain.reset();
    return true;
}

} // namespace

bool is_boss_alive(const battle::system_t& system)
{
    for (const auto& [id, u] : system.units)
        if (u && (hostile_byte(*u) & hostile_boss_bit) && u->hp() >= 1.0) return true;
    return false;
}

std::vector<act::unit_id_t> remove_type4_objects(battle::system_t& system)
{
    system.lowers.refresh();
    std::vector<act::unit_id_t> ids;
    for (const lower_entry_t& e : system.lowers.entries)
        if (e.object && e.object->current_race && e.object->current_race->type() == zone_object_type)
            ids.push_back(act::unit_id_t(e.object->id));
    for (const act::unit_id_t id : ids)
        system.lowers.remove(std::int32_t(id));
    if (!ids.empty()) system.lowers.touch();
    return ids;
}

void remove_type4_objects_orders(battle::system_t& system, act::order_list_t& list)
{
    for (const act::unit_id_t id : remove_type4_objects(system))
        list.push_back(act::make_del_unit_actor(id, 0.0));
}

void clear_floor_after_boss_so(battle::system_t& system, act::action_t& order, unit::unit_t* user,
                               const defeat_callback_t& defeated)
{
    if (is_boss_alive(system)) return;
    if (std::vector<act::unit_id_t> ids = remove_type4_objects(system); !ids.empty())
        act::add_erase_actors_so(order, std::move(ids));
    if (end_poison_rain(system)) {
        emit_aura_update_sos(system, order);
        act::add_show_poison_rain_so(order, false);
    }
    for (const std::shared_ptr<unit::unit_t>& u : hostile_units(system)) {
        act::unit_t& snapshot = order.unit_snapshots.try_emplace(act::unit_id_t(u->id), *u).first->second;
        snapshot.defeat_mark = removed_without_results;

        auto hide = std::make_unique<act::dead_to_hide_like_so>();
        hide->unit_id = act::unit_id_t(u->id);
        hide->kind_id = kind_id_of(*u);
        order.add_suborder(std::move(hide));

        if (defeated) defeated(order, snapshot, snapshot.defeat_mark, snapshot.defeat_kind, user, u, false, nullptr);
        drop_carried_items(system, *u,
                           [&](std::shared_ptr<void> token) { act::add_discard_object_7(order, std::move(token)); });
    }
}

void clear_floor_after_boss(battle::system_t& system, act::order_list_t& list, const unit::unit_t& fallen,
                            const unit::unit_t* other, double delay)
{
    if (is_boss_alive(system)) return;
    remove_type4_objects_orders(system, list);
    if (end_poison_rain(system)) {
        emit_aura_updates(system, list);
        auto rain = act::make_show_poison_rain(false);
        if (other) {
            rain->units = two_unit_ids(fallen, *other);
            rain->wait_lane = 0;
        } else {
            rain->unit = act::unit_id_t(fallen.id);
        }
        append_show_poison_rain(list, std::move(rain));
    }
    for (const std::shared_ptr<unit::unit_t>& u : hostile_units(system)) {
        system.units.erase(u->id);

        auto hide = std::make_shared<act::dead_to_hide_like_t>();
        hide->target = act::unit_id_t(u->id);
        hide->kind_id = kind_id_of(*u);
        hide->delay = delay;
        if (other) {
            hide->units = two_unit_ids(*u, *other);
            hide->wait_lane = 2;
        } else {
            hide->unit = act::unit_id_t(u->id);
            hide->wait_lane = 1;
        }
        list.push_back(std::move(hide));

        drop_carried_items(system, *u, [&](std::shared_ptr<void> token) {
            auto discard = std::make_shared<act::discard_t>();
            discard->unit = act::unit_id_t(u->id);
            discard->parallel = false;
            discard->objects.push_back(std::move(token));
            list.push_back(std::move(discard));
        });
    }
}

void append_show_poison_rain(act::order_list_t& list, std::unique_ptr<act::show_poison_rain_t> order)
{
    list.push_back(std::move(order));
}

} // namespace halvex::battle::logic
