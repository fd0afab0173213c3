#pragma once
// The headless device of the catalogue's pictures: 128 x 128, blended, Z on, every frame drawn
// over a dark ground in the effect layers' order.
#include "catalogue_sink.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One picture of an effect id: its scale, the moment, and the camera's distance and the height
// it looks at.
struct catalogue_shot_t {
    const char* name;
    int id;
    float scale;
    double seconds;
    float distance;
    float lift;
};

class catalogue_picture_device : public catalogue_sink {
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

    // The picture after `seconds` of 1/32 s frames, each frame drawn; with `models` the listed
    // models (the effects' meshes the scene draws) go first.
    std::vector<std::uint32_t> picture_after(double seconds, bool models = false)
    {
        model_pass_t blended;
        blended.kind = MODEL_PASS_TRANSLUCENT;
        const auto frame = [this, models, &blended] {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
            device->BeginScene();
            // The blended meshes (a tornado, say) after the opaque ones, as the scene draws them.
            if (models) {
                CModel::RenderAll(nullptr, 0);
                CModel::RenderAll(&blended, 0);
            }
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

    // Each id dispatched at the stage centre with facing 1.2 and that first value, seeded, and
    // matched against its golden; a held effect that comes back is kept by the table.
    // The request dispatched from a fresh seeded state, the camera `distance` back and `lift` up,
    // against its golden after `seconds`.
    void expect_picture_of(const char* name, const halvex::core::EffectRequest& q, double seconds, float distance,
                           float lift)
    {
        SCOPED_TRACE(name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * distance + lift, -distance), D3DXVECTOR3(0, lift, 0));
        DispatchEffect(q);
        EXPECT_TRUE(
            golden::matches("effect/catalogue/" + std::string(name), picture_after(seconds), int(width), int(height)));
    }

    void expect_shots(std::initializer_list<catalogue_shot_t> shots, float first_value)
    {
        for (const auto& r : shots) {
            SCOPED_TRACE(r.name);
            reset_burst_state();
            seed(7);
            aim_camera(D3DXVECTOR3(0, 0.4f * r.distance + r.lift, -r.distance), D3DXVECTOR3(0, r.lift, 0));
            halvex::core::EffectRequest q = request(r.id, r.scale);
            q.orientation = {1.2f, 0, 0};
            q.param = first_value;
            if (CEffect* held = DispatchEffect(q); held && !(held->flags & CEffect::flag_registered))
                held->RegisterEffect(1);
            EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(r.name), picture_after(r.seconds), int(width),
                                        int(height)));
        }
    }
};
