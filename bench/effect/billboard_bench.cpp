// Billboards, 2,000 of them:
// - ns each for one animation step (position, size and alpha channels) and for building its
//   screen vertices;
// - a frame of layer 5 with 1, 4 and 16 textures interleaved in slot order (every change of
//   texture breaks a batch; the layer's vertices go up in one upload whatever the batches),
//   beside plain GL drawing the same number of quads in one draw.
//   Goal: ≤ 2× plain GL with one texture.
#include "bench/effect/headless_device.h"
#include "bench/graphics/plain_gl.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int billboard_count = 2000;

// Looks at the origin from 20 units back, as a dungeon camera would.
void aim_camera()
{
    const D3DXVECTOR3 eye(0, 8, -20), at(0, 0, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    SetupEffectCamera();
}

// A billboard of the sort bursts make: flying out, growing and fading.
void animate_like_a_burst(CBillboard& b, int i)
{
    const float a = float(i) * 0.618f;
    b.positionChannel.Set(AnimLerp3D, EaseLinear, b.initial.position + D3DXVECTOR3(std::cos(a), 1, std::sin(a)) * 3);
    b.sizeChannel.Set(
        [](D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
           const D3DXVECTOR2* p1, const D3DXVECTOR2*) {
            *out = *start + (*p1 - *start) * CurveOf(user, age / duration);
            return true;
        },
        EaseSqrt, D3DXVECTOR2(0.6f, 0.6f));
    b.alphaChannel.Set(
        [](float* out, const float* start, double age, double duration, const void* user, const float*, const float*) {
            *out = *start * (1.0f - CurveOf(user, age / duration));
            return true;
        },
        EaseLinear, 0.0f);
}

std::vector<std::unique_ptr<CBillboard>> make_billboards()
{
    std::vector<std::unique_ptr<CBillboard>> out;
    for (int i = 0; i < billboard_count; ++i) {
        BillboardDesc desc;
        MakeBillboardDesc(desc, D3DXVECTOR3(float(i % 40) - 20, 0, float(i / 40) * 0.5f), D3DXVECTOR2(0.2f, 0.2f),
                          0xC0FFC080, D3DXVECTOR4(0, 0, 1, 1), 0);
        auto b = std::make_unique<CBillboard>(1000.0, desc, 5);
        animate_like_a_burst(*b, i);
        out.push_back(std::move(b));
    }
    return out;
}

void BM_BillboardAnimate(benchmark::State& state)
{
    auto billboards = make_billboards();
    for (auto _ : state)
        for (auto& b : billboards) {
            b->age += 1.0 / 60.0;
            benchmark::DoNotOptimize(b->Animate(1.0 / 60.0));
        }
    state.counters["ns_each"] = benchmark::Counter(double(state.iterations()) * billboard_count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BillboardAnimate);

void BM_BillboardVertices(benchmark::State& state)
{
    if (!bench::headless_app()) {
        state.SkipWithError("no headless device");
        return;
    }
    aim_camera();
    auto billboards = make_billboards();
    alignas(16) ScreenVertex quad[4];
    for (auto _ : state)
        for (auto& b : billboards)
            benchmark::DoNotOptimize(b->BuildVertices(quad));
    state.counters["ns_each"] = benchmark::Counter(double(state.iterations()) * billboard_count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BillboardVertices);

// A frame of layer 5: 2,000 long-lived billboards over `textures` textures in turn.
void BM_BillboardFrame(benchmark::State& state)
{
    D3DApplication* app = bench::headless_app();
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    IDirect3DDevice9* d = app->device;
    ResetEffects();
    aim_camera();
    const int textures = int(state.range(0));
    std::vector<D3DTexture*> pictures(std::size_t(textures), nullptr);
    for (int t = 0; t < textures; ++t) {
        D3D_CreateTexture(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pictures[std::size_t(t)]);
        pictures[std::size_t(t)]->ColorFill(nullptr, 0x80FFFFFFu - std::uint32_t(t) * 0x0A0A);
    }
    for (int i = 0; i < billboard_count; ++i) {
        BillboardDesc desc;
        MakeBillboardDesc(desc, D3DXVECTOR3(float(i % 40) - 20, float(i / 40) * 0.3f - 6, 0), D3DXVECTOR2(0.3f, 0.3f),
                          0xFFFFFFFF, D3DXVECTOR4(0, 0, 1, 1), 0);
        CBillboard* b = AddBillboard(new CBillboard(1e9, desc, 5));
        b->texture = pictures[std::size_t(i % textures)];
        b->texture->count += 1;
        b->zEnable = 0;
    }
    UpdateEffects(0.0);
    bench::run_frames(state, [&] {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        UpdateEffects(1.0 / 60.0);
        DrawEffectLayer(5, 0xFFFFFFFFu);
        bench::read_one_pixel(d);
    });
    ResetEffects();
    for (D3DTexture* t : pictures)
        t->Release();
}
BENCHMARK(BM_BillboardFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Plain GL: the same number of 24 × 24 pixel quads, one texture, one draw a frame.
void BM_PlainGL_Quads2000(benchmark::State& state)
{
    D3DApplication* app = bench::headless_app();
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    app->device->invalidate_gl_state();
    bench::on_device_context_t restore(app->device);
    bench::plain_gl_t gl(1280, 720, false);
    gl.set_texture(64, 64, 0x80FFFFFF);
    std::vector<bench::gl_vertex_t> v;
    bench::run_frames(state, [&] {
        v.clear();
        for (int i = 0; i < billboard_count; ++i) {
            const float x = float((i % 40) * 30), y = float((i / 40) * 14);
            const bench::gl_vertex_t a{x, y, 0, 1, 0xFFFFFFFF, 0, 0}, b{x + 24, y, 0, 1, 0xFFFFFFFF, 1, 0},
                c{x + 24, y + 24, 0, 1, 0xFFFFFFFF, 1, 1}, e{x, y + 24, 0, 1, 0xFFFFFFFF, 0, 1};
            v.insert(v.end(), {a, b, c, a, c, e});
        }
        gl.frame(v);
    });
}
BENCHMARK(BM_PlainGL_Quads2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
