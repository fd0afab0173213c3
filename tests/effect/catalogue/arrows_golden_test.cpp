// The railgun, a wooden arrow with its beam and a charged arrow drawn on the headless device at
// fixed moments, camera fixed, seeded.
#include "golden/golden.h"
#include "picture_device.h"

namespace {

class catalogue_arrow_pictures : public catalogue_picture_device {};

TEST_F(catalogue_arrow_pictures, TheEffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        double seconds;
        float distance;
        // Where the arrows fly from and to; the railgun fires from the first.
        D3DXVECTOR3 from, to;
        float second_value;
    } rows[] = {
        {"railgun", 104, 1, 0.3, 20, D3DXVECTOR3(-6, 0, 0), D3DXVECTOR3(0, 0, 0), 0},
        {"wooden_arrow", 75, 2, 0.6, 16, D3DXVECTOR3(-6, -1, 0), D3DXVECTOR3(6, -1, 0), 2},
        {"charged_arrow", 71, 1, 0.5, 16, D3DXVECTOR3(-6, 0, 0), D3DXVECTOR3(6, 0, 0), 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance, -r.distance), D3DXVECTOR3(0, 0, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.position = {r.from.x, r.from.y, r.from.z};
        q.direction = {r.to.x, r.to.y, r.to.z};
        q.orientation = {1, 0, 0};
        q.param = 1;
        q.param2 = r.second_value;
        DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
    }
}

} // namespace
