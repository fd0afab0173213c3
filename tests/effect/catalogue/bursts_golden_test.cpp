// The plain and glowing arrows in flight and the bursting one just after its impact (in flight it
// looks as the plain one does), an explosion, the crushed-ground field, a poison cloud and a
// spiralling ring stack drawn on the headless device at fixed moments, camera fixed, seeded.
#include "golden/golden.h"
#include "picture_device.h"

namespace {

class catalogue_burst_pictures : public catalogue_picture_device {};

TEST_F(catalogue_burst_pictures, ArrowsOfEachKind)
{
    const struct {
        const char* name;
        int id;
        double seconds;
    } rows[] = {{"plain_projectile", 19, 0.4}, {"glowing_projectile", 68, 0.6}, {"bursting_projectile", 73, 1.1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 6, -16), D3DXVECTOR3(0, 0, 0));
        halvex::core::EffectRequest q = request(r.id, 1);
        q.position = {-6, 0, 0};
        q.direction = {6, 0, 0};
        q.param = 1;
        q.param2 = 3;
        DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
    }
}

TEST_F(catalogue_burst_pictures, ExplosionCrushPoisonAndRings)
{
    expect_shots(
        {
            {"explosion_dome", 77, 2, 0.4, 14, 1},
            {"crush_field", 88, 1, 1.2, 40, 2},
            {"poison_cloud", 34, 3, 0.5, 10, 1},
            {"spiral_rings", 388, 2, 0.6, 10, 0.5f},
        },
        0);
}

} // namespace
