// The battle presentation's per-sub-step work, each side by side with the plain code doing the
// same, both timed in the same rounds (the fastest round of each side counts: on a busy
// machine a preempted round says nothing):
// - `find_actor`: 10^6 lookups among 200 actors (one id repeated, two alternating, random ids)
//   beside std::map::find answering the same shared reference. Goal: no slower on random ids,
//   faster on repeated ones.
// - `join_actor` and `join_actors` over 1,000 live commands beside a walk of the primary
//   container's leaves finding the same commands. The join also links its node behind them;
//   the walk only finds.
// - An advancer pass over 2,000 entries, steady and re-sorted every pass (one entry replaced,
//   removed or expired), beside a plain loop over weak references to twins of the entries in
//   the same order calling the same tick, with the same churn. Goal: ≤ 2×.
// - 200 moves per sub-step (half fly, half run): allocations per tick (goal 0) and share of
//   the 4 ms frame.
#include "base/object.h"
#include "battle/floor/geometry.h"
#include "bench/common/alloc_counter.h"
#include "bench/common/growth.h"
#include "core/advancer/node.h"
#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/command/command.h"
#include "interface/implement.h"
#include "interface/move/horizontal_move.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {
namespace iface = halvex::Interface;
namespace advancer = halvex::advancer;
namespace driver = halvex::driver;
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

// A small deterministic generator, so that every run draws the same ids.
struct lcg_t {
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    std::uint32_t below(std::uint32_t n)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t((state >> 33) % n);
    }
};

// Unit ids as the battle hands them out: spread, not dense.
std::int32_t unit_id_of(int index)
{
    return 0x1000 + index * 7;
}

// An actor of a plain sprite kind, as the registry would make it.
iface::actor_ptr make_bench_actor(iface::implement_t& implement, std::int32_t unit_id)
{
    static const halvex::Interface::actorinf_t plain_kind{.key = 1, .puppet_kind = 'S'};
    halvex::Interface::unit_actor_init_t init;
    init.unit_id = unit_id;
    iface::actor_setup_t setup;
    setup.implement = &implement;
    setup.record = &plain_kind;
    return halvex::make_pre_shared<iface::actor_t>(init, setup);
}

// ---------------------------------------------------------------------------------------------
// find_actor: the registry's lookup with its two-entry cache beside a plain map.

constexpr int actor_count = 200;
constexpr int lookups = 1000000;

enum class pattern_t { repeated, alternating, random };

std::vector<std::int32_t> lookup_ids(pattern_t pattern)
{
    std::vector<std::int32_t> ids(lookups);
    lcg_t random;
    for (int i = 0; i < lookups; ++i) {
        switch (pattern) {
        case pattern_t::repeated: ids[std::size_t(i)] = unit_id_of(actor_count / 2); break;
        case pattern_t::alternating: ids[std::size_t(i)] = unit_id_of(i % 2 ? 17 : 160); break;
        case pattern_t::random: ids[std::size_t(i)] = unit_id_of(int(random.below(actor_count))); break;
        }
    }
    return ids;
}

void BM_FindActorBesideMapFind(benchmark::State& state, pattern_t pattern)
{
    halvex::core::core_t core;
    const auto implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    std::map<std::int32_t, iface::actor_ptr> plain;
    for (int i = 0; i < actor_count; ++i) {
        const std::int32_t id = unit_id_of(i);
        implement->actors[id] = make_bench_actor(*implement, id);
        plain[id] = implement->actors[id];
    }
    const std::vector<std::int32_t> ids = lookup_ids(pattern);
    double found = 1e9, mapped = 1e9;
    for (auto _ : state) {
        auto start = clock_type::now();
        for (const std::int32_t id : ids)
            benchmark::DoNotOptimize(implement->find_actor(id));
        found = std::min(found, seconds_since(start));
        start = clock_type::now();
        for (const std::int32_t id : ids) {
            const auto it = plain.find(id);
            benchmark::DoNotOptimize(it == plain.end() ? nullptr : it->second);
        }
        mapped = std::min(mapped, seconds_since(start));
    }
    state.counters["find_actor_ms"] = found * 1e3;
    state.counters["map_find_ms"] = mapped * 1e3;
    state.counters["ratio"] = found / mapped;
}
BENCHMARK_CAPTURE(BM_FindActorBesideMapFind, repeated, pattern_t::repeated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindActorBesideMapFind, alternating, pattern_t::alternating)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindActorBesideMapFind, random, pattern_t::random)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Joins over the primary container.

