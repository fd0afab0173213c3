// The message window: typing a text of three lines, and four and sixteen times as many, with
// a proportional font (whose line capacity measures prefixes of the text to come) against a
// monospace font, goal: the ratio at or below 3 at every size and the time growing like the
// lines; logging a five-line page through ScriptCmdMessage; and one frame of
// the scenario process with a shown page against one of the bare shell's empty process.
#include "app/process.h"
#include "base/archive/archive.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "bench/common/growth.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/script_flow.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_text.h"
#include "script/process/page_commands.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using script_bench::seconds_for;

using namespace halvex::script;

std::string sj(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, 65001));
}

bool set_up_scenario()
{
    return script_bench::set_up_scenario(HALVEX_BENCH_BIN_DIR);
}

// 28 full-width characters per line, three lines.
const std::string& three_lines()
{
    static const std::string text = sj("港の灯りが消える前に、船の荷物を全部確かめておかなくちゃならない。"
                                       "夜の海は静かで、遠くの灯台だけがゆっくりと回りながら光を投げていた。"
                                       "明日の朝には出航だ。忘れ物がないように、もう一度だけ見て回ろう。");
    return text;
}

// Types the text into the current bank with the given font; answers the lines typed.
int type_text(D3DFont* font, const std::string& text)
{
    MessageBank& bank = current_bank();
    D3DFont* saved = bank.font;
    bank.font = font;
    bank.line_count = 0;
    ClearTextEntryList();
    std::size_t consumed = 0;
    int lines = 0;
    do {
        TypeMessageLine(text, consumed, {});
        ++lines;
    } while (consumed < text.size());
    bank.font = saved;
    return lines;
}

void typing_proportional_against_monospace(benchmark::State& state)
{
    if (!set_up_scenario()) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    FontDesc mono = default_message_font_description();
    FontDesc prop = mono;
    prop.logfont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(prop.logfont.lfFaceName, "IPAPGothic", LF_FACESIZE - 1);
    D3DFont *m = nullptr, *p = nullptr;
    D3D_CreateFont(mono, 0, &m);
    D3D_CreateFont(prop, 0, &p);
    EnsureMessageTextPlanes();
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += three_lines();
    constexpr int n = 20;
    double proportional = 0, monospace = 0;
    int lines = 0;
    for (auto _ : state) {
        proportional += seconds_for(n, [&] { lines = type_text(p, text); });
        monospace += seconds_for(n, [&] { type_text(m, text); });
    }
    D3D_SetRenderTarget(nullptr);
    ClearTextEntryList();
    m->Release();
    p->Release();
    const double runs = double(state.iterations()) * n;
    state.counters["lines"] = lines;
    state.counters["proportional_ms"] = proportional / runs * 1e3;
    state.counters["monospace_ms"] = monospace / runs * 1e3;
    state.counters["ratio"] = proportional / monospace;
    static bench::growth_t growth;
    growth.report(state, double(state.range(0)), proportional / runs);
}
// Three lines of text, and four and sixteen times as many.
BENCHMARK(typing_proportional_against_monospace)->Apply(bench::sweep<1>)->Unit(benchmark::kMillisecond);

void script_cmd_message_five_lines(benchmark::State& state)
{
    const std::string text = sj("[ff8040]一行目[]の文章\r\n{01}二行目、{港町/みなとまち}\n&a三行目*の@文章!\n\n"
                                "　四行目はとても長い一行で、いちばん幅が広くなります\n五行目");
    CMessageLog& log = GetMessageLog();
    for (auto _ : state) {
        ScriptCmdMessage(log, text.c_str(), "name", "voice", nullptr);
        if (log.entries.size() > 1000) log.entries.clear();
    }
    log.Clear();
}
BENCHMARK(script_cmd_message_five_lines)->Unit(benchmark::kMicrosecond);

void scenario_frame_against_empty_process(benchmark::State& state)
{
    if (!set_up_scenario()) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    // A page shown and complete: the frame draws the window, the face and the text planes.
    const std::string dir = (std::filesystem::temp_directory_path() / "halvex-bench-message").string();
    std::filesystem::create_directories(dir + "/script");
    std::ofstream(dir + "/script/benchpage.scb", std::ios::binary)
        << "Script(\"benchpage\", { top = function() _name(\"x\") _face(\"mina\") _text(\"abc\") "
           "_page(1, 0, false) while true do wait() end end })";
    current_bank().line_count = -1; // no page left over from the typing benchmark
    if (ExecScriptLabel((dir + "/script/benchpage.scb").c_str(), "top") != 1) {
        state.SkipWithError("the page script did not start");
        return;
    }
    CProcess* scenario_process = top_process();
    for (int i = 0; i < 60; ++i) {
        scenario_process->Update(1.0 / 60.0);
        scenario_process->Draw();
    }
    CompleteTextEntries();
    // The bare shell's process, beneath the scenario as in the program.
    CProcess empty("Shell");
    bring_process_to_top(scenario_process);
    constexpr int n = 200;
    double scenario_frame = 0, empty_frame = 0;
    IDirect3DDevice9* device = d3d_application()->device;
    for (auto _ : state) {
        scenario_frame += seconds_for(n, [&] {
            scenario_process->Update(1.0 / 60.0);
            scenario_process->Draw();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
        empty_frame += seconds_for(n, [&] {
            empty.Update(1.0 / 60.0);
            empty.Draw();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
    }
    state.counters["scenario_frame_us"] = scenario_frame / (double(state.iterations()) * n) * 1e6;
    state.counters["empty_frame_us"] = empty_frame / (double(state.iterations()) * n) * 1e6;
    state.counters["ratio"] = scenario_frame / empty_frame;
}
BENCHMARK(scenario_frame_against_empty_process)->Unit(benchmark::kMillisecond);

} // namespace
