// One attack's presentation built into the real facade (the implement's facade over a headless
// core): a plain attack on three struck subjects with their HP changes and ten suborders (the
// subjects' condition icons, two HP displays, an aura, the marked units, a marker reset and
// refresh, a footer). Beside it the same number of top-level orders, 1 + 10 (the three HP
// changes, the three condition changes, two more HP changes, the aura, the marks and the
// marker refresh), played through `play_orders` into a fresh facade. Each prints its time per
// build and "allocs" (heap allocations per build, the facade's commands and the playback's
// record included). No goal of its own: the eleven orders are the yardstick the attack is read
// against, both well within a frame.
#include "attack_motion.h"
#include "battle/act/action.h"
#include "battle/act/marker_suborders.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/act/suborders.h"
#include "bench/common/alloc_counter.h"
#include "facade_stage.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace halvex::battle::act;

constexpr int subject_count = 3;
constexpr std::int32_t first_unit = 0x20000001;
constexpr double frame_us = 16667.0;

unit_id_t subject_id(int i)
{
    return unit_id_t(first_unit + 1 + i);
}

const condition_marks_t& marks()
{
    static const condition_marks_t m{{1, 0.5f}, {4, 1.0f}};
    return m;
}

std::shared_ptr<action_t> attack()
{
    user_t user;
    user.unit_id = unit_id_t(first_unit);
    user.kind_id = 101;
    user.area = user.area2 = {5, 5, 6, 6};
    user.dir = 2;
    const auto action = make_action(user, 0, false, nullptr, 0, {}, nullptr);
    action->motion_id = bench_battle::plain_attack_motion;
    action->result_level = 2;
    for (int i = 0; i < subject_count; ++i) {
        subject_t& s = action->subjects.emplace_back();
        s.unit_id = subject_id(i);
        s.kind_id = 102;
        s.area = s.area2 = {6, 4 + i, 7, 5 + i};
        s.hit_state = 2;
        make_hp_ex(s, -5.0, 40.0, 35.0, 40.0, 0);
    }
    for (int i = 0; i < subject_count; ++i) {
        auto conditions = std::make_unique<actor_condition_so>();
        conditions->unit_id = subject_id(i);
        conditions->ids = {1, 4};
        conditions->marks = marks();
        action->add_suborder(std::move(conditions));
    }
    for (int i = 0; i < 2; ++i) {
        auto hp = std::make_unique<show_hp_t>();
        hp->unit_id = subject_id(i);
        hp->hp = 35.0;
        hp->hp_max = 40.0;
        action->add_suborder(std::move(hp));
    }
    auto aura = std::make_unique<change_aura_so>();
    aura->unit_id = subject_id(2);
    aura->kind = 2;
    aura->value = 1.0f;
    aura->state = true;
    action->add_suborder(std::move(aura));
    auto marked = std::make_unique<marker_so>();
    marked->ids = {std::int32_t(subject_id(0)), std::int32_t(subject_id(1))};
    action->add_suborder(std::move(marked));
    auto reset = std::make_unique<reset_marker_t>();
    reset->ids = {std::int32_t(subject_id(2))};
    action->add_suborder(std::move(reset));
    action->add_suborder(std::make_unique<update_marker_t>());
    auto footer = std::make_unique<footer_so>();
    footer->unit_id = subject_id(0);
    footer->text = text_t("Slime");
    action->add_suborder(std::move(footer));
    return action;
}

// The top-level counterparts of the attack's HP changes and suborders.
order_list_t top_orders()
{
    order_list_t list;
    const auto hp_change = [&list](unit_id_t id) {
        auto hp = std::make_shared<change_hp_t>();
        hp->unit = hp->target = id;
        hp->value.value_first = hp->value.value_ref = 40;
        hp->value.value_last = 35;
        hp->value.total = -5;
        hp->area = {6, 4, 7, 5};
        hp->popup = true;
        list.push_back(std::move(hp));
    };
    for (int i = 0; i < subject_count; ++i)
        hp_change(subject_id(i));
    for (int i = 0; i < subject_count; ++i) {
        auto conditions = std::make_shared<actor_condition_t>();
        conditions->unit = conditions->target = subject_id(i);
        conditions->ids = {1, 4};
        conditions->marks = marks();
        list.push_back(std::move(conditions));
    }
    for (int i = 0; i < 2; ++i)
        hp_change(subject_id(i));
    auto aura = std::make_shared<change_aura_t>();
    aura->unit = aura->target = subject_id(2);
    aura->value = 1.0f;
    aura->state = true;
    list.push_back(std::move(aura));
    auto marked = std::make_shared<marker_t>();
    marked->ids = {std::int32_t(subject_id(0)), std::int32_t(subject_id(1))};
    list.push_back(std::move(marked));
    list.push_back(std::make_shared<upd_marker_t>());
    return list;
}

// Times and counts `play` (given the fresh facade) once an iteration; `make` builds what it
// plays and answers the number of orders. The facade and the orders are made and torn down
// outside the time and the count.
template <typename Make, typename Play> void measure(benchmark::State& state, Make make, Play play)
{
    double us_sum = 0;
    std::uint64_t allocation_sum = 0;
    std::size_t orders = 0;
    for (auto _ : state) {
        bench_battle::facade_stage_t stage;
        auto made = make();
        orders = made.second;
        const bench::allocation_scope_t allocations;
        const auto start = std::chrono::steady_clock::now();
        play(*stage.facade, made.first);
        const auto end = std::chrono::steady_clock::now();
        allocation_sum += allocations.count();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        us_sum += us;
        state.SetIterationTime(us / 1e6);
    }
    const double n = double(state.iterations());
    state.counters["build_us"] = us_sum / n;
    state.counters["allocs"] = double(allocation_sum) / n;
    state.counters["orders"] = double(orders);
    state.counters["frame_share"] = us_sum / n / frame_us;
}

void BM_BuildAttackPresentation(benchmark::State& state)
{
    set_motion_table(bench_battle::attack_motion());
    measure(
        state,
        [] {
            auto action = attack();
            const std::size_t orders = 1 + action->suborders.size();
            return std::pair{std::move(action), orders};
        },
        [](halvex::Interface::interface_t& facade, const std::shared_ptr<action_t>& action) {
            playback_state_t playback;
            play_context_t context(facade, playback);
            benchmark::DoNotOptimize(action->build_presentation(context).get());
            context.finish();
        });
    forget_motion_table();
}
BENCHMARK(BM_BuildAttackPresentation)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlayElevenTopOrders(benchmark::State& state)
{
    measure(
        state,
        [] {
            order_list_t list = top_orders();
            const std::size_t orders = list.size();
            return std::pair{std::move(list), orders};
        },
        [](halvex::Interface::interface_t& facade, const order_list_t& list) {
            playback_state_t playback;
            play_orders(list, facade, playback);
        });
}
BENCHMARK(BM_PlayElevenTopOrders)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
