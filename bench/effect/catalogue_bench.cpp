// The catalogue's effects on the headless device with the sample archive, each beside its plain
// form in the same run:
// - a dungeon frame (the table's update and the layer passes) with 200 live effects of the
//   first catalogue part (smoke clouds, explosions, tornadoes, wind blasts, status clouds),
//   beside the same billboards made by a plain loop (copies of those the effects made, frame by
//   frame); goal: under the 4 ms budget of the main thread, at most 1.5 times the loop;
// - one pass over 1,000, 5,000 and 10,000 live billboards and 100 mesh effects; goal: at most
//   3 ms at 5,000;
// - 10,000 billboards spawned by picture name, beside as many plain hash lookups of the names;
//   goal: at most twice the lookups.
#include "base/random.h"
#include "bench/effect/billboard_copy.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/kinds.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/status.h"
#include "effect/catalogue/wind.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace catalogue_bench {

using bench::copy_of;

bool open_device_and_data()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 12, -30), D3DXVECTOR3(0, 2, 0));
}

constexpr double frame_dt = 1.0 / 60;
constexpr int live_effects = 200;

void draw_layers()
{
    for (int layer : {2, 5})
        DrawEffectLayer(layer, 0xFFFFFFFFu);
}

void frame()
{
    UpdateEffects(frame_dt);
    draw_layers();
}

// One of the five kinds, somewhere on a 40 × 40 floor; each lives about a second.
void make_effect(int i)
{
    const D3DXVECTOR3 p(float(i % 20) * 2 - 20, 0, float(i / 20 % 20) * 2 - 20);
    switch (i % 5) {
    case 0: new efEffect::CSmoke(p, 3, 0xA0F0F0F0, nullptr, 0.015, 1, 0); break;
    case 1: new efEffect::CExplode(p, 4, false, 0xC8C85032, -1, false, 0.4, 3.8f, 0); break;
    case 2: new efEffect::CTornado(p, 3, 6); break;
    case 3: new efEffect::CWindSonic(p, true, 1, 0, 1.3f); break;
    default: new efEffect::CBatStatus(p, 0xA032C832, 0x7832C832, 5); break;
    }
}

// Keeps 200 live: an effect that ended is replaced at once, outside the timing.
void top_up()
{
    static int made = 0;
    std::size_t live = 0;
    for (CEffect* e : GetEffectTable().entries)
        live += dynamic_cast<efEffect::CCatalogueEffect*>(e) != nullptr;
    for (; live < std::size_t(live_effects); ++live)
        make_effect(made++);
}

std::size_t held_billboards()
{
    std::size_t n = 0;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (const CVertexMgr* m = GetVertexManager(layer)) n += m->HeldCount();
    return n;
}

void BM_CatalogueFrame200(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    for (int warm = 0; warm < 60; ++warm) {
        top_up();
        frame();
    }
    std::size_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        top_up();
        state.ResumeTiming();
        frame();
        held += held_billboards();
    }
    state.counters["billboards"] = double(held) / double(state.iterations());
    ResetEffects();
}
BENCHMARK(BM_CatalogueFrame200)->Unit(benchmark::kMillisecond);

// Marks the billboards a frame has seen, so that the next frame's new ones stand out.
constexpr std::uint32_t seen_flag = 1u << 31;

// Where a manager's new billboards of a frame came in the order their effects added them:
// a manager takes the slot it freed last first (the slots its update freed this frame, the
// highest first, then the free list it began the frame with, from its end), then new slots at the
// end. `free_at` is each slot's place in the free list before the frame (-1 when not free),
// `held_before` the slots in use then.
std::size_t spawn_rank(int slot, const std::vector<int>& free_at, std::size_t held_before)
{
    const std::size_t n = free_at.size(), s = std::size_t(slot);
    if (s >= held_before) return 2 * n + s;   // a new slot at the end
    if (free_at[s] < 0) return n - s;         // freed by this frame's update
    return n + (n - std::size_t(free_at[s])); // free before the frame
}

// The billboards the 200 effects add frame by frame, as they are at the end of the frame that
// made them and in the order they were added, over a second of frames once their number has
// settled.
std::vector<std::vector<std::unique_ptr<CBillboard>>> record_catalogue_billboards()
{
    std::vector<std::vector<std::unique_ptr<CBillboard>>> frames(60);
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    std::vector<int> free_at[billboard_layer_count];
    std::size_t held_before[billboard_layer_count] = {};
    for (int f = -120; f < int(frames.size()); ++f) {
        top_up();
        for (int layer = 0; layer < billboard_layer_count; ++layer) {
            const CVertexMgr* m = GetVertexManager(layer);
            held_before[layer] = m ? m->slotCount : 0;
            free_at[layer].assign(held_before[layer], -1);
            if (m)
                for (std::size_t i = 0; i < m->freeSlots.size(); ++i)
                    free_at[layer][std::size_t(m->freeSlots[i])] = int(i);
        }
        frame();
        for (int layer = 0; layer < billboard_layer_count; ++layer) {
            CVertexMgr* m = GetVertexManager(layer);
            if (!m) continue;
            std::vector<std::pair<std::size_t, CBillboard*>> made;
            for (std::size_t i = 0; i < m->slots.size(); ++i) {
                CBillboard* b = m->slots[i];
                if (!b || (b->flags & seen_flag)) continue;
                b->flags |= seen_flag;
                made.emplace_back(spawn_rank(int(i), free_at[layer], held_before[layer]), b);
            }
            if (f < 0) continue;
            std::sort(made.begin(), made.end());
            for (const auto& [rank, b] : made)
                if (CBillboard* c = copy_of(*b)) {
                    c->flags &= ~seen_flag;
                    frames[std::size_t(f)].emplace_back(c);
                }
        }
    }
    ResetEffects();
    return frames;
}

