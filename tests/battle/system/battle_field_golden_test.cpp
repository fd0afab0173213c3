#include "battle/system/floor_load.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/field/field_set.h"
#include "system_fixture.h"

using namespace halvex::battle;

class BattleFieldPicture : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        app_ = D3DApplication::Create(nullptr, 320, 180);
        if (!app_) GTEST_SKIP() << "no headless OpenGL context on this machine";
        halvex::graphic::install_field_maker();
    }
    void TearDown() override
    {
        battle_process().release();
        halvex::core::set_field_maker(nullptr);
        D3DApplication::Release();
        system_fixture::TearDown();
    }
    D3DApplication* app_ = nullptr;
};

TEST_F(BattleFieldPicture, TheFirstSampleFloorIsDrawnThroughTheBattlesHook)
{
    ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
    btl_initialize(true, false);
    const auto b = current_battle();
    ASSERT_TRUE(b->load_stratum(false));
    const auto& hook = *b->hook_3d();
    ASSERT_NE(hook.field(), nullptr) << "the cave field was built";
    EXPECT_NE(hook.camera->v[5], 11.0f) << "the camera was refitted to the field";
    EXPECT_NE(hook.field_perspective->fov, 11.0f);

    IDirect3DDevice9* device = app_->device;
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101418, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    const D3DVIEWPORT9 viewport{0, 0, 320, 180, 0, 1};
    device->SetViewport(&viewport);
    b->draw();
    ASSERT_EQ(device->EndScene(), S_OK);
    EXPECT_TRUE(golden::matches("../battle/battle_floor_field", golden::back_buffer_pixels(device), 320, 180, 8));
}
