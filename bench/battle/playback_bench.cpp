// A turn's playback into the real facade (the implement's facade over a headless core) while
// 500 long waits tagged with unit ids already run in the two lanes: 200 top-level orders (HP
// and level changes, log lines, removals) beside the same 200 orders with empty bodies, which
// choose their nodes alike but push nothing, and beside the same orders into empty lanes. The
// goal: well under 2 ms for the 200 orders. Apart from it, the joins alone: 200 joins on a
// unit's commands over the 500 running ones, and one predicate over every running command.
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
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
namespace driver = halvex::driver;

constexpr int order_count = 200, running_commands = 500, unit_count = 100;
constexpr std::int32_t first_unit = 0x20000001;
// Longer than any run: the waits stay running while the orders play.
constexpr double long_wait_seconds = 3600.0;

unit_id_t unit_at(int i)
{
    return unit_id_t(first_unit + i % unit_count);
}

// A facade with its implement on a headless core, as the program makes them, whose lanes hold
// the running waits: five per unit, alternating between the lanes.
struct playback_stage_t {
    explicit playback_stage_t(bool busy)
    {
        Interface::install_implement_facade();
        facade = Interface::make_interface();
        facade->script_events = &script_events;
        Interface::make_implement(core, nullptr, &script_events, nullptr, *facade);
        if (!busy) return;
        for (int i = 0; i < running_commands; ++i) {
            auto wait = std::make_shared<Interface::facade_node_t>();
            wait->seconds = long_wait_seconds;
            wait->units = {std::int32_t(unit_at(i))};
            driver::container_t& lane = i % 2 ? facade->secondary_lane() : facade->primary_lane();
            lane.push(wait);
        }
    }
    halvex::core::core_t core;
    Interface::script_event_queue_t script_events;
    std::unique_ptr<Interface::interface_t> facade;
};

// An order that chooses its node as the one it stands for and pushes nothing.
class empty_order_t : public toppable_t {
public:
    explicit empty_order_t(const toppable_t& like)
    {
        unit = like.unit;
        units = like.units;
        chain = like.chain;
        parallel = like.parallel;
        wait_lane = like.wait_lane;
    }
    node_ptr play_on(iface_t&, const node_ptr& node) override { return node; }
};

const text_t& shared_line()
{
    static const text_t line("<unit>の<skill>で<num>のダメージ。");
    return line;
}

// The mix of a busy turn: HP changes beside the flow, level changes of the player in its
// sequence, log lines after everything or beside it, removals that fade in the unit's sequence.
order_list_t turn_orders()
{
    order_list_t list;
    list.reserve(order_count);
    for (int i = 0; i < order_count; ++i) {
        const unit_id_t id = unit_at(i * 7);
        switch (i % 4) {
        case 0: {
            auto hp = std::make_shared<change_hp_t>();
            hp->unit = hp->target = id;
            hp->value.value_first = hp->value.value_ref = 40;
            hp->value.value_last = 30;
            hp->value.total = -10;
            hp->area = {3, 4, 4, 5};
            hp->popup = true;
            hp->valet = i % 8 == 0;
            list.push_back(std::move(hp));
            break;
        }
        case 1: {
            auto level = std::make_shared<change_lv_t>();
            level->unit = level->target = id;
            level->parallel = false;
            level->chain = true;
            level->level = 2 + i / 4;
            level->hp = level->hp_max = 50;
            level->result = 1;
            level->area = {3, 4, 4, 5};
            level->player = true;
            list.push_back(std::move(level));
            break;
        }
        case 2: list.push_back(i % 8 == 2 ? make_log(shared_line()) : make_log_parallel(shared_line())); break;
        default: {
            auto gone = std::make_shared<del_unit_actor_t>();
            gone->unit = gone->target = id;
            gone->parallel = false;
            gone->fade_time = 0.5;
            list.push_back(std::move(gone));
        }
        }
    }
    return list;
}

order_list_t empty_orders()
{
    order_list_t list;
    list.reserve(order_count);
    for (const auto& order : turn_orders())
        list.push_back(std::make_shared<empty_order_t>(static_cast<const toppable_t&>(*order)));
    return list;
}

// Microseconds that play_orders takes over a fresh stage; the stage is made and torn down
// outside the time.
double play_microseconds(const order_list_t& orders, bool busy)
{
    playback_stage_t stage(busy);
    playback_state_t state;
    const auto start = std::chrono::steady_clock::now();
    play_orders(orders, *stage.facade, state);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

void BM_PlayOrdersOverRunningCommands(benchmark::State& state)
{
    double orders_us = 0, empty_us = 0, idle_us = 0;
    for (auto _ : state) {
        const order_list_t orders = turn_orders(), empty = empty_orders(), idle = turn_orders();
        const double played = play_microseconds(orders, true);
        empty_us += play_microseconds(empty, true);
        idle_us += play_microseconds(idle, false);
        orders_us += played;
        state.SetIterationTime(played / 1e6);
    }
    const double n = double(state.iterations());
    state.counters["orders_us"] = orders_us / n;
    state.counters["empty_bodies_us"] = empty_us / n;
    state.counters["idle_lanes_us"] = idle_us / n;
    state.counters["goal_share"] = orders_us / n / 2000.0;
}
BENCHMARK(BM_PlayOrdersOverRunningCommands)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The joins the orders' node choice makes, alone: by one unit in the primary lane, by one in
// the secondary lane and by a list of two, over the 500 running waits; each join leaves its
// latches in the tree, as a playback's would.
void BM_JoinsOverRunningCommands(benchmark::State& state)
{
    double joins_us = 0, predicate_us = 0;
    for (auto _ : state) {
        playback_stage_t stage(true);
        Interface::interface_t& iface = *stage.facade;
        // One predicate over every running command of both lanes, 200 times, before any join.
        const driver::predicate_t accept = iface.is_actors({first_unit});
        int accepted = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < order_count; ++i)
            for (driver::container_t* lane : {&iface.primary_lane(), &iface.secondary_lane()})
                for (const driver::node_ptr& node : lane->detail()->live())
                    accepted += node && accept(*node);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(accepted);
        predicate_us += std::chrono::duration<double, std::micro>(end - start).count();

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < order_count; ++i) {
            const std::int32_t id = std::int32_t(unit_at(i * 7));
            driver::node_ptr joined;
            switch (i % 3) {
            case 0: joined = iface.join_actor(id); break;
            case 1: joined = iface.join_actor_secondary(id); break;
            default: joined = iface.join_actor_list({id, std::int32_t(unit_at(i * 7 + 1))});
            }
            benchmark::DoNotOptimize(joined.get());
        }
        end = std::chrono::steady_clock::now();
        const double joined = std::chrono::duration<double, std::micro>(end - start).count();
        joins_us += joined;
        state.SetIterationTime(joined / 1e6);
    }
    const double n = double(state.iterations());
    state.counters["per_join_us"] = joins_us / n / order_count;
    state.counters["predicate_ns_per_command"] = predicate_us / n / order_count / running_commands * 1000.0;
}
BENCHMARK(BM_JoinsOverRunningCommands)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
