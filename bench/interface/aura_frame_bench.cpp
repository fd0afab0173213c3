// What the auras cost on the headless device with the sample archive, each beside its plain
// counterpart in the same rounds (the fastest round of each side counts):
// - The effect pre-roll callback over 40 units with pre-roll auras (smoke rings and resident
//   twinkles, half each) and a table of 200 steady effects, beside 30 plain UpdateEffects
//   calls of the same 1/30 s over the same table: the spike of each in milliseconds. Each
//   round starts from a fresh table.
// - A sub-step of the core (one pass of 1/59 s, puppets included, nothing drawn) with 30 units
//   carrying an aura (smoke, watery, coloured rings or a twinkle), an HP footer and condition
//   icons, 10 of them running, beside the same 30 units bare and standing: the mean and the
//   slowest sub-step. Goal: within the 4 ms frame, and no allocation once warm.
// The auras dispatch through the effect module's dispatcher. The ring slots are left empty, so
// a ring is the dispatch and the recorded call alone; the twinkle is the catalogue's, which the
// aura keeps out of the table, places, scales, fades and advances every sub-step (its stars are
// the allocations of the decorated side).
// The goal is reported, not enforced.
#include "bench/common/alloc_counter.h"
#include "bench/effect/steady_effect.h"
#include "core/core.h"
#include "core/effect_port.h"
#include "effect/catalogue/field_marks.h"
#include "effect/core/effect.h"
#include "effect/dispatch/catalogue.h"
#include "effect/dispatch/dispatcher.h"
#include "effect/effect_port.h"
#include "hud_scene.h"
#include "interface/actor/aura.h"
#include "interface/actor/decorations.h"
#include "interface/hud/hud_operations.h"
#include "interface/move/horizontal_move.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

// Named, so that the unity batch keeps these helpers apart from the other benchmarks'.
namespace aura_frame_bench {

using namespace hud_bench;

constexpr double frame_budget_seconds = 0.004;
constexpr int smoke_kind = 1, watery_kind = 2, twinkle_kind = 4, coloured_kind = 6;

namespace catalogue = efEffect::catalogue;

// The effect module's port and dispatcher while it lives, with the catalogue's twinkle.
struct effect_module_t {
    effect_module_t()
    {
        ResetEffects();
        InstallEffectPort();
        catalogue::slot(catalogue::slot_t::CTwinkle) = [](const catalogue::call_t& c) -> CEffect* {
            return efEffect::CTwinkle::Create(c.position, c.size);
        };
    }
    ~effect_module_t()
    {
        ResetEffects();
        catalogue::clear_slots();
        halvex::core::reset_effect_port();
        iface::aura_preroll_list().clear();
    }
    effect_module_t(const effect_module_t&) = delete;
    effect_module_t& operator=(const effect_module_t&) = delete;
};

// ---------------------------------------------------------------------------------------------
// The effect pre-roll beside 30 plain updates.

constexpr block_t preroll_block{8, 5, 2};
constexpr int steady_effects = 200;
constexpr int preroll_passes = 30;

// A table of steady effects and 40 units, each with a pre-roll aura, in an implement of its own.
struct preroll_scene_t {
    preroll_scene_t()
    {
        ResetEffects();
        for (int i = 0; i < steady_effects; ++i)
            bench::make_steady_effect(i % 9);
        implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < preroll_block.count(); ++i) {
            const auto unit = make_unit(*implement, 0x1000 + i, 3, preroll_block.unit_point(i), true);
            unit->set_aura_kind(i % 2 ? twinkle_kind : smoke_kind, true);
        }
        UpdateEffects(0.0); // the first updates
    }
    ~preroll_scene_t()
    {
        implement->actors.clear(); // the twinkles let go of their effects
        implement.reset();
        ResetEffects();
    }
    preroll_scene_t(const preroll_scene_t&) = delete;
    preroll_scene_t& operator=(const preroll_scene_t&) = delete;

    halvex::core::core_t core;
    std::shared_ptr<iface::implement_t> implement;
};

void BM_EffectPrerollBesidePlainUpdates(benchmark::State& state)
{
    const scene_t scene(preroll_block);
    if (const char* fault = scene.fault()) return state.SkipWithError(fault);
    const effect_module_t effects;
    iface::aura_preroll_list().clear();
    double preroll = 1e9, plain = 1e9;
    std::size_t listed = 0;
    unsigned before = 0, after = 0;
    for (auto _ : state) {
        const preroll_scene_t round;
        listed = iface::aura_preroll_list().size();
        before = LiveEffectCount();
        auto start = clock_type::now();
        for (int pass = 0; pass < preroll_passes; ++pass)
            UpdateEffects(1.0 / 30.0);
        plain = std::min(plain, seconds_since(start));
        start = clock_type::now();
        round.implement->primary_container()->push(iface::make_effect_preroll_callback(*round.implement));
        preroll = std::min(preroll, seconds_since(start));
        after = LiveEffectCount();
    }
    if (listed != std::size_t(preroll_block.count())) return state.SkipWithError("not every aura joined the pre-roll");
    state.counters["preroll_ms"] = preroll * 1e3;
    state.counters["plain_updates_ms"] = plain * 1e3;
    state.counters["ratio"] = preroll / plain;
    state.counters["effects_before"] = before;
    state.counters["effects_after"] = after;
}
BENCHMARK(BM_EffectPrerollBesidePlainUpdates)->Iterations(10)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// A sub-step of 30 decorated units and 10 moves beside the same units bare.

