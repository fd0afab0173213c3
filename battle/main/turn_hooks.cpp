#include "battle/main/turn_hooks.h"

#include "app/input_log.h"
#include "base/seams.h"
#include "battle/act/hiding.h"
#include "battle/act/markers.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/movement/movement.h"
#include "battle/logic/movement/repositioning.h"
#include "battle/logic/movement/visibility.h"
#include "battle/logic/movement/warp.h"
#include "battle/logic/summons/valet_calls.h"
#include "battle/logic/targeting/effect_part.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/main/node_orderings.h"
#include "battle/system/system.h"

#include <memory>

namespace halvex::battle {
namespace {

// A player warped onto its own cell has that cell's floor objects checked again.
class main_recheck_t final : public logic::player_recheck_t {
public:
    void recheck_player_cell(system_t& system) override
    {
        if (const auto node = std::dynamic_pointer_cast<main_node_t>(system.main.lock())) node->player_check_cell = -1;
    }
};

// Valets are repositioned in their chain order, those that are out last.
class chain_order_key_t final : public logic::valet_order_key_t {
public:
    std::pair<bool, std::int32_t> key(const unit::unit_t& valet) override
    {
        const unit_order_key_t key = unit_order_key(valet);
        return {key.devil, key.order};
    }
};

// The marker refresh presents the player's move on its own cell as a move does.
class player_place_presenter_t final : public logic::player_move_presenter_t {
public:
    void present(act::order_list_t& list, unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell,
                 bool flag_a, bool flag_b) override
    {
        logic::present_player_move(list, player, new_cell, old_cell, flag_a, flag_b);
    }
};

// An input log's clock stands still while a turn or a floor's opening is shown, until the
// player may act again.
class battle_presentation_probe_t final : public app::presentation_probe_t {
public:
    bool busy() override
    {
        const auto battle = current_battle();
        if (!battle || !battle->interface) return false;
        if (const auto main = battle->main.lock()) return main->showing_turn_frame();
        return !battle->interface->primary_lane().empty();
    }
};

} // namespace

void install_battle_hooks()
{
    install_main_maker();
    static battle_presentation_probe_t probe;
    app::set_presentation_probe(&probe);
    install_dungeon_io();
    logic::install_marker_refresh();
    static player_place_presenter_t presenter;
    logic::set_player_move_presenter(&presenter);
    logic::install_entry_orders();
    logic::install_withdrawals();
    logic::install_condition_giver();
    logic::install_visibility_hooks();
    logic::install_effect_part();
    static main_recheck_t recheck;
    logic::set_player_recheck(&recheck);
    static chain_order_key_t chain_order;
    logic::set_valet_order_key(&chain_order);
}

turn_hooks_t::turn_hooks_t(system_t& system) : running_(system) {}

} // namespace halvex::battle
