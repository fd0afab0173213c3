// The tempest with its tornado, a trap marker of each kind of glow and a capture drawn on the
// headless device at fixed moments, camera fixed, seeded.
#include "graphics/model/mesh_draw.h"
#include "picture_device.h"

namespace {

class catalogue_marker_pictures : public catalogue_picture_device {
protected:
    // As `picture_after` with the models, the blended ones (the tornado is one) after the
    // opaque ones.
    std::vector<std::uint32_t> with_blended_models_after(double seconds)
    {
        model_pass_t blended;
        blended.kind = MODEL_PASS_TRANSLUCENT;
        const auto frame = [this, &blended] {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
            device->BeginScene();
            CModel::RenderAll(nullptr, 0);
            CModel::RenderAll(&blended, 0);
            for (int layer : {0, 2, 3, 5, 6, 8})
                DrawEffectLayer(layer, 0xFFFFFFFFu);
            device->EndScene();
        };
        UpdateEffects(0);
        frame();
        for (int n = 0; n * (1.0 / 32) < seconds - 1e-9; ++n) {
            UpdateEffects(1.0 / 32);
            frame();
        }
        return golden::back_buffer_pixels(device);
    }
};

TEST_F(catalogue_marker_pictures, TheTempestStandingWhole)
{
    reset_burst_state();
    seed(7);
    aim_camera(D3DXVECTOR3(0, 16, -40), D3DXVECTOR3(0, 6, 0));
    DispatchEffect(request(427, 0.5f));
    EXPECT_TRUE(golden::matches("effect/catalogue/tempest", with_blended_models_after(3.5), int(width), int(height)));
}

TEST_F(catalogue_marker_pictures, TrapMarkersOfEachGlowAndACapture)
{
    expect_shots({{"trap_plain", 470, 1.5f, 1.5, 6, 0.5f},
                  {"trap_glints", 473, 1.5f, 1.5, 6, 0.5f},
                  {"trap_pillar", 479, 1.5f, 1.5, 6, 0.8f},
                  {"trap_black", 472, 1.5f, 1.5, 6, 0.5f},
                  {"capture", 591, 1.5f, 0.6, 16, 3.0f}},
                 0);
}

} // namespace
