#pragma once
// A battle on the ten-room floor over the sample tables, the player standing in a drawn room:
// the scene the action benchmarks start from.
#include "battle/data/reset.h"
#include "battle/system/system.h"
#include "ten_rooms.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

namespace bench_battle {

// Copies the sample tables into BENCH_BINARY_DIR/`folder` once per program, then makes the
// battle afresh with the player `player_id` facing `dir`; `passages` joins the rooms.
inline std::shared_ptr<halvex::battle::system_t> ten_room_battle(const std::string& folder, bool passages,
                                                                 std::int32_t player_id, std::int32_t dir)
{
    static const bool prepared = [&folder] {
        prepare_folder(std::filesystem::path(BENCH_BINARY_DIR) / folder, BENCH_DATA_DIR, {"info", "config", "text"});
        return true;
    }();
    (void)prepared;
    halvex::data::reset_game_globals();
    halvex::battle::btl_initialize(true, false);
    std::shared_ptr<halvex::battle::system_t> battle = halvex::battle::current_battle();
    const xorshift128_state_t seed{};
    battle->floor_holder.create(&seed, nullptr, nullptr, ten_rooms(passages));
    battle->set_player(player_id, {INT_MIN, INT_MIN}, dir);
    return battle;
}

} // namespace bench_battle
