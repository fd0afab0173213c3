#include "graphics/field/glare.h"

#include "base/log.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/screen_vertex.h"

#include <cmath>

HRESULT DrawGlare(IDirect3DDevice9* device, const D3DVIEWPORT9& vp, DWORD threshold, DWORD weight)
{
    using halvex::graphic::screen_vertex_t;
    if (!device || vp.Width < 4 || vp.Height < 4) return E_INVALIDARG;
    IDirect3DSurface9* target = nullptr;
    HRESULT hr = device->GetRenderTarget(0, &target);
    if (FAILED(hr)) return hr;
    IDirect3DTexture9* small = nullptr;
    IDirect3DSurface9* small_surface = nullptr;
    const UINT w = vp.Width / 4, h = vp.Height / 4;
    hr = device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &small, nullptr);
    if (SUCCEEDED(hr)) hr = small->GetSurfaceLevel(0, &small_surface);
    const RECT source{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    if (SUCCEEDED(hr)) hr = device->StretchRect(target, &source, small_surface, nullptr, D3DTEXF_LINEAR);
    if (SUCCEEDED(hr)) {
        state_saver_t states(device);
        states.render(D3DRS_ZENABLE, FALSE);
        states.render(D3DRS_ZWRITEENABLE, FALSE);
        states.render(D3DRS_LIGHTING, FALSE);
        states.render(D3DRS_FOGENABLE, FALSE);
        states.render(D3DRS_CULLMODE, D3DCULL_NONE);
        states.render(D3DRS_ALPHATESTENABLE, FALSE);
        states.render(D3DRS_STENCILENABLE, FALSE);
        states.render(D3DRS_ALPHABLENDENABLE, TRUE);
        states.render(D3DRS_SRCBLEND, D3DBLEND_ONE);
        states.render(D3DRS_DESTBLEND, D3DBLEND_ONE);
        states.render(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(0, threshold, threshold, threshold));
        // Stage 0: picture minus the threshold; stage 1: times the tap weight.
        states.stage(0, D3DTSS_COLOROP, D3DTOP_SUBTRACT);
        states.stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        states.stage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        states.stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        states.stage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        states.stage(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        states.stage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        states.stage(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        states.stage(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        states.stage(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        states.stage(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTexture(0, small);
        device->SetFVF(screen_vertex_t::fvf);
        const D3DCOLOR tap = D3DCOLOR_ARGB(255, weight, weight, weight);
        const float x0 = float(vp.X) - 0.5f, y0 = float(vp.Y) - 0.5f;
        const float x1 = x0 + float(vp.Width), y1 = y0 + float(vp.Height);
        // Two rings of eight taps, 1.5% and 3% of the width away.
        for (int ring = 1; ring <= 2 && SUCCEEDED(hr); ++ring) {
            const float radius = float(vp.Width) * 0.015f * float(ring);
            for (int k = 0; k < 8 && SUCCEEDED(hr); ++k) {
                const float a = float(k) * 3.14159265f / 4;
                const float dx = std::cos(a) * radius, dy = std::sin(a) * radius;
                const screen_vertex_t quad[4] = {{x0 + dx, y0 + dy, 0, 1, tap, 0, 0},
                                                 {x1 + dx, y0 + dy, 0, 1, tap, 1, 0},
                                                 {x0 + dx, y1 + dy, 0, 1, tap, 0, 1},
                                                 {x1 + dx, y1 + dy, 0, 1, tap, 1, 1}};
                hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(screen_vertex_t));
            }
        }
        device->SetTexture(0, nullptr);
    }
    if (FAILED(hr)) log_printf("%s: %s", "DrawGlare", hresult_text(hr));
    if (small_surface) small_surface->Release();
    if (small) small->Release();
    target->Release();
    return hr;
}
