// A fire shot with its fires lit, the frying pan at its rebound, a strike pair on its way down,
// a debris burst with its pillar and the curse rain at its peak, drawn on the headless device
// at fixed moments, camera fixed, seeded.
#include "golden/golden.h"
#include "picture_device.h"

namespace {

class catalogue_strike_rain_pictures : public catalogue_picture_device {};

TEST_F(catalogue_strike_rain_pictures, AimedShotsAndStrikes)
{
    const struct {
        const char* name;
        int id;
        D3DXVECTOR3 from, to;
        float flight;
        double seconds;
    } rows[] = {
        {"fire_shot_lit", 78, {-6, 3, 0}, {6, 0, 0}, 0.5f, 0.8},
        {"strike_pair_falling", 400, {-6, 10, 0}, {6, 0, 0}, 0.5f, 0.3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 8, -22), D3DXVECTOR3(0, 2, 0));
        halvex::core::EffectRequest q = request(r.id, 1);
        q.position = {r.from.x, r.from.y, r.from.z};
        q.direction = {r.to.x, r.to.y, r.to.z};
        q.variant = 1;
        q.param = r.flight;
        DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
    }
}

TEST_F(catalogue_strike_rain_pictures, PanDebrisAndRain)
{
    expect_shots(
        {
            {"morning_shot_rebound", 95, 1, 0.64, 30, 2},
            {"debris_burst", 404, 3, 0.9, 16, 2},
            {"curse_rain_peak", 422, 1, 1.5, 40, 4},
        },
        0);
}

} // namespace
