// A busy turn's actions built into the real facade (the implement's facade over a headless
// core): 40 uses, each by its own unit on four struck targets with their HP changes, playing a
// motion of the common parts (a sound, the user's step, a voice, the hit point, damage poses, a
// hit mark, a shake). Building only computes times and pushes commands, so a whole turn must
// fit in one frame: the goal is well under 16.7 ms for the 40 actions.
#include "attack_motion.h"
#include "battle/act/action.h"
#include "battle/act/motion.h"
#include "battle/act/playback.h"
#include "battle/system/interface.h"
#include "core/core.h"
#include "interface/facade.h"
#include "interface/implement.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle::act;
namespace Interface = halvex::Interface;

constexpr int action_count = 40, targets_per_action = 4;
constexpr std::int32_t first_unit = 0x20000001;
using bench_battle::plain_attack_motion;

std::shared_ptr<action_t> busy_action(int i)
{
    user_t user;
    user.unit_id = unit_id_t(first_unit + i);
    user.kind_id = 101;
    user.area = user.area2 = {i % 20, i / 20, i % 20 + 1, i / 20 + 1};
    user.dir = i % 8;
    const auto action = make_action(user, 0, false, nullptr, 0, {}, nullptr);
    action->motion_id = plain_attack_motion;
    action->result_level = 2;
    for (int t = 0; t < targets_per_action; ++t) {
        subject_t& s = action->subjects.emplace_back();
        s.unit_id = unit_id_t(first_unit + 100 + i * targets_per_action + t);
        s.kind_id = 102;
        s.area = s.area2 = {t, 10 + i % 5, t + 1, 11 + i % 5};
        s.hit_state = 2;
        make_hp_ex(s, -5.0, 40.0, 35.0, 40.0, 0);
    }
    return action;
}

void BM_BuildABusyTurn(benchmark::State& state)
{
    set_motion_table(bench_battle::attack_motion());
    for (auto _ : state) {
        halvex::core::core_t core;
        Interface::script_event_queue_t script_events;
        Interface::install_implement_facade();
        const std::unique_ptr<Interface::interface_t> facade = Interface::make_interface();
        facade->script_events = &script_events;
        Interface::make_implement(core, nullptr, &script_events, nullptr, *facade);
        std::vector<std::shared_ptr<action_t>> actions;
        for (int i = 0; i < action_count; ++i)
            actions.push_back(busy_action(i));
        playback_state_t playback;
        const auto start = std::chrono::steady_clock::now();
        {
            play_context_t context(*facade, playback);
            for (const auto& action : actions)
                benchmark::DoNotOptimize(action->build_presentation(context).get());
            context.finish();
        }
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        state.SetIterationTime(us / 1e6);
        state.counters["turn_us"] = us;
        state.counters["goal_share"] = us / 16667.0;
    }
    forget_motion_table();
}
BENCHMARK(BM_BuildABusyTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
