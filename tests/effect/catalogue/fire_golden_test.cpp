// The thrown fire and the upper hits drawn at fixed moments, camera fixed, seeded: a fire shot
// and its ground flames, a fire burst, and an upper hit with its bombs.
#include "catalogue_pictures.h"

namespace {

class fire_pictures : public catalogue_pictures {};

TEST_F(fire_pictures, FireAndUpperHitsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float height, param, param2;
        double seconds;
        float distance, lift;
    } rows[] = {
        {"fire_shot_flames", 117, 3, 5, 10, 1.2, 24, 2},
        {"fire_burst", 121, 6, 0.25f, 0, 0.5, 40, 2},
        {"upper_hit", 131, 0, 0, 0, 0.2, 12, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, 2);
        q.position = {0, r.height, 0};
        q.orientation = {1, 0, 0};
        q.param = r.param;
        q.param2 = r.param2;
        if (CEffect* held = DispatchEffect(q)) held->RegisterEffect(1);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), draw(r.seconds, {2, 5, 8}), int(width),
                                    int(height)));
    }
}

} // namespace