constexpr int command_count = 1000;
constexpr int join_units = actor_count;

// A move-like command that runs until its scene goes.
class held_t : public iface::sustained_actor_command_t, public advancer::node_t {
public:
    using sustained_actor_command_t::sustained_actor_command_t;
    void advance(const advancer::input_gate_t&) override {}
};

// A command on two units, as a swap is.
class held_pair_t : public iface::sustained_command_t, public iface::has_actors_t, public advancer::node_t {
public:
    held_pair_t(iface::implement_t* implement, std::int32_t a, std::int32_t b)
        : sustained_command_t(implement), has_actors_t({a, b})
    {
    }
    void advance(const advancer::input_gate_t&) override {}
};

// 200 actors and 1,000 live commands in the primary container with nothing queued behind
// them, so that the container's leaves are the commands themselves. Nine in ten concern one
// unit (five per unit); the rest concern the units 2k and 2k + 1, so that joins on the odd
// units alone never meet what an earlier one linked.
struct join_scene_t {
    join_scene_t()
    {
        implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < join_units; ++i)
            implement->actors[unit_id_of(i)] = make_bench_actor(*implement, unit_id_of(i));
        for (int i = 0; i < command_count; ++i) {
            if (i % 10 == 9) {
                const int pair = 2 * (i / 10);
                implement->primary_container()->push(
                    std::make_shared<held_pair_t>(implement.get(), unit_id_of(pair), unit_id_of(pair + 1)));
            } else {
                implement->primary_container()->push(std::make_shared<held_t>(implement.get(), unit_id_of(i % 200)));
            }
        }
    }
    const std::vector<driver::node_t*>& leaves() const { return implement->primary_container()->detail()->leaves(); }

    halvex::core::core_t core;
    std::shared_ptr<iface::implement_t> implement;
};

bool concerns(const driver::node_t& node, const std::vector<std::int32_t>& sorted_ids)
{
    const auto has = [&](std::int32_t id) { return std::binary_search(sorted_ids.begin(), sorted_ids.end(), id); };
    if (const auto* one = dynamic_cast<const iface::has_actor_t*>(&node)) return has(one->unit_id);
    if (const auto* many = dynamic_cast<const iface::has_actors_t*>(&node))
        return std::any_of(many->unit_ids.begin(), many->unit_ids.end(), has);
    return false;
}

// The hand-written walk: the leaves that concern any of the units.
std::size_t walk_leaves(const join_scene_t& scene, const std::vector<std::int32_t>& sorted_ids,
                        std::vector<driver::node_t*>& found)
{
    found.clear();
    for (driver::node_t* leaf : scene.leaves())
        if (concerns(*leaf, sorted_ids)) found.push_back(leaf);
    return found.size();
}

// The unit groups one round joins on, each group once: single odd units, or four odd units
// at a time, so that no join of a round meets another's.
std::vector<std::vector<std::int32_t>> join_groups(int group_size)
{
    std::vector<std::vector<std::int32_t>> groups;
    const int step = join_units / group_size;
    for (int first = 1; first < step; first += 2) {
        std::vector<std::int32_t> ids;
        for (int k = 0; k < group_size; ++k)
            ids.push_back(unit_id_of(first + k * step));
        groups.push_back(ids);
    }
    return groups;
}

driver::node_ptr join(iface::implement_t& implement, const std::vector<std::int32_t>& ids)
{
    return ids.size() == 1 ? implement.join_actor(ids.front()) : implement.join_actors(ids);
}

