// The bubble hit, falling maple leaves, the piercing thrust and the yin-yang and flower light
// auras drawn on the headless device at fixed moments, camera fixed, seeded.
#include "golden/golden.h"
#include "picture_device.h"

namespace {

class catalogue_bubbles_auras_pictures : public catalogue_picture_device {};

TEST_F(catalogue_bubbles_auras_pictures, TheEffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        double seconds;
        float distance;
        float lift;
    } rows[] = {
        {"bubble_hit", 287, 2, 0.15, 10, 1},       {"falling_leaves", 702, 1, 0.8, 24, 2},
        {"piercing_thrust", 554, 1, 0.1, 16, 0},   {"yinyang_aura", 706, 4, 1.0, 10, 0},
        {"flower_light_aura", 402, 4, 1.0, 10, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.5f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        // The thrust runs across the view, from the left.
        if (r.id == 554) q.position = {-5, 0, 0};
        q.orientation = {1.5707964f, 0, 0};
        CEffect* held = DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
        // The auras are their owner's to delete.
        delete held;
    }
}

} // namespace
