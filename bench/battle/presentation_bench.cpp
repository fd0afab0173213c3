// A busy turn's actions built into the real facade (the implement's facade over a headless
// core): 40 uses, each by its own unit on four struck targets with their HP changes, playing a
// motion of the common parts (a sound, the user's step, a voice, the hit point, damage poses, a
// hit mark, a shake). Building only computes times and pushes commands, so a whole turn must
// fit in one frame: the goal is well under 16.7 ms for the 40 actions.
#include "battle/act/action.h"
#include "battle/act/motion.h"
#include "battle/act/playback.h"
#include "battle/system/interface.h"
#include "core/core.h"
#include "hvlib/hvdl/writer.h"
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
constexpr std::int32_t first_unit = 0x20000001, plain_attack = 0x23000001;

// The plain attack's motion for any kind, as the sample's motion table writes it.
motion_table_t attack_motion()
{
    auto root = hvdl_writer_t::open_root_object();
    {
        root.key(std::to_string(plain_attack));
        auto kinds = root.open_object();
        kinds.key("0");
        auto list = kinds.open_array();
        list.put_string("ATTACK0");
        list.open_array().put_int(3).put_string("ef228").put_real(0.8);
        list.open_array().put_int(0x200001).put_real(0.0).write_null().put_real(0.1);
        list.open_array().put_int(15).put_int(1);
        list.open_array().put_int(0x200).put_real(0.1);
        list.open_array().put_int(0x80);
        list.open_array().put_int(0x10002).put_int(3);
        list.open_array().put_int(0x10004).put_int(52);
        list.open_array().put_int(0x10009).put_real(0.3).put_real(0.2);
    }
    const std::vector<std::uint8_t> bytes = root.finish();
    motion_table_t table;
    read_motion_table(bytes, table);
    return table;
}

std::shared_ptr<action_t> busy_action(int i)
{
    user_t user;
    user.unit_id = unit_id_t(first_unit + i);
    user.kind_id = 101;
    user.area = user.area2 = {i % 20, i / 20, i % 20 + 1, i / 20 + 1};
    user.dir = i % 8;
    const auto action = make_action(user, 0, false, nullptr, 0, {}, nullptr);
    action->motion_id = plain_attack;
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
    set_motion_table(attack_motion());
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
