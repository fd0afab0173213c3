// The default services read the 3-D scene values from the Direct3D application, which keeps
// them in step with the camera.
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "sprite/sprite/sprite_services.h"

#include <gtest/gtest.h>

namespace {

TEST(SpriteServices, SceneFollowsTheApplicationAndItsCamera)
{
    halvex::sprite::reset_services();
    auto& svc = halvex::sprite::services();
    EXPECT_EQ(svc.scene(), nullptr) << "no scene without a Direct3D application";

    const camera_t saved_camera = scene_camera;
    D3DApplication* app = D3DApplication::Create(nullptr, 64, 32);
    ASSERT_TRUE(app) << "a headless device";
    SetCameraViewport(D3DVIEWPORT9{0, 0, 64, 32, 0.25f, 0.75f});
    D3D_SetPerspective(D3DX_PI / 2, 2.0f, 1.0f, 100.0f);
    app->depth_offset = D3DXVECTOR3(1, 2, 3);

    const halvex::sprite::scene_projection_t* scene = svc.scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->near_bound, 0.25f) << "the depth range is the viewport's";
    EXPECT_FLOAT_EQ(scene->far_bound, 0.75f);
    // A 90° field of view: one world unit at w = 1 spans half the viewport's height.
    EXPECT_NEAR(scene->pixel_scale, 16.0f, 1e-4f);
    EXPECT_EQ(scene->depth_offset, D3DXVECTOR3(1, 2, 3));

    // A point on the axis at distance 1 lands in the viewport's middle, at a depth inside the range.
    D3DXVECTOR4 p;
    const D3DXVECTOR3 ahead = scene_camera.eye + scene_camera.direction * 10.0f;
    D3DXVec3Transform(&p, &ahead, &scene->view_projection_screen);
    EXPECT_NEAR(p.x / p.w, 32.0f, 1e-3f);
    EXPECT_NEAR(p.y / p.w, 16.0f, 1e-3f);
    EXPECT_GT(p.z / p.w, scene->near_bound);
    EXPECT_LT(p.z / p.w, scene->far_bound);

    D3DApplication::Release();
    scene_camera = saved_camera;
    halvex::sprite::reset_services();
}

} // namespace
