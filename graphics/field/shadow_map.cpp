#include "graphics/field/shadow_map.h"

#include "base/log.h"
#include "base/path.h"
#include "graphics/field/field_geometry.h"
#include "graphics/model/effect.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "graphics/state/state_saver.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr char kShadowEffect[] = "shadow";
// In light depth (0..1): keeps a surface from shadowing itself through rounding.
constexpr float kDepthBias = 0.002f;

// Fills the slot with the shadow effect (shared when another holder loaded it already).
bool load_shadow_effect(D3DEffect*& effect)
{
    if (effect) return true;
    const char* path = ResourcePath(resource_path_table, resource_kind::shader, kShadowEffect);
    return path && SUCCEEDED(D3D_CreateEffect(path, &effect));
}

// Releases what it holds when the scope ends, whatever path leaves it.
template <typename T> struct holder_t {
    T* p = nullptr;
    holder_t() = default;
    holder_t(const holder_t&) = delete;
    holder_t& operator=(const holder_t&) = delete;
    ~holder_t()
    {
        if (p) p->Release();
    }
};

} // namespace

D3DXMATRIX ShadowLightViewProj(const D3DXVECTOR3& light_direction, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    D3DXVECTOR3 d = light_direction;
    D3DXVec3Normalize(&d, &d);
    const D3DXVECTOR3 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    const float radius = std::max(1.0f, std::sqrt(dx * dx + dy * dy + dz * dz) / 2);
    const D3DXVECTOR3 eye(centre.x - d.x * 2 * radius, centre.y - d.y * 2 * radius, centre.z - d.z * 2 * radius);
    const D3DXVECTOR3 up = std::fabs(d.y) > 0.99f ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &centre, &up);
    D3DXMatrixOrthoLH(&projection, 2 * radius, 2 * radius, 0, 4 * radius);
    return view * projection;
}

bool DrawShadowMapShadows(IDirect3DDevice9* device, D3DEffect*& effect, field_geometry_t& receiver,
                          const D3DXMATRIX& light_view_proj, D3DCOLOR colour)
{
    if (!device || !ps20_available() || !load_shadow_effect(effect)) return false;
    const int depth = effect->FindTechnique("Depth"), receive = effect->FindTechnique("Receive");
    if (depth < 0 || receive < 0) return false;

    holder_t<IDirect3DTexture9> map;
    holder_t<IDirect3DSurface9> map_surface, previous_target;
    if (FAILED(device->CreateTexture(kShadowMapSize, kShadowMapSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16,
                                     D3DPOOL_DEFAULT, &map.p, nullptr)) ||
        FAILED(map.p->GetSurfaceLevel(0, &map_surface.p)) || FAILED(device->GetRenderTarget(0, &previous_target.p))) {
        log_printf("%s: %s", "DrawShadowMapShadows", "cannot make the shadow map");
        return false;
    }
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    RECT scissor;
    device->GetScissorRect(&scissor);
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes))) return false;
    state_saver_t states(device);

    // Casters: nearest depth wins through the minimum blend, no depth buffer needed.
    device->SetRenderTarget(0, map_surface.p);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    states.render(D3DRS_ZENABLE, FALSE);
    states.render(D3DRS_ZWRITEENABLE, FALSE);
    states.render(D3DRS_STENCILENABLE, FALSE);
    states.render(D3DRS_ALPHATESTENABLE, FALSE);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    states.render(D3DRS_BLENDOP, D3DBLENDOP_MIN);
    states.render(D3DRS_SRCBLEND, D3DBLEND_ONE);
    states.render(D3DRS_DESTBLEND, D3DBLEND_ONE);
    states.render(D3DRS_COLORWRITEENABLE, 0xF);
    effect->SetTechnique(depth);
    effect->SetMatrix("LightViewProj", &light_view_proj);
    model_pass_t pass;
    pass.kind = MODEL_PASS_SHADOW;
    pass.geometry_only = true;
    if (SUCCEEDED(effect->BeginPass(0))) {
        CModel::RenderAll(&pass, 0);
        effect->EndPass();
    }
    device->SetRenderTarget(0, previous_target.p);
    device->SetViewport(&viewport);
    device->SetScissorRect(&scissor);

    // Receiver: its surfaces again, blended over the scene where they are in shadow.
    states.render(D3DRS_ZENABLE, TRUE);
    states.render(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    states.render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.render(D3DRS_CULLMODE, D3DCULL_CCW);
    effect->SetTechnique(receive);
    effect->SetTexture("ShadowMap", map.p);
    const D3DXVECTOR4 shade(float((colour >> 16) & 0xFF) / 255, float((colour >> 8) & 0xFF) / 255,
                            float(colour & 0xFF) / 255, float(colour >> 24) / 255);
    effect->SetVector("ShadowColour", &shade);
    effect->SetFloat("TexelSize", 1.0f / kShadowMapSize);
    effect->SetFloat("Bias", kDepthBias);
    DWORD fog = 0, table = 0, vertex = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->GetRenderState(D3DRS_FOGTABLEMODE, &table);
    device->GetRenderState(D3DRS_FOGVERTEXMODE, &vertex);
    D3DXVECTOR4 fog_params;
    for (auto [state, out] : {std::pair{D3DRS_FOGSTART, &fog_params.x}, std::pair{D3DRS_FOGEND, &fog_params.y},
                              std::pair{D3DRS_FOGDENSITY, &fog_params.z}}) {
        DWORD bits = 0;
        device->GetRenderState(state, &bits);
        std::memcpy(out, &bits, sizeof(float));
    }
    effect->SetFloat("FogMode", fog ? float(table ? table : vertex) : 0.0f);
    effect->SetVector("FogParams", &fog_params);
    HRESULT hr = effect->BeginPass(0);
    if (SUCCEEDED(hr)) {
        hr = receiver.draw(device, pass);
        effect->EndPass();
    }
    // The map goes with this draw: no default-pool texture outlives it to block a Reset.
    effect->SetTexture("ShadowMap", nullptr);
    effect->End();
    return SUCCEEDED(hr);
}
