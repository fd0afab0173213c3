#pragma once
// Operations of the running battle that the party functions call. The battle installs those
// it has built; a missing one leaves the function with its neutral answer.
#include <cstdint>

struct lua_State;

namespace halvex::data {

struct party_battle_link_t {
    // Refreshes the player's MP display from the party record; the battle HUD installs it.
    void (*notify_mp_change)() = nullptr;
    // The notice that the scripts finished setting up a floor (item passives, then the floor);
    // installed with the floor's events and battle save.
    void (*on_initialized_floor)() = nullptr;
    // The hand-written "BTL_AddInitialStopSp" of the floor population (a Lua C function);
    // installed with the floor population.
    int (*add_initial_stop_sp)(lua_State* L) = nullptr;
};
party_battle_link_t& party_battle_link();

} // namespace halvex::data
