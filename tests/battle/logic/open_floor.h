#pragma once
// Floors drawn in a test: '#' rock, '.' passage, '1' to '9' a cell of that room.
#include "battle/floor/floor.h"
#include "battle/system/system.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline bool draw_floor(halvex::battle::system_t& battle, const std::vector<std::string>& rows)
{
    battle.floor_holder.release();
    const xorshift128_state_t state{};
    return battle.floor_holder.create(&state, nullptr, nullptr, [&](ROGUE::CRogueMap& map) {
        map.tile_width = std::int32_t(rows[0].size());
        map.tile_height = std::int32_t(rows.size());
        int rooms = 0;
        for (const std::string& row : rows)
            for (const char c : row) {
                ROGUE::TileInfo t{-1, ROGUE::tile_rock, 0, 0, 0, 0, 0};
                if (c == '.') t = {-1, ROGUE::tile_passage, -1, 1, 0, 0, 0};
                if (c >= '1' && c <= '9') {
                    t = {-1, ROGUE::tile_room, c - '0', 1, 0, 0, 0};
                    rooms = std::max(rooms, c - '0');
                }
                map.tiles.push_back(t);
            }
        map.tile_rooms.resize(std::size_t(rooms));
    });
}

// One 20 × 20 room, rock at the `closed` cells ({x, y}), or rock everywhere.
inline bool draw_open_floor(halvex::battle::system_t& battle, const std::set<std::pair<int, int>>& closed = {},
                            bool all_closed = false)
{
    std::vector<std::string> rows(20, std::string(20, all_closed ? '#' : '1'));
    for (const auto& [x, y] : closed)
        rows[std::size_t(y)][std::size_t(x)] = '#';
    return draw_floor(battle, rows);
}
