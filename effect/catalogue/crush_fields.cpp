#include "effect/catalogue/crush_fields.h"

#include "effect/catalogue/crush.h"
#include "effect/catalogue/fatal_hit.h"
#include "effect/core/sound.h"

#include <cstdlib>

namespace efEffect {
namespace {
namespace crush_fields {

struct field_t {
    int radius;
    // The grid step and the piece size are scale / these.
    float step_divisor;
    float size_divisor;
    // The piece size at the centre; each ring outward takes half a unit off.
    float centre_size;
    bool bursts;
};

void raise(const D3DXVECTOR3& c, float s, double e, const field_t& f)
{
    const float step = s / f.step_divisor;
    for (int i = -f.radius; i <= f.radius; ++i)
        for (int j = -f.radius; j <= f.radius; ++j) {
            const int ring = std::abs(i) + std::abs(j);
            if (ring > f.radius) continue;
            const D3DXVECTOR3 q = c + D3DXVECTOR3(5 * float(j) * step, 0, 5 * float(i) * step);
            const double wait = 0.02 * i + e;
            if (f.bursts) SpawnMagicBurst(q, true, 4 * step, 8 * step, 0.3, -wait);
            const float m = (f.centre_size - 0.5f * float(ring)) * s / f.size_divisor;
            CCrush* piece = CCrush::Spawn(q - D3DXVECTOR3(0, m, 0), D3DXVECTOR3(2 * m, 4 * m, 2 * m));
            // The small field's pieces start as far into their life as their burst waits.
            if (f.bursts) piece->time = wait;
        }
}

} // namespace crush_fields
} // namespace

void SpawnEffectId410(const D3DXVECTOR3& c, float s, double e)
{
    crush_fields::raise(c, s, e, {1, 10, 12, 1.5f, true});
}

void SpawnEffectId411(const D3DXVECTOR3& c, float s)
{
    crush_fields::raise(c, s, 0, {2, 10, 10, 1.5f, false});
    for (const char* name : {"ef073", "ef810", "ef803", "ef806"})
        PlayEffectSound(name, 100, 0);
}

void SpawnEffectId56(const D3DXVECTOR3& c, float s)
{
    crush_fields::raise(c, s, 0, {3, 12, 12, 2.0f, false});
    PlayEffectSound("ef077", 90, 0);
    for (const char* name : {"ef073", "ef810", "ef803", "ef806"})
        PlayEffectSound(name, 100, 0);
}

} // namespace efEffect
