#pragma once
// The sink drawing on a small headless back buffer with the blending a host sets around its
// effect layers, for the catalogue's pictures at fixed moments.
#include "catalogue_sink.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"

#include <initializer_list>

class catalogue_pictures : public catalogue_sink {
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

    // Runs the table for `seconds` in frames of 1/32 s and draws those layers.
    std::vector<std::uint32_t> draw(double seconds, std::initializer_list<int> layers = {2, 5, 8})
    {
        step({0});
        step_for(seconds, 1.0 / 32);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
        device->BeginScene();
        for (int layer : layers)
            DrawEffectLayer(layer, 0xFFFFFFFFu);
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }
};
