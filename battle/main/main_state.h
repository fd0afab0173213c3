#pragma once
// What the main node's library keeps for one battle: the open turn's view, the radar's
// settings, the player's walk token and the member a switch returns to.
#include "battle/main/turn_view.h"
#include "battle/system/per_battle.h"
#include "battle/system/system.h"

#include <cstdint>
#include <memory>

namespace halvex::battle {

struct main_state_t : per_battle_state_t {
    turn_view_t turn_view;
    // What the radar shows: its layer bits (0 map, 1 units, 2 portals, 3 traps, 4 fountains,
    // 5 items), the value handed to the radar display, and whether the level keys work
    // without the console key.
    struct view_settings_t {
        std::uint32_t radar_layers = 0;
        std::int32_t radar_display = 0;
        bool level_keys = false;
    } view_settings;
    void refresh_view_settings() { view_settings.radar_display = std::int32_t(view_settings.radar_layers); }
    // Set by the script: a defeat ends the floor at once (no box asks), a win after a short wait.
    bool finish_asap = false;
    // Set when a script runs the floor: headless, nobody playing it, it lets go by itself.
    bool lets_unplayed_go = false;
    // Escape, the right button or pad button 2 end the floor.
    bool escape_option = false;
    // Made on the player's first walk; the facade holds it weakly.
    std::shared_ptr<std::int32_t> walk_token;
    // The party member a switching skill returns to; 0 none.
    std::int32_t return_member = 0;
};

inline main_state_t& main_state(system_t& battle)
{
    return battle.per_battle<main_state_t>();
}

} // namespace halvex::battle
