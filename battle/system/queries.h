#pragma once
// What scripts, the camp and the logic ask of the current battle; each answers its neutral
// value when no battle exists.
#include "battle/floor/field_record.h"
#include "battle/info/records.h"
#include "battle/system/interface.h"

#include <cstdint>
#include <optional>

namespace halvex::info {
struct deviltry_skill_list_t;
}

namespace halvex::battle {

// The serial of the first record of the dungeon of `id` (a dungeon id or a floor serial), 0
// when unknown.
std::int32_t find_entry_floor_serial(std::int32_t id);
// The field record named by the floor record, else the field table's default record.
std::optional<stratum::fieldinf_t> terrain_at(const info::floorinf_t& record);
// Display names; the texts stay valid for the process.
const char* floor_name(std::int32_t serial);
const char* floor_name_ex(std::int32_t serial);
// The direction 0-7 from the point (script coordinates) to the player; -1 on the player's
// centre; 4 without a player or for an unset coordinate.
std::int32_t opposite_dir(std::int32_t x, std::int32_t z, std::int32_t info_id);
void set_visible(bool visible);
// Inactive with `keep_drawn`: the process draws but does not advance.
void set_active(bool active, bool keep_drawn);
// Switches the active player. Id 0 fails; without a battle only signed variable 0 is set.
// Inside a battle, unless forced, the main loop must be there and not busy; the new player
// takes the old one's cell and direction, or is placed anew when there is none.
struct player_switch_t {
    Interface::node_ptr node;
    bool ok = false;
};
player_switch_t set_active_player(std::int32_t id, std::int32_t mode, bool force);
// To the player record after the active one (wrapping), never forced.
struct next_player_t {
    bool ok = false;
    std::int32_t id = 0;
    Interface::node_ptr node;
};
next_player_t next_active_player(std::int32_t mode);
// The info id of the player's record, 0 without a battle or player.
std::int32_t player_info_id();
// Drops the unlocked-skill list that battles share, and the full deviltry list (with the data
// model's reset).
void forget_unlocked_skills();
// The deviltry list of every level (99), built on first use: the DP gauge's maximum and rates.
const info::deviltry_skill_list_t& full_deviltry_skill_list();

} // namespace halvex::battle
