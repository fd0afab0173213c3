#pragma once
// A program folder whose data folder holds the sample floor tables (or tables a test writes),
// reloaded for every test, with the log read back.
#include "battle/battle_fixture.h"
#include "battle/floor/floor.h"

#include <cstring>
#include <filesystem>
#include <vector>

class floor_fixture : public battle_fixture {
protected:
    void SetUp() override
    {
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
        halvex::stratum::set_dimensions(0, 0);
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
    halvex::stratum::floor_t& floor() { return *slot.floor; }
    ROGUE::CRogueMap& map() { return *slot.floor->map; }

    halvex::stratum::floor_slot_t slot;
};
