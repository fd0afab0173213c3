// Drains in flight, an area healing, a fire storm and god power firing, drawn on the headless
// device at fixed moments, camera fixed, seeded.
#include "golden/golden.h"
#include "picture_device.h"

namespace {

class catalogue_drain_pictures : public catalogue_picture_device {};

TEST_F(catalogue_drain_pictures, TheEffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        float value;
        double seconds;
        float distance;
        float lift;
    } rows[] = {
        {"drains_in_flight", 315, 3, 0, 0.35, 26, 6},
        {"area_healing", 23, 3, 4, 0.5, 14, 2},
        {"fire_storm", 47, 1, 0, 0.3, 40, 8},
        {"god_power", 67, 2, 0, 1.0, 20, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.position = {-5, 0, 0};
        q.direction = {5, 0, 0};
        if (r.id != 315) q.position = {0, 0, 0};
        q.param = r.value;
        DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
    }
}

} // namespace