// The same billboards made by a plain loop: each frame adds copies of what the effects added in
// the same frame of the recorded second, over and over, where the effects add theirs: after the
// table's update, before the layers are drawn.
void BM_SameBillboardsByLoop(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    const auto recorded = record_catalogue_billboards();
    std::size_t f = 0;
    const auto add_frame = [&] {
        UpdateEffects(frame_dt);
        for (const auto& b : recorded[f])
            AddBillboard(copy_of(*b));
        f = (f + 1) % recorded.size();
        draw_layers();
    };
    for (int warm = 0; warm < 120; ++warm)
        add_frame();
    std::size_t held = 0;
    for (auto _ : state) {
        add_frame();
        held += held_billboards();
    }
    state.counters["billboards"] = double(held) / double(state.iterations());
    ResetEffects();
}
BENCHMARK(BM_SameBillboardsByLoop)->Unit(benchmark::kMillisecond);

void BM_BillboardPass(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        const D3DXVECTOR3 p(float(i % 100) * 0.4f - 20, float(i / 100 % 10), float(i / 1000) * 2 - 10);
        // Long lives: the same billboards stay for the whole run.
        if (CBillboard* b = efEffect::SpawnParticle<CBillboard>(i % 2 ? "smoke" : "ball_02", 1e6,
                                                                efEffect::Desc(p, 0.5f, 0.5f, 0, 0x80FFFFFF), 5))
            efEffect::FadeInOut(*b, 0.15f, 0.7f);
    }
    for (int i = 0; i < 100; ++i)
        SpawnEffectCylinderTinted(D3DXVECTOR3(float(i % 10) * 4 - 20, 0, float(i / 10) * 4 - 20), 0x506464C8, 2,
                                  0x64C85032, 1, 1e6);
    UpdateEffects(0);
    for (auto _ : state)
        frame();
    state.counters["billboards"] = double(held_billboards());
    ResetEffects();
}
BENCHMARK(BM_BillboardPass)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr std::array<const char*, 12> pictures = {"smoke",     "smoke_00", "explo_00", "wind_00",
                                                  "wind_03",   "ball_02",  "ball_03",  "ball_05",
                                                  "circle_18", "hit1",     "hit2",     "bubble_00"};
constexpr int spawns = 10000;

void BM_SpawnsByName(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    // The effects on screen hold their pictures, so every spawn finds its picture loaded.
    std::array<D3DTexture*, pictures.size()> held{};
    for (std::size_t i = 0; i < pictures.size(); ++i)
        LoadEffectTexture(&held[i], pictures[i]);
    const BillboardDesc d = efEffect::Desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0, 0x80FFFFFF);
    for (auto _ : state) {
        for (int i = 0; i < spawns; ++i)
            benchmark::DoNotOptimize(
                efEffect::SpawnParticle<CBillboard>(pictures[std::size_t(i) % pictures.size()], 1.0, d, 5));
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
    for (D3DTexture* t : held)
        if (t) t->Release();
}
BENCHMARK(BM_SpawnsByName)->Unit(benchmark::kMillisecond);

// The same names found in a hash table, and as many plain billboards made and handed over.
void BM_SpawnsByHashLookup(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    std::unordered_map<std::string, D3DTexture*> table;
    for (const char* name : pictures) {
        D3DTexture* t = nullptr;
        LoadEffectTexture(&t, name);
        table.emplace(name, t);
    }
    const BillboardDesc d = efEffect::Desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0, 0x80FFFFFF);
    for (auto _ : state) {
        for (int i = 0; i < spawns; ++i) {
            CBillboard* b = AddBillboard(new CBillboard(1.0, d, 5));
            D3DTexture* t = table.find(pictures[std::size_t(i) % pictures.size()])->second;
            if (b && t) {
                t->AddRef();
                b->texture = t;
            }
        }
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
    for (auto& [name, t] : table)
        if (t) t->Release();
}
BENCHMARK(BM_SpawnsByHashLookup)->Unit(benchmark::kMillisecond);

} // namespace catalogue_bench
