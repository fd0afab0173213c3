// The world transform read into a private copy of the camera matrix, with and without a device.
#include "camp/util/world_transform.h"
#include "graphics/device/application.h"

#include <gtest/gtest.h>

TEST(CampWorldTransform, WithoutADeviceTheGuardKeepsTheCamerasCopy)
{
    halvex::camp::world_transform_guard_t guard;
    halvex::camp::world_transform_guard_init(guard);
    EXPECT_FALSE(guard.read);
    ASSERT_TRUE(guard.matrix);
    EXPECT_NE(guard.matrix.get(), global_camera_matrix().get()) << "the global camera matrix itself was handed out";
    EXPECT_EQ(*guard.matrix, *global_camera_matrix());
}

TEST(CampWorldTransform, WithADeviceTheGuardHoldsItsWorldTransform)
{
    D3DApplication* app = D3DApplication::Create(nullptr, 320, 240);
    ASSERT_TRUE(app) << "no headless device";
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 4, 5, 6);
    app->device->SetTransform(D3DTS_WORLD, &moved);
    halvex::camp::world_transform_guard_t guard;
    halvex::camp::world_transform_guard_init(guard);
    EXPECT_TRUE(guard.read);
    ASSERT_TRUE(guard.matrix);
    EXPECT_EQ(*guard.matrix, moved);
    EXPECT_NE(*global_camera_matrix(), moved) << "the read reached the global camera matrix";
    D3DApplication::Release();
}
