// The catalogue's effects drawn on the headless device at fixed moments, camera fixed, seeded:
// an explosion, smoke, a hit burst, blood, a tornado, a wind blast, a status cloud, a magic
// square and a screen fade half way.
#include "catalogue_pictures.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/hits.h"

#include <functional>

namespace {

TEST_F(catalogue_pictures, EffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        double seconds;
        float distance;
    } rows[] = {
        {"explosion", 480, 1, 0.25, 30},   {"smoke", 578, 2, 0.25, 16},     {"hit_burst", 166, 2, 0.125, 12},
        {"blood", 173, 2, 0.125, 10},      {"tornado", 59, 1, 0.75, 90},    {"wind_blast", 58, 2, 0.5, 16},
        {"status_cloud", 492, 3, 0.5, 24}, {"magic_square", 9, 3, 0.5, 16},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        const float lift = r.id == 59 ? 18.0f : 1.0f;
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + lift, -r.distance), D3DXVECTOR3(0, lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.param = 0.5f;
        DispatchEffect(q);
        EXPECT_TRUE(
            golden::matches("effect/catalogue/" + std::string(r.name), draw(r.seconds), int(width), int(height)));
    }
}

TEST_F(catalogue_pictures, AScreenFadeHalfWayIn)
{
    efEffect::CScreenFade::Create(0xFF000000, 1.5, 0.333, 0.666);
    efEffect::SpawnEffectId174(D3DXVECTOR3(0, 1, 0), 1.5f);
    EXPECT_TRUE(golden::matches("effect/catalogue/screen_fade", draw(0.25), int(width), int(height)));
}

} // namespace
