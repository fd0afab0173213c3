// The battle system: making and destroying a battle (its resource backup and the full
// collection of its release) beside a full collection alone; loading a 64 x 64 open floor
// into a battle beside generating the same floor alone.
#include "base/log.h"
#include "base/path.h"
#include "battle/system/system.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <lua.hpp>

namespace {
using namespace halvex::battle;

void prepare_folder()
{
    static const bool done = [] {
        log_enabled = false;
        const std::filesystem::path folder = std::filesystem::path(BENCH_BINARY_DIR) / "btsystem_program";
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "script");
        std::ofstream(folder / "script" / "_global.scb") << "-- nothing\n";
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
        return EnsureScriptHost();
    }();
    (void)done;
}

void BM_MakeAndReleaseBattle(benchmark::State& state)
{
    prepare_folder();
    for (auto _ : state) {
        btl_initialize(true, false);
        btl_release();
    }
}
BENCHMARK(BM_MakeAndReleaseBattle)->Unit(benchmark::kMicrosecond);

void BM_FullCollectionAlone(benchmark::State& state)
{
    prepare_folder();
    lua_State* L = script_host()->state();
    for (auto _ : state)
        lua_gc(L, LUA_GCCOLLECT, 0);
}
BENCHMARK(BM_FullCollectionAlone)->Unit(benchmark::kMicrosecond);

void BM_LoadOpenFloor64(benchmark::State& state)
{
    prepare_folder();
    for (auto _ : state) {
        state.PauseTiming();
        btl_initialize(true, false);
        const auto b = current_battle();
        state.ResumeTiming();
        benchmark::DoNotOptimize(b->load_open_floor(64, 64, "", 2, false));
        state.PauseTiming();
        btl_release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadOpenFloor64)->Unit(benchmark::kMicrosecond);

void BM_GenerateOpenFloor64Alone(benchmark::State& state)
{
    prepare_folder();
    const xorshift128_state_t seed{};
    for (auto _ : state) {
        halvex::stratum::floor_slot_t slot;
        benchmark::DoNotOptimize(slot.create(&seed, nullptr, nullptr, halvex::stratum::fixed_map_builder(64, 64)));
        state.PauseTiming();
        slot.release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateOpenFloor64Alone)->Unit(benchmark::kMicrosecond);

} // namespace
