// Drawing a bone sprite through a render preprocess: a depth pass that marks the sprite's
// pixels in the stencil buffer, then a colour pass limited to them, so a layered, partly
// transparent sprite is drawn once per pixel among 3-D geometry.
#include "base/log.h"
#include "graphics/texture/texture.h"
#include "sprite/bone/articulated.h"

#include <algorithm>
#include <cmath>

namespace articulated {
namespace {

const WORD quad_indices[] = {2, 0, 1, 1, 3, 2};
const WORD centred_indices[] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};

DWORD addressing_of(int wrap_mode)
{
    switch (wrap_mode) {
    case ss::wrap_clamp: return D3DTADDRESS_CLAMP;
    case ss::wrap_mirror: return D3DTADDRESS_MIRROR;
    default: return D3DTADDRESS_WRAP;
    }
}

} // namespace

void CArticulated::set_stage1_multiply(CRenderPreprocess& pre, bool on)
{
    if (pre.stage1Multiply == (on ? 1 : 0)) return;
    pre.stage1Multiply = on ? 1 : 0;
    IDirect3DDevice9* d = pre.device;
    if (on) {
        // Transparent texels multiply by white: the texture factor fills in where alpha is low.
        d->SetTextureStageState(1, D3DTSS_RESULTARG, pre.stage0ResultArg);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    } else {
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

void CArticulated::set_blend(CRenderPreprocess& pre, int code)
{
    IDirect3DDevice9* d = pre.device;
    auto states = [d](DWORD separate, DWORD op, DWORD src, DWORD dst) {
        d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, separate);
        d->SetRenderState(D3DRS_BLENDOP, op);
        d->SetRenderState(D3DRS_SRCBLEND, src);
        d->SetRenderState(D3DRS_DESTBLEND, dst);
    };
    switch (code) {
    case blend_add: states(FALSE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE); break;
    case blend_subtract:
        states(TRUE, D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_REVSUBTRACT);
        d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_DESTALPHA);
        break;
    case blend_multiply:
        states(TRUE, D3DBLENDOP_ADD, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
        d->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
        d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
        break;
    case blend_mix:
    case -1: states(FALSE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA); break;
    default: return;
    }
    set_stage1_multiply(pre, code == blend_multiply);
}

void CArticulated::DrawPart(CRenderPreprocess& pre, const blend_filter_t& filter, detail::CPartState& state, int mode)
{
    const SsCellMap* map = state.cellMap;
    if (!map) return;
    int code = remapped_blend(state.blend);
    if (!filter.empty() && !std::binary_search(filter.begin(), filter.end(), code)) return;
    if (!(mode & 2)) code = -1;
    IDirect3DDevice9* d = pre.device;
    if (code != pre.currentBlend) {
        pre.currentBlend = code;
        if ((mode & 2) && onBlendStage) {
            set_stage1_multiply(pre, false);
            ptr_t self = weak_from_this().lock();
            const auto callback = onBlendStage;
            if (pre.openBlendStage != 5) callback(self, pre.openBlendStage, true);
            pre.openBlendStage = code;
            callback(self, code, false);
        }
        if (code != 0) set_blend(pre, code);
    }
    const DWORD addressing = addressing_of(map->wrapMode);
    if (addressing != pre.currentAddressing) {
        pre.currentAddressing = addressing;
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, addressing);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, addressing);
    }
    const bool linear = map->overrideTexSettings && map->filterMode == ss::filter_linear;
    const DWORD mag = linear ? D3DTEXF_LINEAR : pre.defaultMagFilter;
    const DWORD min = linear ? D3DTEXF_LINEAR : pre.defaultMinFilter;
    if (mag != pre.currentMagFilter) d->SetSamplerState(0, D3DSAMP_MAGFILTER, pre.currentMagFilter = mag);
    if (min != pre.currentMinFilter) d->SetSamplerState(0, D3DSAMP_MINFILTER, pre.currentMinFilter = min);
    const int count = state.hasVert ? 5 : 4;
    if ((mag <= D3DTEXF_POINT || min <= D3DTEXF_POINT) && (mode & 1))
        // Point sampling: texel centres on pixel centres.
        for (int i = 0; i < count; ++i) {
            state.vertices[i].x = std::floor(state.vertices[i].x + 0.5f) - 0.5f;
            state.vertices[i].y = std::floor(state.vertices[i].y + 0.5f) - 0.5f;
        }
    const HRESULT hr = d->SetTexture(0, map->texture ? map->texture->texture : nullptr);
    if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
    const WORD* indices = state.hasVert ? centred_indices : quad_indices;
    const UINT triangles = state.hasVert ? 4 : 2;
    auto draw = [&] {
        d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, count, triangles, indices, D3DFMT_INDEX16, state.vertices,
                                  sizeof(detail::vertex_t));
    };
    DWORD z_write = 0;
    if (pre.alphaReference != 0 && SUCCEEDED(d->GetRenderState(D3DRS_ZWRITEENABLE, &z_write)) && z_write) {
        // Opaque texels write depth; translucent ones follow without it.
        DWORD func = D3DCMP_GREATEREQUAL, ref = 0;
        d->GetRenderState(D3DRS_ALPHAFUNC, &func);
        d->GetRenderState(D3DRS_ALPHAREF, &ref);
        d->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(pre.alphaReference));
        draw();
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetRenderState(D3DRS_ALPHAFUNC, 9 - func);
        draw();
        d->SetRenderState(D3DRS_ALPHAFUNC, func);
        d->SetRenderState(D3DRS_ALPHAREF, ref);
        d->SetRenderState(D3DRS_ZWRITEENABLE, z_write);
    } else {
        draw();
    }
}