// Whether the join and the walk find the same leaves: after the join, none of them is a leaf
// any more, and the join's own node is one in their place.
bool same_leaves(const std::vector<std::int32_t>& ids)
{
    join_scene_t scene;
    std::vector<driver::node_t*> found;
    const std::size_t before = scene.leaves().size(), walked = walk_leaves(scene, ids, found);
    const driver::node_ptr joined = join(*scene.implement, ids);
    return walked > 0 && walk_leaves(scene, ids, found) == 0 && scene.leaves().size() == before - walked + 1 &&
           std::find(scene.leaves().begin(), scene.leaves().end(), joined.get()) != scene.leaves().end();
}

void BM_JoinBesideLeafWalk(benchmark::State& state)
{
    const auto groups = join_groups(int(state.range(0)));
    if (!same_leaves(groups.front())) return state.SkipWithError("the join and the walk found different leaves");
    std::vector<driver::node_t*> found;
    std::vector<driver::node_ptr> joined;
    double joins = 1e9, walks = 1e9;
    std::size_t walked = 0;
    for (auto _ : state) {
        // A fresh scene each round: a join links below the leaves it finds.
        join_scene_t scene;
        auto start = clock_type::now();
        walked = 0;
        for (const auto& ids : groups)
            walked += walk_leaves(scene, ids, found);
        walks = std::min(walks, seconds_since(start));
        joined.clear();
        start = clock_type::now();
        for (const auto& ids : groups)
            joined.push_back(join(*scene.implement, ids));
        joins = std::min(joins, seconds_since(start));
        joined.clear();
    }
    const double n = double(groups.size());
    state.counters["leaves_found"] = double(walked) / n;
    state.counters["join_us"] = joins / n * 1e6;
    state.counters["walk_us"] = walks / n * 1e6;
    state.counters["ratio"] = joins / walks;
}
BENCHMARK(BM_JoinBesideLeafWalk)->ArgName("units")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// An advancer pass over 2,000 entries.

constexpr int advancer_entries = 2000;

// Two kinds, alternating, so that neither loop can guess one target for its calls.
struct ticker_t : advancer::node_t {
    using node_t::node_t;
    void advance(const advancer::input_gate_t& gate) override { clock += gate.dt; }
    double clock = 0;
};
struct half_ticker_t : ticker_t {
    using ticker_t::ticker_t;
    void advance(const advancer::input_gate_t& gate) override { clock += gate.dt * 0.5; }
};

// The keys of a battle sub-step: the driver containers and waits first, most commands at 0, a
// few at 1, the follows near the end.
std::int32_t order_key_of(int index)
{
    if (index < 3) return std::int32_t(0x80000002u) + index;
    if (index % 97 == 0) return 0x7ffffffc;
    return index % 8 == 0 ? 1 : 0;
}

std::shared_ptr<ticker_t> make_ticker(int index)
{
    if (index % 2) return std::make_shared<half_ticker_t>(order_key_of(index));
    return std::make_shared<ticker_t>(order_key_of(index));
}

// How the entries change between passes.
enum churn_t {
    steady,  // not at all
    removed, // one is removed (as a sustained command's end does) and a new one added
    expired, // one dies without a remove (as a node killing itself does) and a new one is added
};

