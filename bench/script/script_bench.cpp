// The per-frame script step against a bare protected call: RunScript on a loop function
// that stays (answers nil) costs the host's bookkeeping on top of one Lua call. Goal: the
// ratio stays at or below 4.
#include "base/log.h"
#include "base/path.h"
#include "bench/script/bench_timing.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/script_flow.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <lua.hpp>

namespace {

using script_bench::seconds_for;

void write(const std::filesystem::path& path, const char* text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool set_up_host()
{
    static const bool ready = [] {
        const auto dir = std::filesystem::temp_directory_path() / "halvex-bench-script";
        std::filesystem::create_directories(dir / "script");
        write(dir / "script" / "_global.scb", "function empty() end");
        write(dir / "script" / "stay.scb", "function _stay_jump_(l) end function _stay_loop_(l) return nil end");
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir.string()));
        log_enabled = false;
        EnsureScriptHost();
        return ExecScriptLabel(ResourcePath(resource_path_table, 7, "stay"), "top") == 1;
    }();
    return ready;
}

void run_script_against_bare_call(benchmark::State& state)
{
    if (!set_up_host()) {
        state.SkipWithError("the script host did not start");
        return;
    }
    lua_State* L = script_host()->state();
    constexpr int n = 10000;
    double step = 0, bare = 0;
    for (auto _ : state) {
        step += seconds_for(n, [] { benchmark::DoNotOptimize(RunScript()); });
        bare += seconds_for(n, [L] {
            lua_getglobal(L, "empty");
            benchmark::DoNotOptimize(lua_pcall(L, 0, 0, 0));
        });
    }
    state.counters["run_script_us"] = step / (double(state.iterations()) * n) * 1e6;
    state.counters["bare_pcall_us"] = bare / (double(state.iterations()) * n) * 1e6;
    state.counters["ratio"] = step / bare;
}
BENCHMARK(run_script_against_bare_call)->Unit(benchmark::kMillisecond);

} // namespace
