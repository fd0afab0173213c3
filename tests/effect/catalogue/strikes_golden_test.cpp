// The laser, the curse, notes, the falling strike, strike bursts and knife slashes drawn on the
// headless device at fixed moments, camera fixed, seeded.
#include "catalogue_sink.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"

namespace {

class catalogue_strike_pictures : public catalogue_sink {
protected:
    void SetUp() override
    {
        width = height = 128;
        catalogue_sink::SetUp();
        if (HasFatalFailure()) return;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    // The picture after `seconds` of 1/32 s frames, each frame drawn.
    std::vector<std::uint32_t> picture_after(double seconds)
    {
        const auto frame = [this] {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
            device->BeginScene();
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

TEST_F(catalogue_strike_pictures, TheEffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        double seconds;
        float distance;
        float lift;
    } rows[] = {
        {"laser", 220, 1, 0.5, 30, 1},         {"curse_burst", 221, 10, 2.3, 40, 0},
        {"notes", 603, 2, 0.3, 12, 2},         {"falling_strike", 208, 1, 0.6, 12, 1},
        {"skill_flash", 180, 4, 0.2, 16, 2},   {"strike_lightning", 323, 2, 0.2, 12, 0},
        {"strike_spiral", 201, 2, 0.3, 12, 0}, {"slash_burst", 157, 2, 0.1, 12, 0},
        {"knife_slashes", 228, 2, 0.3, 12, 0}, {"ring_burst", 159, 2, 0.2, 12, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.orientation = {1.2f, 0, 0};
        q.param = 30;
        DispatchEffect(q);
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                    int(height)));
    }
}

} // namespace
