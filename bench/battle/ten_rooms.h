#pragma once
// What the placement and population benchmarks share: a program folder with the built sample
// tables and a script host, and the 64 x 64 floor of ten 9 x 9 rooms in two rows of five.
#include "base/log.h"
#include "base/path.h"
#include "battle/floor/floor.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace bench_battle {

// Makes the folder once per program: the ".dat" files of the given areas of the built data.
inline void prepare_folder(const std::filesystem::path& folder, const std::filesystem::path& built,
                           std::initializer_list<const char*> areas)
{
    namespace fs = std::filesystem;
    log_enabled = false;
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "script");
    std::ofstream(folder / "script" / "_global.scb") << "-- nothing\n";
    for (const char* area : areas)
        for (const auto& entry : fs::directory_iterator(built / area))
            if (entry.path().extension() == ".dat")
                fs::copy_file(entry.path(), folder / "data" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
    halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
    EnsureScriptHost();
}

constexpr int ten_rooms_grid = 64;

// A floor 64 tiles across of `rows` rows of five 9 x 9 rooms, 28 tiles apart. With `passages`, a
// passage along each row joins its rooms.
inline halvex::stratum::map_builder_t room_rows(int rows, bool passages)
{
    return [rows, passages](ROGUE::CRogueMap& map) {
        constexpr int grid = ten_rooms_grid;
        const int height = 8 + 28 * rows;
        map.tile_width = grid;
        map.tile_height = height;
        map.tiles.assign(std::size_t(grid) * std::size_t(height), ROGUE::TileInfo{});
        map.tile_rooms.clear();
        if (passages)
            for (int row = 0; row < rows; ++row)
                for (int x = 2; x < 62; ++x)
                    map.tile(x, 12 + row * 28) = {0, ROGUE::tile_passage, -1, 1, 0, 0, 0};
        for (int n = 0; n < 5 * rows; ++n) {
            const int x0 = 2 + (n % 5) * 12, z0 = 8 + (n / 5) * 28;
            for (int z = z0; z < z0 + 9; ++z)
                for (int x = x0; x < x0 + 9; ++x)
                    map.tile(x, z) = {0, ROGUE::tile_room, n + 1, 1, 0, 0, 0};
            map.tile_rooms.push_back({x0, z0, 9, 9});
        }
    };
}

// The 64 x 64 floor of ten 9 x 9 rooms in two rows of five.
inline halvex::stratum::map_builder_t ten_rooms(bool passages)
{
    return room_rows(2, passages);
}

// Times generating the floor alone (its release is not timed).
inline void time_generation(benchmark::State& state, const halvex::stratum::map_builder_t& builder)
{
    const xorshift128_state_t seed{};
    for (auto _ : state) {
        halvex::stratum::floor_slot_t slot;
        benchmark::DoNotOptimize(slot.create(&seed, nullptr, nullptr, builder));
        state.PauseTiming();
        slot.release();
        state.ResumeTiming();
    }
}

} // namespace bench_battle
