// The main node's presentation around the player's turn: the exclamation over a player who
// spotted enemies and what an open turn shows (the turn number, the hiding units, the condition icons).
#include "base/clock.h"
#include "battle/act/hiding.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/movement/movement.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/main/node_orderings.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "battle/unit/unit.h"

#include <limits>
#include <vector>

namespace halvex::battle {

namespace {

// How long the player waits on an exclamation over it, and on a turn before its condition icons
// are shown again (seconds).
constexpr double exclamation_seconds = 0.1 + 0.7;
constexpr double icon_delay_seconds = 0.25;

bool is_hidden_unit(const unit::unit_t& u)
{
    const auto* npc = dynamic_cast<const unit::npc_unit_t*>(&u);
    return npc && npc->is_hidden();
}

} // namespace

void main_node_t::show_exclamation()
{
    // An enemy lost from sight counts as lost only until this step: one that comes back later
    // is spotted anew.
    logic::logic_state(*system).lost_sight_ids.clear();
    // The spottings wait until the presentation has shown the enemies spotted (it holds the
    // alert token until then).
    if (logic::logic_state(*system).spotted_ids.empty() || !logic::logic_state(*system).alert_token.expired()) return;
    logic::logic_state(*system).spotted_ids.clear();
    const auto player = system->player_unit();
    if (!player || !cell_is_open(*player)) return;
    const auto r = player->area();
    iface->secondary_container.push(iface->pop_exclamation({r[0], r[1]}));
    // The exclamation plays out before the player may act.
    input_blocked_until = now_seconds() + exclamation_seconds;
}

void main_node_t::present_turn(const inputter::state_t& state)
{
    auto& view = main_state(*system).turn_view;
    view.held_node.reset();
    const std::int32_t turn = system->turns.pc;
    if (view.shown_turn != turn) {
        view.shown_turn = turn;
        iface->secondary_container.push(iface->show_turn(turn));
    }
    if (view.visibility_due) {
        view.visibility_due = false;
        if (view.phase == 1) refresh_hiders();
    }
    if (view.icon_turn != turn) {
        view.icon_turn = turn;
        view.icon_seconds = 0.0;
        return;
    }
    view.icon_seconds += state.logic_dt;
    if (view.icon_seconds <= icon_delay_seconds) return;
    // Once per turn.
    view.icon_seconds = -std::numeric_limits<double>::infinity();
    for (const auto& [id, u] : system->units)
        if (u && u->hp() >= 1.0 && !is_hidden_unit(*u))
            iface->secondary_container.push(
                iface->set_conditions(u->id, u->passive_32_ids_sorted(), u->passive_95_list()));
}

void main_node_t::refresh_hiders()
{
    const auto player = system->player_unit();
    act::order_list_t orders;
    auto& hiders = unit::hider_list();
    std::erase_if(hiders, [](const std::weak_ptr<unit::unit_t>& h) { return h.expired(); });
    // A copy: the visibility step may register more hiders.
    for (const auto& weak : std::vector<std::weak_ptr<unit::unit_t>>(hiders))
        if (const auto npc = std::dynamic_pointer_cast<unit::npc_unit_t>(weak.lock()))
            logic::update_unit_visibility(*system, *npc, orders, false, nullptr);
    if (orders.empty() || !player) return;
    logic::player_step(orders, *player, logic::unit_cell_index(*player), player->sight(), false, true);
    act::play_orders(orders, *iface, playback);
}

} // namespace halvex::battle
