// The thunderstorm, a thunder volt, the thrust hits, poison bubbles, blood splashes and the ice
// needle row drawn on the headless device at fixed moments, camera fixed, seeded.
#include "golden/golden.h"
#include "picture_device.h"

namespace {

class catalogue_thrust_pictures : public catalogue_picture_device {};

TEST_F(catalogue_thrust_pictures, TheEffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        float facing;
        double seconds;
        float distance;
        float lift;
    } rows[] = {
        {"thunder_storm", 538, 1, 0, 0.2, 70, 0}, {"thunder_volt", 342, 3, 0, 0.2, 22, 0},
        {"thrust_hit", 573, 2, 1.2f, 0.1, 12, 1}, {"poison_bubbles", 576, 3, 1.2f, 0.5, 12, 1},
        {"blood_sheet", 513, 2, 0, 0.35, 12, 1},  {"ice_needle_row", 190, 10, 1.2f, 0.3, 24, 2},
        {"blue_thrust", 651, 2, 0, 0.15, 12, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        // The thunder is looked at from the side, its bolts coming down 40 units.
        const bool thunder = r.id == 538 || r.id == 342;
        aim_camera(thunder ? D3DXVECTOR3(0, 0.3f * r.distance, -r.distance)
                           : D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance),
                   thunder ? D3DXVECTOR3(0, 0.3f * r.distance, 0) : D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        // The blue thrust reads its direction from the facing and the two floats after it.
        q.orientation = r.id == 651 ? std::array<float, 3>{0.8f, 0, 0.6f} : std::array<float, 3>{r.facing, 0, 0};
        DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
    }
}

} // namespace