// Each changing pass makes the container sort again. The plain loop does the same work but for
// the container's own: it holds the same kind of references (weak: the container never owns a
// node, so each tick takes a reference to its node for the call), makes the same new entries,
// and keeps its order by putting a new twin in the place of the one it replaces.
void BM_AdvancerPassBesidePlainLoop(benchmark::State& state)
{
    const auto churn = churn_t(state.range(0));
    advancer::container_t container;
    std::vector<std::shared_ptr<ticker_t>> nodes, twins;
    for (int i = 0; i < advancer_entries; ++i) {
        nodes.push_back(make_ticker(i));
        container.add(nodes.back());
        twins.push_back(make_ticker(i));
    }
    std::vector<std::weak_ptr<ticker_t>> plain(twins.begin(), twins.end());
    std::vector<std::size_t> place(advancer_entries);
    {
        std::vector<std::size_t> order(advancer_entries);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return twins[a]->order() < twins[b]->order(); });
        for (std::size_t i = 0; i < order.size(); ++i) {
            plain[i] = twins[order[i]];
            place[order[i]] = i;
        }
    }
    advancer::input_gate_t gate;
    gate.dt = 1.0 / 59.0;
    container.advance_all(gate);
    constexpr int passes = 20;
    int next = advancer_entries;
    double pass = 1e9, loop = 1e9, bare = 1e9;
    for (auto _ : state) {
        const int first = next;
        auto start = clock_type::now();
        for (int k = 0; k < passes; ++k) {
            if (churn != steady) {
                // The oldest entries past the containers give way first.
                std::shared_ptr<ticker_t>& slot = nodes[std::size_t(3 + next % (advancer_entries - 3))];
                if (churn == removed) container.remove(slot.get());
                slot = make_ticker(next++);
                container.add(slot);
            }
            container.advance_all(gate);
        }
        pass = std::min(pass, seconds_since(start));
        next = first;
        start = clock_type::now();
        for (int k = 0; k < passes; ++k) {
            if (churn != steady) {
                const std::size_t i = std::size_t(3 + next % (advancer_entries - 3));
                twins[i] = make_ticker(next++);
                plain[place[i]] = twins[i];
            }
            for (const auto& w : plain)
                if (auto n = w.lock()) n->advance(gate);
        }
        benchmark::ClobberMemory();
        loop = std::min(loop, seconds_since(start));
        start = clock_type::now();
        for (int k = 0; k < passes; ++k)
            for (const auto& n : twins)
                n->advance(gate);
        benchmark::ClobberMemory();
        bare = std::min(bare, seconds_since(start));
    }
    benchmark::DoNotOptimize(nodes.front()->clock);
    state.counters["advance_all_us"] = pass / passes * 1e6;
    state.counters["plain_us"] = loop / passes * 1e6;
    // Owned nodes called straight, for scale: what any list of weak references costs on top.
    state.counters["owned_loop_us"] = bare / passes * 1e6;
    state.counters["ratio"] = pass / loop;
    state.counters["ratio_of_goal"] = pass / loop / 2.0;
}
BENCHMARK(BM_AdvancerPassBesidePlainLoop)
    ->ArgName("churn")
    ->Arg(steady)
    ->Arg(removed)
    ->Arg(expired)
    ->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// 200 moves per sub-step: the allocations of one tick (goal 0) and its share of the 4 ms frame.
// Half fly and half run, each long enough to stay under way for the whole measurement; a tick
// is every move's advance once, as the core's pass calls it.

constexpr int move_count = 200;
constexpr int move_ticks = 1000;
constexpr double frame_budget_seconds = 0.004;

void BM_MovesPerSubStep(benchmark::State& state)
{
    halvex::stratum::set_dimensions(64, 64);
    halvex::core::core_t core;
    const auto implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::shared_ptr<iface::horizontal_move_t>> moves;
    for (int i = 0; i < move_count; ++i) {
        const std::int32_t id = unit_id_of(i);
        implement->actors[id] = make_bench_actor(*implement, id);
        const halvex::stratum::grid_point_t cell{i % 64, 63 - i % 64};
        if (i % 2)
            moves.push_back(iface::make_run(*implement, id, cell, 1e5));
        else
            moves.push_back(iface::make_fly(*implement, id, cell, 1e5));
        implement->primary_container()->push(moves.back());
    }
    advancer::input_gate_t gate;
    gate.dt = halvex::core::core_t::sub_step_seconds;
    double tick = 1e9;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::allocation_scope_t counted;
        const auto start = clock_type::now();
        for (int k = 0; k < move_ticks; ++k)
            for (const auto& move : moves)
                move->advance(gate);
        tick = std::min(tick, seconds_since(start) / move_ticks);
        allocations = std::max(allocations, counted.count());
    }
    benchmark::DoNotOptimize(moves.front()->elapsed);
    state.counters["tick_us"] = tick * 1e6;
    state.counters["share_of_4ms_frame"] = tick / frame_budget_seconds;
    state.counters["allocations_per_tick"] = double(allocations) / move_ticks;
    halvex::stratum::set_dimensions(0, 0);
}
BENCHMARK(BM_MovesPerSubStep)->Unit(benchmark::kMillisecond);

} // namespace
