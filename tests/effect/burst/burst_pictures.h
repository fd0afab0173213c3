#pragma once
// Effect pictures on the headless device: a fixed camera over the origin, the blending a host
// sets around its effect layers, and one layer pass drawn at a fixed moment; every pass must
// leave the device as it found it.
#include "burst_fixture.h"
#include "golden/back_buffer.h"

#include <utility>
#include <vector>

namespace burst_pictures {

// The device states a pass might leave changed, and the world transform.
struct device_states_t {
    std::vector<DWORD> values;
    D3DMATRIX world;
};

inline device_states_t read_states(IDirect3DDevice9* d)
{
    static const D3DRENDERSTATETYPE render_states[] = {
        D3DRS_ZENABLE,   D3DRS_LIGHTING,         D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF,
        D3DRS_ALPHAFUNC, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,        D3DRS_DESTBLEND,
        D3DRS_CULLMODE,  D3DRS_SPECULARENABLE,   D3DRS_FOGENABLE,       D3DRS_CLIPPLANEENABLE,
    };
    device_states_t s{};
    DWORD v = 0;
    for (auto state : render_states) {
        d->GetRenderState(state, &v);
        s.values.push_back(v);
    }
    for (auto state : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV}) {
        d->GetSamplerState(0, state, &v);
        s.values.push_back(v);
    }
    for (auto state : {D3DTSS_COLOROP, D3DTSS_ALPHAOP, D3DTSS_TEXTURETRANSFORMFLAGS}) {
        d->GetTextureStageState(0, state, &v);
        s.values.push_back(v);
    }
    d->GetTransform(D3DTS_WORLD, &s.world);
    return s;
}

class BurstPictures : public burst_test {
protected:
    void SetUp() override
    {
        burst_test::SetUp();
        if (HasFatalFailure()) return;
        const D3DXVECTOR3 eye(0, 4, -8), at(0, 0.5f, 0), up(0, 1, 0);
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        D3D_SetPerspective(D3DX_PI / 4, 1.0f, 0.5f, 100.0f);
        SetCameraLookAt(&eye, &at, &up);
        // What a host sets around its effect layers (blending with the texture's alpha
        // modulated by the vertex alpha), and states the passes must give back.
        const std::pair<D3DRENDERSTATETYPE, DWORD> host[] = {
            {D3DRS_ALPHABLENDENABLE, TRUE},
            {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
            {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
            {D3DRS_CULLMODE, D3DCULL_CCW},
            {D3DRS_ZENABLE, TRUE},
            {D3DRS_LIGHTING, TRUE},
        };
        for (const auto& [state, value] : host)
            device->SetRenderState(state, value);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    // Runs the effect frames up to a fixed moment, then draws the layer's pass alone.
    std::vector<std::uint32_t> draw_layer(int layer)
    {
        UpdateEffects(0);
        for (int frame = 0; frame < 4; ++frame)
            UpdateEffects(1.0 / 30);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF182028, 1.0f, 0);
        const device_states_t before = read_states(device);
        device->BeginScene();
        DrawEffectLayer(layer, 1);
        device->EndScene();
        const device_states_t after = read_states(device);
        EXPECT_EQ(after.values, before.values) << "the pass of layer " << layer << " put its states back";
        EXPECT_EQ(D3DXMATRIX(after.world), D3DXMATRIX(before.world)) << "the world transform of layer " << layer;
        return golden::back_buffer_pixels(device);
    }
};

} // namespace burst_pictures

using burst_pictures::BurstPictures;
