#include "battle/main/floor_clearing.h"

#include "battle/act/orders.h"
#include "battle/info/records.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/logic/results/removal.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"

#include <memory>

namespace halvex::battle {

namespace {

constexpr std::int32_t boss_like_flag = 0x0200;

bool is_vanishing(const lower_entry_t& entry)
{
    return entry.object && entry.object->race && entry.object->race->type() == vanishing_object_kind;
}

// The first enemy in registry order whose boss-like flag is `boss`.
std::shared_ptr<unit::unit_t> first_enemy(system_t& system, bool boss)
{
    for (const auto& [key, u] : system.units)
        if (dynamic_cast<unit::enemy_unit_t*>(u.get()) && ((u->flags & boss_like_flag) != 0) == boss) return u;
    return nullptr;
}

void clear_sweep(system_t& system, act::order_list_t& orders, unit::unit_t* player, bool boss)
{
    while (const auto enemy = first_enemy(system, boss)) {
        system.units.erase(enemy->id);
        auto anime = std::make_shared<act::dead_anime_t>();
        anime->target = act::unit_id_t(enemy->id);
        orders.push_back(std::move(anime));
        logic::emit_del_unit_actor(orders, *enemy);
        logic::run_with_result_callbacks(orders, player, *enemy, boss ? 0 : cleared_enemy_kind);
    }
}

} // namespace

std::vector<std::int32_t> take_vanishing_objects(system_t& system)
{
    std::vector<std::int32_t> taken;
    auto& entries = system.lowers.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        if (!is_vanishing(*it)) {
            ++it;
            continue;
        }
        taken.push_back(it->object->id);
        it = entries.erase(it);
    }
    if (!taken.empty()) system.lowers.touch();
    return taken;
}

act::order_list_t clear_enemies(system_t& system)
{
    act::order_list_t orders;
    act::make_del_unit_actor(system, orders);
    const auto player = system.get_player_unit();
    clear_sweep(system, orders, player.get(), false);
    clear_sweep(system, orders, player.get(), true);
    return orders;
}

} // namespace halvex::battle

namespace halvex::battle::act {

void make_del_unit_actor(system_t& system, order_list_t& orders)
{
    for (const std::int32_t key : take_vanishing_objects(system)) {
        auto order = std::make_shared<del_unit_actor_t>();
        order->target = unit_id_t(key);
        orders.push_back(std::move(order));
    }
}

} // namespace halvex::battle::act
