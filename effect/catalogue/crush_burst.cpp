// The crushed-ground field: everything is made at once and runs on its own, most of it 0.3 s
// late so that the pieces, the bolts and their sounds arrive together.
#include "effect/burst/bursts.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/fire_storm.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/wind.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <cstdlib>

namespace efEffect {
namespace {

constexpr double crush_field_lag = 0.3;

void struck_point(const D3DXVECTOR3& q)
{
    const D3DXVECTOR3 top = q + D3DXVECTOR3(0, 40, 0), control = q + D3DXVECTOR3(0, 20, 0);
    for (int n = 0; n < 3; ++n) {
        auto* bolt = new CLightningVolt(&top, &control, &q, n == 0 ? 0.8f : 0.4f, 0, 0, 1.0);
        bolt->taperEnds = 1;
        bolt->time = -crush_field_lag;
    }
    if (CBillboard* flash = SpawnGrowingBillboardSqrt("circle_11", q, 0.7, 6.5f, 0x806464C8, 5))
        flash->age = -crush_field_lag;
    auto* ball = new CThunderBall(&q, 2.5f, 0.7f, true, 1.0);
    ball->time = -crush_field_lag;
}

} // namespace

void CCrush::Create(const D3DXVECTOR3& p)
{
    new CFireStorm(p, false, 2.0f);
    new CGlaciation(p, 0.6, 0, 1.0f);
    // Rows along z, columns along x; ring h = |i| + |j| of the diamond.
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            const int h = std::abs(i) + std::abs(j);
            if (h > 3 || h == 1) continue;
            const D3DXVECTOR3 q = p + D3DXVECTOR3(5.0f * float(j), 0, 5.0f * float(i));
            if (h == 2) {
                struck_point(q);
                continue;
            }
            const float m = h == 0 ? 1.2f : 0.8f;
            CCrush* piece = Spawn(q - D3DXVECTOR3(0, m, 0), D3DXVECTOR3(2 * m, 4 * m, 2 * m));
            piece->time = -crush_field_lag;
        }
    for (int k = 0; k < 8; ++k) {
        const double life = 1.6 + 0.4 * Uniform();
        if (CBillboard* ring = SpawnWindBillboard(p, 30, 0, 0x64FFFFFF, 2, life)) ring->age = -0.2 * k;
    }
    PlaySounds({"ef153", "ef931", "ef930", "ef803", "ef073", "ef810", "ef806"}, crush_field_lag);
    PlaySounds({"ef077", "ef121"});
}

} // namespace efEffect
