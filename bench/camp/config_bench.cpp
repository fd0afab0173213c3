// The key configuration, side by side in one run:
// - the key prompt's scan of one sub-step (255 keys on the keyboard's prompt, 32 buttons on the
//   pad's, nothing newly pressed, as while the player thinks) beside a plain loop over the same
//   bytes. Goal: within 3 times the loop.
// - the command list's key column of every command of both devices beside key_name_text over
//   the same commands. Goal: within 1.5 times.
// Reported: microseconds a run of each side and the ratio.
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/config/binding_menu.h"
#include "camp/keycfg/key_callbacks.h"
#include "camp/util/pre_shared_creator.h"
#include "core/inputter/node.h"
#include "graphics/input/di_application.h"
#include "shop_camp.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

namespace {

using namespace halvex;

constexpr int scans = 10000;

void prompt_scan_against_a_plain_loop(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    const camp_bench::shop_camp_t started = camp_bench::start_shop_camp(state, camp::shop_create(0, {}));
    if (!started) return;
    const std::shared_ptr<camp::menu_node_t>& command = started.command;
    DIApplication& di = di_application();
    double prompt = 0, plain = 0;
    unsigned found = 0;
    for (auto _ : state) {
        for (const int device : {data::KEYCFG::keyboard_device, data::KEYCFG::pad_device}) {
            const auto node = camp::make_pre_shared_object<camp::kc_reception_node_t>(command->system, command->path,
                                                                                      103, device, 13, 0u);
            ++di.polls; // a poll after the one the prompt opened under
            prompt += script_bench::seconds_for(scans, [&] {
                inputter::state_t step;
                node->receive(step);
                found += step.accepts_input;
            });
            node->kill();
        }
        plain += script_bench::seconds_for(scans, [&] {
            for (int k = 1; k < 256; ++k)
                if ((di.keyboard_state[k] & 0x80) && !(di.keyboard_prev[k] & 0x80)) ++found;
            for (int b = 0; b < 32; ++b)
                if ((di.pad_state.state.rgbButtons[b] & 0x80) && !(di.pad_state.prev.rgbButtons[b] & 0x80)) ++found;
        });
        started.process->Update(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(found);
    camp_bench::report_side_by_side(state, double(state.iterations()) * scans, {"prompt_scan_us", prompt},
                                    {"plain_loop_us", plain});
    command->close_all();
    started.process->Update(1.0 / 60.0);
}
BENCHMARK(prompt_scan_against_a_plain_loop)->Unit(benchmark::kMillisecond);

void key_column_against_key_name_text(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    constexpr int lists = 200;
    const data::KEYCFG config = data::KEYCFG::make_defaults();
    double column = 0, names = 0;
    std::size_t length = 0;
    for (auto _ : state) {
        column += script_bench::seconds_for(lists, [&] {
            for (const int device : {camp::key_mode_keyboard, camp::key_mode_pad})
                for (const camp::key_target_t& t : camp::key_target_table())
                    if (t.left_out_in != device) length += camp::key_target_keys(config, device, t.input).size();
        });
        names += script_bench::seconds_for(lists, [&] {
            for (const int device : {camp::key_mode_keyboard, camp::key_mode_pad})
                for (const camp::key_target_t& t : camp::key_target_table())
                    if (t.left_out_in != device) length += data::key_name_text_all(config, device, t.input).size();
        });
    }
    benchmark::DoNotOptimize(length);
    camp_bench::report_side_by_side(state, double(state.iterations()) * lists, {"key_column_us", column},
                                    {"key_name_text_us", names});
}
BENCHMARK(key_column_against_key_name_text)->Unit(benchmark::kMillisecond);

} // namespace
