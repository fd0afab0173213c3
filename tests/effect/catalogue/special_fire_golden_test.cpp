// The special fire, a falling stone and a machine-gun shot drawn on the headless device at
// fixed moments, camera fixed, seeded.
#include "effect/catalogue/special_fire.h"
#include "golden/golden.h"
#include "graphics/field/field_map.h"
#include "picture_device.h"

namespace {

class catalogue_special_fire_pictures : public catalogue_picture_device {
protected:
    void prepare(float distance, float lift)
    {
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * distance + lift, -distance), D3DXVECTOR3(0, lift, 0));
    }
    bool matches(const char* name, const std::vector<std::uint32_t>& picture)
    {
        return golden::matches("effect/catalogue/" + std::string(name), picture, int(width), int(height));
    }
};

TEST_F(catalogue_special_fire_pictures, TheSpecialFireAt1_2Seconds)
{
    prepare(90, 8);
    halvex::core::EffectRequest q = request(653);
    q.param = 0.3f;
    DispatchEffect(q);
    EXPECT_TRUE(matches("special_fire", picture_after(1.2)));
}

TEST_F(catalogue_special_fire_pictures, AFallingStoneHalfWayDown)
{
    prepare(14, 4);
    auto* stone =
        new efEffect::CCatasStone("effect\\space_stone01", D3DXVECTOR3(2, 2, 2), D3DXVECTOR3(0, 8, 0), -8, 3, 1.0);
    ASSERT_NE(stone->mesh.model, nullptr);
    ASSERT_NE(stone->mesh.model->model, nullptr);
    EXPECT_TRUE(matches("falling_stone", picture_after(0.5, true)));
}

TEST_F(catalogue_special_fire_pictures, AMachineGunShotInFlight)
{
    prepare(14, 1);
    halvex::core::EffectRequest q = request(209, 2);
    q.position = {-4, 1, 0};
    q.orientation = {1, 0, 0};
    q.param = 8;
    CEffect* shot = DispatchEffect(q);
    ASSERT_NE(shot, nullptr);
    shot->RegisterEffect(1);
    EXPECT_TRUE(matches("machine_gun", picture_after(0.12)));
}

} // namespace
