// The registered script functions from a Lua loop: 10^6 calls each of GetVar, SetVar,
// _random, _getlot over 20 entries and GetTimer, against the same loop over an empty
// registered C function and an empty loop. Goal: each function within 3 times the empty C
// function (about 1 µs a call). Also the cost of opening a state with the whole registration
// against luaL_openlibs alone.
#include "base/log.h"
#include "base/path.h"
#include "bench/script/bench_timing.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

namespace {

using script_bench::seconds_for;

constexpr int calls = 1000000;

int empty_function(lua_State*)
{
    return 0;
}

// A host of its own, made again for each benchmark: a host that an earlier benchmark of this
// program left (made before the functions were installed, over another folder) would not know
// them.
lua_State* host_state()
{
    const auto dir = std::filesystem::temp_directory_path() / "halvex-bench-functions";
    std::filesystem::create_directories(dir / "script");
    std::ofstream(dir / "script" / "_global.scb", std::ios::binary) << "-- empty";
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir.string()));
    log_enabled = false;
    DestroyScriptHost();
    halvex::script::install_script_functions();
    if (!EnsureScriptHost()) return nullptr;
    lua_State* state = script_host()->state();
    lua_register(state, "empty_c", empty_function);
    return luaL_dostring(state, "_clearlot() for i = 1, 20 do _setlot(i, i) end SetVar('x', 1)") == 0 ? state : nullptr;
}

// Seconds for one run of a Lua loop of `calls` rounds around the statement.
double loop_seconds(lua_State* L, const char* statement)
{
    const std::string code = "for i = 1, " + std::to_string(calls) + " do " + statement + " end";
    if (luaL_loadstring(L, code.c_str()) != 0) return 0;
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    const double s = seconds_for(1, [L, ref] {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        benchmark::DoNotOptimize(lua_pcall(L, 0, 0, 0));
    });
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    return s;
}

void functions_against_an_empty_c_function(benchmark::State& state)
{
    lua_State* L = host_state();
    if (!L) {
        state.SkipWithError("the script host did not start");
        return;
    }
    const struct {
        const char* name;
        const char* statement;
    } loops[] = {
        {"empty_loop", ""},           {"empty_c", "empty_c()"},     {"GetVar", "GetVar('x')"},
        {"SetVar", "SetVar('x', i)"}, {"_random", "_random(1, 6)"}, {"_getlot", "_getlot()"},
        {"GetTimer", "GetTimer()"},
    };
    double seconds[std::size(loops)] = {};
    for (auto _ : state)
        for (std::size_t i = 0; i < std::size(loops); ++i)
            seconds[i] += loop_seconds(L, loops[i].statement);
    const double runs = double(state.iterations()) * calls;
    for (std::size_t i = 0; i < std::size(loops); ++i) {
        state.counters[std::string(loops[i].name) + "_us"] = seconds[i] / runs * 1e6;
        if (i >= 2) state.counters[std::string(loops[i].name) + "_ratio"] = seconds[i] / seconds[1];
    }
}
BENCHMARK(functions_against_an_empty_c_function)->Unit(benchmark::kMillisecond)->Iterations(3);

void open_state_with_the_registration(benchmark::State& state)
{
    halvex::script::install_script_functions();
    constexpr int n = 200;
    double bare = 0, full = 0;
    for (auto _ : state) {
        bare += seconds_for(n, [] {
            lua_State* L = luaL_newstate();
            luaL_openlibs(L);
            lua_close(L);
        });
        full += seconds_for(n, [] {
            lua_State* L = luaL_newstate();
            luaL_openlibs(L);
            halvex::script::tolua_bindings_open(L);
            lua_close(L);
        });
    }
    state.counters["openlibs_us"] = bare / (double(state.iterations()) * n) * 1e6;
    state.counters["registered_us"] = full / (double(state.iterations()) * n) * 1e6;
    state.counters["ratio"] = full / bare;
}
BENCHMARK(open_state_with_the_registration)->Unit(benchmark::kMillisecond);

} // namespace
