#pragma once
// Operations of the running battle that the party functions call. The battle installs those
// it has built; a missing one leaves the function with its neutral answer.
#include <cstdint>

struct lua_State;

namespace halvex::data {

struct party_battle_link_t {
    // Switches to the next registered player (mode 1 from the scripts); its id, 0 when none.
    std::int32_t (*next_active_player)(std::int32_t mode) = nullptr;
    // Refreshes the player's MP display from the party record.
    void (*notify_mp_change)() = nullptr;
    // The notice that the scripts finished setting up a floor (item passives, then the floor).
    void (*on_initialized_floor)() = nullptr;
    // The hand-written "BTL_AddInitialStopSp" of the floor population (a Lua C function).
    int (*add_initial_stop_sp)(lua_State* L) = nullptr;
};
party_battle_link_t& party_battle_link();

} // namespace halvex::data
