// The ice, storm, healing and aura effects drawn on the headless device at fixed moments,
// camera fixed, seeded: a needle row growing and after its shatter, a glaciation dome, a
// blizzard, a black hole, a heal fountain, a power-up aura, an aria, and a still cut-in pair.
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "ice_heal_fixture.h"

namespace {

class ice_heal_pictures : public ice_heal_sink {
protected:
    void SetUp() override
    {
        width = height = 128;
        ice_heal_sink::SetUp();
        if (HasFatalFailure()) return;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    std::vector<std::uint32_t> draw(double seconds)
    {
        step({0});
        step_for(seconds, 1.0 / 32);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
        device->BeginScene();
        for (int layer : {2, 5, 6, 8})
            DrawEffectLayer(layer, 0xFFFFFFFFu);
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }
};

TEST_F(ice_heal_pictures, EffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale, param;
        double seconds;
        float distance, lift;
    } rows[] = {
        {"needle_row_growing", 99, 1, 4, 0.5, 14, 1}, {"needle_row_shattered", 99, 1, 4, 1.4, 14, 1},
        {"glaciation", 146, 1, 0, 0.5, 40, 10},       {"blizzard", 668, 1, 0, 0.5, 40, 1},
        {"black_hole", 107, 4, 2, 0.5, 16, 1},        {"heal_fountain", 348, 1.5f, 3, 0.85, 14, 3},
        {"power_up_aura", 7, 2, 0, 0.25, 12, 2},      {"aria", 211, 1, 0, 0.5, 20, 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        efEffect::ResetGlaciationDome();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.param = r.param;
        q.orientation[0] = 1;
        if (CEffect* held = DispatchEffect(q); held && !(held->flags & CEffect::flag_registered))
            held->RegisterEffect(1);
        EXPECT_TRUE(
            golden::matches("effect/catalogue/" + std::string(r.name), draw(r.seconds), int(width), int(height)));
    }
}

TEST_F(ice_heal_pictures, AStillCutInPair)
{
    const double saved = display_scale;
    display_scale = 0.05;
    halvex::core::EffectRequest q = request(657, 1);
    q.param = 1;
    q.param2 = 2;
    DispatchEffect(q);
    EXPECT_TRUE(golden::matches("effect/catalogue/cut_in_still_pair", draw(0.1), int(width), int(height)));
    display_scale = saved;
}

} // namespace