constexpr block_t unit_block{6, 5, 3};
constexpr int moving_units = 10;
constexpr int frames = 60;

// 30 units in an implement of their own, decorated or bare.
struct unit_scene_t {
    explicit unit_scene_t(bool decorated)
    {
        implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        constexpr std::int32_t kinds[] = {smoke_kind, watery_kind, coloured_kind, twinkle_kind};
        for (int i = 0; i < unit_block.count(); ++i) {
            const std::int32_t id = 0x1000 + i;
            const auto unit = make_unit(*implement, id, 3, unit_block.unit_point(i));
            if (!decorated) continue;
            unit->set_aura_kind(kinds[i % 4], true);
            unit->set_conditions({1400 + i % 8, 1401 + i % 7}, {});
            iface::set_footer_hp(*unit, 0, 200, 40 + i * 5);
            if (i < moving_units) {
                // Far enough, slowly enough, to stay under way for the whole run.
                const halvex::stratum::grid_point_t cell = unit_block.unit_cell(i);
                implement->primary_container()->push(iface::make_run(*implement, id, {cell.x, 63 - cell.z}, 1e5));
            }
        }
        context.elapsed = halvex::core::core_t::sub_step_seconds;
    }
    ~unit_scene_t() { implement->actors.clear(); }
    unit_scene_t(const unit_scene_t&) = delete;
    unit_scene_t& operator=(const unit_scene_t&) = delete;

    // One sub-step: its seconds, and its allocations added to `allocations`.
    double sub_step(std::uint64_t& allocations)
    {
        const bench::allocation_scope_t scope;
        const auto start = clock_type::now();
        core.update(context);
        const double seconds = seconds_since(start);
        allocations += scope.count();
        return seconds;
    }

    halvex::core::core_t core;
    std::shared_ptr<iface::implement_t> implement;
    halvex::core::frame_context_t context;
};

void BM_DecoratedSubStepBesideBare(benchmark::State& state)
{
    const scene_t scene(unit_block);
    if (const char* fault = scene.fault()) return state.SkipWithError(fault);
    const effect_module_t effects;
    double decorated_best = 1e9, bare_best = 1e9, decorated_worst = 1e9;
    std::uint64_t decorated_allocations = 0, bare_allocations = 0;
    unsigned live = 0;
    {
        unit_scene_t decorated(true), bare(false);
        // Warm: the footers and icons settle, the moves start, every aura emits.
        std::uint64_t ignored = 0;
        for (int k = 0; k < 120; ++k) {
            decorated.sub_step(ignored);
            bare.sub_step(ignored);
        }
        for (auto _ : state) {
            double decorated_total = 0, bare_total = 0, worst = 0;
            std::uint64_t decorated_counted = 0, bare_counted = 0;
            for (int k = 0; k < frames; ++k) {
                const double seconds = decorated.sub_step(decorated_counted);
                decorated_total += seconds;
                worst = std::max(worst, seconds);
                bare_total += bare.sub_step(bare_counted);
            }
            decorated_best = std::min(decorated_best, decorated_total / frames);
            decorated_worst = std::min(decorated_worst, worst);
            bare_best = std::min(bare_best, bare_total / frames);
            decorated_allocations = std::max(decorated_allocations, decorated_counted);
            bare_allocations = std::max(bare_allocations, bare_counted);
        }
        live = LiveEffectCount();
    }
    state.counters["decorated_us"] = decorated_best * 1e6;
    // The slowest sub-step of a round, the least of them over the rounds.
    state.counters["decorated_slowest_us"] = decorated_worst * 1e6;
    state.counters["slowest_share_of_4ms_frame"] = decorated_worst / frame_budget_seconds;
    state.counters["bare_us"] = bare_best * 1e6;
    state.counters["decorated_share_of_4ms_frame"] = decorated_best / frame_budget_seconds;
    state.counters["decorated_allocations_per_sub_step"] = double(decorated_allocations) / frames;
    state.counters["bare_allocations_per_sub_step"] = double(bare_allocations) / frames;
    state.counters["twinkle_effects"] = live;
}
BENCHMARK(BM_DecoratedSubStepBesideBare)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace aura_frame_bench
