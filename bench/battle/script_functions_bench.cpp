// The game data script functions from a Lua loop of 10^6 calls each: DAT_GetSigned,
// DAT_GetSelectItemStack and BTL_GetPlayerX (with a battle on an open floor) beside GetVar
// and an empty registered C function (goal: at most 3 times the empty function);
// BTL_GetValets(0) with 200, 800 and 3,200 valets beside building a Lua table of as many integers.
#include "base/log.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/script/floor_functions.h"
#include "battle/script/script_families.h"
#include "battle/system/system.h"
#include "bench/common/growth.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/function_index.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

namespace {

int empty_function(lua_State*)
{
    return 0;
}

lua_State* prepared_state()
{
    static lua_State* const L = [] {
        log_enabled = false;
        const std::filesystem::path folder = std::filesystem::path(BENCH_BINARY_DIR) / "datafunctions_program";
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "script");
        std::ofstream(folder / "script" / "_global.scb") << "-- nothing\n";
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
        halvex::script::install_script_functions();
        halvex::data::register_with_script_engine();
        halvex::battle::register_with_script_engine();
        EnsureScriptHost();
        lua_State* state = script_host()->state();
        lua_register(state, "EmptyFunction", empty_function);
        return state;
    }();
    return L;
}

// Runs `body` as the body of a loop of `n` calls, timed per benchmark iteration.
void run_loop(benchmark::State& state, const std::string& body, int n)
{
    lua_State* L = prepared_state();
    const std::string code = "return function() for i = 1, " + std::to_string(n) + " do " + body + " end end";
    if (luaL_dostring(L, code.c_str()) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_settop(L, 0);
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    lua_settop(L, 0);
    state.counters["ns_per_call"] = benchmark::Counter(double(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

constexpr int calls = 1000000;

void BM_EmptyFunction(benchmark::State& state)
{
    run_loop(state, "EmptyFunction()", calls);
}
BENCHMARK(BM_EmptyFunction)->Unit(benchmark::kMillisecond);

void BM_GetVar(benchmark::State& state)
{
    run_loop(state, "GetVar('a')", calls);
}
BENCHMARK(BM_GetVar)->Unit(benchmark::kMillisecond);

void BM_DatGetSigned(benchmark::State& state)
{
    run_loop(state, "DAT_GetSigned(3)", calls);
}
BENCHMARK(BM_DatGetSigned)->Unit(benchmark::kMillisecond);

void BM_DatGetSelectItemStack(benchmark::State& state)
{
    prepared_state();
    luaL_dostring(prepared_state(), "_DAT_MakeItem(0x02000001, 3, 0, 0)");
    run_loop(state, "DAT_GetSelectItemStack()", calls);
}
BENCHMARK(BM_DatGetSelectItemStack)->Unit(benchmark::kMillisecond);

void BM_BtlGetPlayerX(benchmark::State& state)
{
    prepared_state();
    halvex::battle::btl_initialize(true, false);
    halvex::battle::current_battle()->load_open_floor(16, 16, "", 2, false);
    run_loop(state, "BTL_GetPlayerX()", calls);
    halvex::battle::btl_release();
}
BENCHMARK(BM_BtlGetPlayerX)->Unit(benchmark::kMillisecond);

void BM_GetValets(benchmark::State& state)
{
    static bench::growth_t growth;
    const int count = int(state.range(0));
    prepared_state();
    auto& valets = halvex::data::game_records().dvalet.edit();
    for (int i = 0; i < count; ++i) {
        halvex::data::valet_record_t record;
        record.unit_id = 0x20000100 + i;
        valets[record.unit_id] = record;
    }
    const auto start = std::chrono::steady_clock::now();
    run_loop(state, "local t = BTL_GetValets(0)", 100);
    growth.report_since(state, double(count), start);
    valets.clear();
}
BENCHMARK(BM_GetValets)->Apply(bench::sweep<200>)->Unit(benchmark::kMicrosecond);

void BM_LuaTableOf(benchmark::State& state)
{
    static bench::growth_t growth;
    const auto count = state.range(0);
    const auto start = std::chrono::steady_clock::now();
    run_loop(state, "local t = {} for k = 1, " + std::to_string(count) + " do t[k] = k end", 100);
    growth.report_since(state, double(count), start);
}
BENCHMARK(BM_LuaTableOf)->Apply(bench::sweep<200>)->Unit(benchmark::kMicrosecond);

} // namespace