void CArticulated::Draw(CRenderPreprocess& pre, const blend_filter_t& filter)
{
    bool visible = pose.visible && pose.alpha > 0 && (pose.baseColor >> 24) != 0;
    if (onDraw) {
        ptr_t self = weak_from_this().lock();
        const auto callback = onDraw;
        callback(self, visible, filter);
        if (self && self.use_count() == 1) return;
    }
    if (!visible || !current.valid() || !pre.device) return;
    if (!std::isnan(pose.groundHeight) && CRenderPreprocess::CameraSerial() != pose.cameraSerial) {
        pose.cameraSerial = CRenderPreprocess::CameraSerial();
        pose.screenDirty = true;
    }
    if (transform.worldPlaced && pre.camera) ProjectToScreen(*pre.camera);
    if (!(transform.position[2] >= 0 && transform.position[2] <= 1)) return;
    Prepare(pre.camera);
    if (onBlendStage) pre.currentBlend = 5;
    IDirect3DDevice9* d = pre.device;

    pre.Begin();
    const DWORD* zfunc = pre.backup.render_state(D3DRS_ZFUNC);
    DWORD func = zfunc ? *zfunc : D3DCMP_LESS;
    if (func == D3DCMP_LESSEQUAL) func = D3DCMP_LESS;
    if (func == D3DCMP_GREATEREQUAL) func = D3DCMP_GREATER;
    d->SetRenderState(D3DRS_ZFUNC, func);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    pre.SetSavedRenderState(D3DRS_ALPHAREF, 0);
    pre.SetSavedRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    pre.SetSavedRenderState(D3DRS_ZENABLE, TRUE);
    pre.SetSavedRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    for (auto it = pose.drawList.rbegin(); it != pose.drawList.rend(); ++it)
        if ((*it)->part->type == ss::part_normal) DrawPart(pre, filter, **it, 1);

    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    pre.SetSavedRenderState(D3DRS_COLORWRITEENABLE, 0xF);

    bool colour_pass = true;
    if (pose.tint != 0) {
        auto* pre3d = dynamic_cast<detail::CRenderPreprocess3D*>(&pre);
        if (pre3d && pre3d->clipValid) {
            colour_pass = false;
            const float a = static_cast<float>(pose.tint >> 24) / 255.0f *
                            (static_cast<float>(pose.baseColor >> 24) / 255.0f) * pose.alpha;
            if (a > 0) {
                const DWORD colour = (std::min<DWORD>(255, static_cast<DWORD>(a * 255)) << 24) | (pose.tint & 0xFFFFFF);
                const RECT& r = pre3d->clipRect;
                const float l = float(r.left) - 0.5f, t = float(r.top) - 0.5f, rr = float(r.right) - 0.5f,
                            b = float(r.bottom) - 0.5f;
                struct {
                    float x, y, z, rhw;
                    DWORD colour;
                } quad[4] = {{l, t, 0, 1, colour}, {rr, t, 0, 1, colour}, {rr, b, 0, 1, colour}, {l, b, 0, 1, colour}};
                d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
                d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
                d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
                d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
                d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                d->SetTexture(0, nullptr);
                d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
                d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
                d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
                pre.currentBlend = 5;
            }
        } else {
            d->SetRenderState(D3DRS_TEXTUREFACTOR, pose.tint);
            d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
            d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_ZERO);
        }
    }
    if (colour_pass)
        for (detail::CPartState* state : pose.drawList)
            if (state->part->type == ss::part_normal) DrawPart(pre, filter, *state, 2);

    if (pre.openBlendStage != 5) {
        const int stage = pre.openBlendStage;
        pre.openBlendStage = 5;
        if (onBlendStage) {
            ptr_t self = weak_from_this().lock();
            const auto callback = onBlendStage;
            callback(self, stage, true);
        }
        pre.currentBlend = 5;
    }
}

} // namespace articulated
