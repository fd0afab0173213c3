// A widening ring that faces the camera and a tube fading toward its top, each drawn by the
// layer-5 passes of the effect table, against golden pictures.
#include "effect/mesh/effect_model.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/texture/texture.h"
#include "mesh_fixture.h"

#include <string>

namespace {

class MeshEffectPicture : public EffectMeshTest {
protected:
    void SetUp() override
    {
        EffectMeshTest::SetUp();
        if (HasFatalFailure()) return;
        const D3DXVECTOR3 eye(0, 3, -5), at(0, 0, 0), up(0, 1, 0);
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        D3D_SetPerspective(D3DX_PI / 4, 1.0f, 0.5f, 50.0f);
        SetCameraLookAt(&eye, &at, &up);
        // What an effect host sets around its mesh layers: blending, and vertex alpha kept.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    void TearDown() override
    {
        scene_camera = camera_t();
        EffectMeshTest::TearDown();
    }

    // Vertical stripes, light and mid grey, four pixels each.
    static D3DTexture* striped_texture()
    {
        D3DTexture* t = nullptr;
        EXPECT_EQ(D3D_CreateTexture(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->texture->LockRect(0, &lr, nullptr, 0), S_OK);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                static_cast<std::uint32_t*>(lr.pBits)[y * (lr.Pitch / 4) + x] = (x / 4) % 2 ? 0xFFFFFFFF : 0xFF707070;
        t->texture->UnlockRect(0);
        return t;
    }

    std::vector<std::uint32_t> draw_layer_5()
    {
        UpdateEffects(0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202830, 1.0f, 0);
        device->BeginScene();
        DrawEffectLayer(5, 1);
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }
};

TEST_F(MeshEffectPicture, RingFacingTheCamera)
{
    ModelDesc d;
    d.scale = D3DXVECTOR3(1.6f, 0, 1.6f);
    d.topColor = 0xFFFFD060;
    d.bottomColor = 0x60E03010;
    d.uvRect = D3DXVECTOR4(0, 0, 8, 1);
    auto* ring = new CEffectModel(1.0, d, 5);
    ASSERT_TRUE(ring->mesh.CreateCylinder(32, 0.5f, 1.0f));
    ring->mesh.SetColorGradient(UnpackColor(d.topColor), UnpackColor(d.bottomColor), EaseLinear);
    ring->texture = striped_texture();
    ring->faceCamera = 1;
    ring->zEnable = 0;
    EXPECT_TRUE(golden::matches("../../effect/mesh_ring", draw_layer_5(), int(width), int(height)));
}

TEST_F(MeshEffectPicture, TubeFadingTowardItsTop)
{
    ModelDesc d;
    d.position = D3DXVECTOR3(0, -1.0f, 0);
    d.scale = D3DXVECTOR3(0.8f, 2.0f, 0.8f);
    d.angle = 0.3f;
    d.topColor = 0x0060A0FF;
    d.bottomColor = 0xE060A0FF;
    d.uvRect = D3DXVECTOR4(0, 0, 3, 1);
    auto* tube = new CEffectModel(1.0, d, 5);
    ASSERT_TRUE(tube->mesh.CreateCylinder(12, 1.5f, 1.0f));
    ASSERT_TRUE(tube->mesh.SetAlphaGradient(0, 0xE0, EaseLinear));
    tube->texture = striped_texture();
    EXPECT_TRUE(golden::matches("../../effect/mesh_tube", draw_layer_5(), int(width), int(height)));
}

} // namespace
