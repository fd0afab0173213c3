// The hits, fires, crush, marks, drills, sweeps, thunder, sword waves, pillars and upper-cut
// columns drawn on the headless device at fixed moments, camera fixed, seeded.
#include "catalogue_sink.h"
#include "effect/catalogue/field_marks.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"

namespace {

class catalogue_skill_pictures : public catalogue_sink {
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
    void TearDown() override
    {
        for (CEffect* e : held_)
            delete e;
        held_.clear();
        catalogue_sink::TearDown();
    }

    void draw_layers()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
        device->BeginScene();
        for (int layer : {0, 2, 3, 5, 6, 8})
            DrawEffectLayer(layer, 0xFFFFFFFFu);
        device->EndScene();
    }

    // Every frame drawn, as the game does: the crush makes its bursts as it is drawn.
    std::vector<std::uint32_t> run(double seconds)
    {
        UpdateEffects(0);
        draw_layers();
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 32) {
            UpdateEffects(1.0 / 32);
            draw_layers();
        }
        return golden::back_buffer_pixels(device);
    }

    std::vector<CEffect*> held_;
};

TEST_F(catalogue_skill_pictures, TheEffectsAtAFixedMoment)
{
    const struct {
        const char* name;
        int id;
        float scale;
        double seconds;
        float distance;
        float lift;
    } rows[] = {
        {"rotating_hit", 84, 6, 0.25, 20, 1},    {"fire_bottle", 335, 2, 0.4, 20, 2},
        {"downward_blast", 594, 6, 0.2, 30, 2},  {"crush_rising", 409, 12, 0.1, 30, 0},
        {"crush_breaking", 409, 12, 1.2, 30, 0}, {"critical_hit", 507, 1, 0.2, 40, 0},
        {"circle_trap", 697, 3, 0.5, 12, 0},     {"barrier", 698, 3, 0.5, 14, 3},
        {"drill", 184, 6, 0.2, 20, 4},           {"sweep", 182, 6, 0.5, 16, 2},
        {"thunder_beam", 242, 14, 0.6, 60, 0},   {"sword_wave", 195, 6, 0.3, 24, 4},
        {"thunder_pillar", 196, 4, 0.5, 60, 18}, {"upper_cut_column", 43, 3, 0.2, 16, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.direction = {8, 0, 0};
        q.orientation = {1.2f, 0, 0};
        if (CEffect* held = DispatchEffect(q)) {
            held->flags |= CEffect::flag_kept;
            held->RegisterEffect(1);
            held_.push_back(held);
        }
        EXPECT_TRUE(
            golden::matches("effect/catalogue/" + std::string(r.name), run(r.seconds), int(width), int(height)));
        for (CEffect* e : held_)
            delete e;
        held_.clear();
    }
}

} // namespace
