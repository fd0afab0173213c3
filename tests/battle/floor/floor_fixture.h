#pragma once
// A program folder whose data folder holds the sample floor tables (or tables a test writes),
// reloaded for every test, with the log read back.
#include "battle/battle_fixture.h"
#include "battle/floor/floor.h"
#include "battle/floor/room_record.h"

#include <cstring>
#include <filesystem>
#include <vector>

class floor_fixture : public battle_fixture {
protected:
    void SetUp() override
    {
        // As the program does at start: a new game unloads the floor tables and its size.
        halvex::stratum::register_table_reset();
        battle_fixture::SetUp();
        for (const char* name : {"btRoom", "btField"}) {
            const std::string built = testing_env::binary_dir() + "/data/floor/" + name + ".dat";
            std::filesystem::copy_file(built, dir_ + "/data/" + name + ".dat");
        }
        reload_tables();
    }
    void TearDown() override
    {
        slot.release();
        reload_tables();
        battle_fixture::TearDown();
    }
    static void reload_tables()
    {
        halvex::stratum::room_table().unload();
        halvex::stratum::field_table().unload();
    }
    // Replaces the sample room table by these records.
    void write_rooms(const std::vector<halvex::stratum::roominf_t>& records)
    {
        std::vector<std::uint8_t> bytes(16 + records.size() * sizeof(halvex::stratum::roominf_t));
        const std::uint32_t header[4] = {0x31444c46u /* "FLD1" */, static_cast<std::uint32_t>(bytes.size()),
                                         sizeof(halvex::stratum::roominf_t),
                                         static_cast<std::uint32_t>(records.size())};
        std::memcpy(bytes.data(), header, sizeof header);
        if (!records.empty()) std::memcpy(bytes.data() + 16, records.data(), records.size() * sizeof records[0]);
        write_data("btRoom", bytes);
        reload_tables();
    }
    static xorshift128_state_t state_of(std::uint32_t seed)
    {
        return {seed * 2654435761u + 1u, seed ^ 0x9e3779b9u, ~seed, seed + 12345u};
    }
    bool generate(std::uint32_t room_id, const xorshift128_state_t& state)
    {
        slot.release();
        return halvex::stratum::load_floor(slot, &state, nullptr, nullptr, 0, room_id);
    }
    // A hand-made map: '#' rock, '.' passage, '1'-'9' room tiles. Every room is one block
    // of a row of blocks; a passage tile beside the middle of a room's side is its entrance.
    static halvex::stratum::map_builder_t ascii_map(std::vector<std::string> rows)
    {
        return [rows](ROGUE::CRogueMap& m) {
            m.tile_height = static_cast<int>(rows.size());
            m.tile_width = static_cast<int>(rows[0].size());
            m.tiles.assign(std::size_t(m.tile_width) * m.tile_height, ROGUE::TileInfo{});
            int rooms = 0;
            for (int z = 0; z < m.tile_height; ++z)
                for (int x = 0; x < m.tile_width; ++x) {
                    const char c = rows[std::size_t(z)][std::size_t(x)];
                    if (c == '.') m.tile(x, z) = {0, ROGUE::tile_passage, -1, 1, 0, 0, 0};
                    if (c >= '1' && c <= '9') {
                        m.tile(x, z) = {c - '1', ROGUE::tile_room, c - '0', 1, 0, 0, 0};
                        rooms = std::max(rooms, c - '0');
                    }
                }
            m.width = rooms;
            m.height = 1;
            m.blocks.assign(std::size_t(rooms), ROGUE::BlockInfo{});
            for (int n = 1; n <= rooms; ++n) {
                int x0, z0, x1, z1;
                m.GetAreaBounds(n, x0, z0, x1, z1);
                m.block_rooms.push_back({n - 1, 0, 1, 1});
                m.tile_rooms.push_back({x0, z0, x1 - x0 + 1, z1 - z0 + 1});
                ROGUE::BlockInfo& b = m.blocks[std::size_t(n - 1)];
                b.kind = ROGUE::block_room;
                b.room = n;
                const ROGUE::tip_t tips[4] = {
                    {x0 - 1, (z0 + z1) / 2}, {(x0 + x1) / 2, z0 - 1}, {x1 + 1, (z0 + z1) / 2}, {(x0 + x1) / 2, z1 + 1}};
                for (int s = 0; s < 4; ++s) {
                    b.side[s] = ROGUE::side_wall;
                    if (m.tile_inside(tips[s].x, tips[s].y) &&
                        m.tile(tips[s].x, tips[s].y).kind == ROGUE::tile_passage) {
                        b.side[s] = ROGUE::side_passage;
                        b.tip[s] = tips[s];
                    }
                }
            }
        };
    }
    bool build(const halvex::stratum::map_builder_t& builder)
    {
        slot.release();
        const xorshift128_state_t state{};
        return slot.create(&state, nullptr, nullptr, builder);
    }
    halvex::stratum::grid_no at(int x, int z) const { return halvex::stratum::cell_index({x, z}); }
    halvex::stratum::floor_t& floor() { return *slot.floor; }
    ROGUE::CRogueMap& map() { return *slot.floor->map; }

    halvex::stratum::floor_slot_t slot;
};
