// The piercing thrust with smoke (613) on the headless device with the sample archive, beside
// its plain form in the same run (frames timed in the thread's processor time): one call that
// throws 256 glow balls and 32 smoke puffs, lays three discs and starts the thrust with its
// 21 cones and streaks, run out to its end, beside the same billboards and meshes made directly
// by a loop and run out the same way; goal: at most 1.3 times the direct form ("ratio").
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/billboard.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/piercing_thrust.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/effect.h"

#include <benchmark/benchmark.h>

namespace piercing_thrust_bench {

constexpr double frame_dt = 1.0 / 60;

using bench::thread_seconds;

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 10, -24), D3DXVECTOR3(10, 0, 0));
}

// Frames until nothing is left in the table, the seconds they took added to `seconds`.
void run_out(double& seconds)
{
    UpdateEffects(0);
    const double start = thread_seconds();
    for (int f = 0; f < 600 && LiveEffectCount() > 0; ++f) {
        UpdateEffects(frame_dt);
        DrawEffectLayer(5, 0xFFFFFFFFu);
    }
    seconds += thread_seconds() - start;
}

// The same pieces without the effect: discs, balls and puffs, the thrust cone and twenty step
// cones, and twenty streaks along x.
void direct(const D3DXVECTOR3& p, float s)
{
    const D3DXVECTOR3 v(1, 0, 0), up(0, 1, 0);
    SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, 3 * s, 0x64ff6446, &v);
    SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, 3 * s, 0x64ff6446, &v);
    SpawnGrowingPrimitiveSqrt("circle_04", p, 0.4, 6 * s, 0x64FFFFFF, &v);
    for (int i = 0; i < 256; ++i) {
        const float f = float(i) / 256;
        const D3DXVECTOR3 at = p + 5 * s * f * v + D3DXVECTOR3(0, 0.1f * float(i % 7), 0);
        if (auto* b =
                efEffect::SpawnParticle<CBillboard>("ball_02", 0.3, efEffect::Desc(at, 0.5f, 0.5f, 0, 0xC8C83232), 5)) {
            b->positionChannel.Set(AnimLerp3D, EaseLinear, at + D3DXVECTOR3(0, 1, 0));
            b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1, 1));
            efEffect::FadeInOut(*b, 0.1f, 0.7f);
            b->age = -0.2 * f;
            b->zEnable = 0;
        }
        if (i % 8 == 0) efEffect::SpawnSmokeRing(at, 0xC8C85032, s, 0.4, false, 0, 5, 5);
    }
    const float z = 5 * s;
    efEffect::SpawnThrustCone(0.56, 0, p + 0.5f * z * v, D3DXVECTOR3(0.3f * z, -0.5f * z, 0.3f * z), v, p + 2 * z * v,
                              D3DXVECTOR3(0, -2 * z, 0));
    for (int k = 0; k < 10; ++k) {
        const D3DXVECTOR3 base = p + float(k + 2) * z / 10 * v;
        for (const float f : {0.7f, 0.35f})
            if (CEffectModel* m = efEffect::SpawnThrustCone(0.4, 0.6f, base + 0.4f * z * v,
                                                            D3DXVECTOR3(0.2f * z * f, -8 * f, 0.2f * z * f), v, base,
                                                            D3DXVECTOR3(1.2f * z * f, -2 * f, 1.2f * z * f)))
                m->time = -0.02 * (k + 1);
    }
    for (int k = 0; k < 20; ++k) {
        const D3DXVECTOR3 at = p + D3DXVECTOR3(0, 0.3f * z, 0);
        if (auto* streak = efEffect::SpawnParticle<CPrimitive>(
                "effect06", 0.15, efEffect::Desc(at, 0.01f * z, 0.2f * z, 0, 0x78C86432), 5, std::uint8_t(0), &up)) {
            streak->positionChannel.Set(AnimLerp3D, EaseLinear, at + 2 * z * v);
            streak->age = -0.01 * k;
        }
    }
}

void BM_PiercingThrustBesideDirect(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double thrust = 0, made = 0;
    int runs = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        double start = thread_seconds();
        efEffect::SpawnEffectId554(D3DXVECTOR3(0, 0, 0), true, 1.5707964f, 1);
        a += thread_seconds() - start;
        run_out(a);
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        start = thread_seconds();
        direct(D3DXVECTOR3(0, 0, 0), 1);
        b += thread_seconds() - start;
        run_out(b);
        state.SetIterationTime(a);
        // The first run loads the pictures.
        if (++runs > 1) thrust += a, made += b;
    }
    ResetEffects();
    if (runs > 1) {
        state.counters["thrust_ms"] = thrust * 1000 / (runs - 1);
        state.counters["direct_ms"] = made * 1000 / (runs - 1);
        state.counters["ratio"] = thrust / made;
    }
}
BENCHMARK(BM_PiercingThrustBesideDirect)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

} // namespace piercing_thrust_bench
