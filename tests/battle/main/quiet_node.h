#pragma once
// The battle's main node for a test: made by the installed maker for the player, with a
// decision that lets every other unit do nothing.
#include "battle/main/main_node.h"
#include "battle/system/system.h"
#include "settable_services.h"

#include <memory>

// `quiet` decides for the other units, the node's own services doing the rest; it must outlive
// the node.
inline std::shared_ptr<halvex::battle::main_node_t> start_quiet_node(halvex::battle::system_t& battle,
                                                                     const std::shared_ptr<units::unit_t>& player,
                                                                     settable_services_t& quiet)
{
    using namespace halvex::battle;
    battle.start_main_loop(player);
    auto node = std::static_pointer_cast<main_node_t>(battle.main.lock());
    if (node) {
        quiet.base = &node->own_services();
        quiet.on_decide = [](turn_context_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool, bool) {
            return 0;
        };
        node->set_turn_services(&quiet);
    }
    return node;
}
