// The battle system: making and destroying a battle (its resource backup and the full
// collection of its release) beside a full collection alone; loading a 16 x 16, 32 x 32 and
// 64 x 64 open floor into a battle beside generating the same floor alone.
#include "base/log.h"
#include "base/path.h"
#include "battle/system/system.h"
#include "bench/common/growth.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"

#include <benchmark/benchmark.h>
#include <chrono>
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

// Floors of 16, 32 and 64 tiles across: a fourfold area each step.
void floor_sides(benchmark::internal::Benchmark* b)
{
    b->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
}

void BM_LoadOpenFloor(benchmark::State& state)
{
    prepare_folder();
    static bench::growth_t growth;
    const int side = int(state.range(0));
    double loading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        btl_initialize(true, false);
        const auto b = current_battle();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b->load_open_floor(side, side, "", 2, false));
        loading += bench::seconds_since(start);
        state.PauseTiming();
        btl_release();
        state.ResumeTiming();
    }
    growth.report(state, double(side) * side, loading / double(state.iterations()));
}
BENCHMARK(BM_LoadOpenFloor)->Apply(floor_sides);

void BM_GenerateOpenFloorAlone(benchmark::State& state)
{
    prepare_folder();
    static bench::growth_t growth;
    const int side = int(state.range(0));
    const xorshift128_state_t seed{};
    double generating = 0;
    for (auto _ : state) {
        halvex::stratum::floor_slot_t slot;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(slot.create(&seed, nullptr, nullptr, halvex::stratum::fixed_map_builder(side, side)));
        generating += bench::seconds_since(start);
        state.PauseTiming();
        slot.release();
        state.ResumeTiming();
    }
    growth.report(state, double(side) * side, generating / double(state.iterations()));
}
BENCHMARK(BM_GenerateOpenFloorAlone)->Apply(floor_sides);

} // namespace
