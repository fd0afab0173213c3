// Scene drawing, the cross-fade and rule transitions of the scenario layers.
#include "script/stage/scene.h"

#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "core/effect_port.h"
#include "graphics/device/application.h"
#include "graphics/model/effect.h"
#include "graphics/texture/texture.h"
#include "script/message/message_bank.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/layer_actions.h"

#include <algorithm>
#include <cmath>

namespace halvex::script {

namespace {

scene_guide_panels_t* guide_panels = nullptr;

IDirect3DDevice9* scene_device()
{
    return d3d_application() ? d3d_application()->device : nullptr;
}

void back_buffer_size(float& w, float& h)
{
    const D3DApplication* app = d3d_application();
    w = app && app->back_buffer_width ? float(app->back_buffer_width) : 1280.0f;
    h = app && app->back_buffer_height ? float(app->back_buffer_height) : 720.0f;
}

void set_scene_states(IDirect3DDevice9* d)
{
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

bool is_mosaic(const CLayer* p)
{
    return p->mosaic_block > 1 && p->texture;
}

// A fill layer turned mosaic gets a coarse texture that the scene under it is copied into;
// the region is first cut to the back buffer's left and top edges.
void make_mosaic_texture(CLayer* p)
{
    if (p->x < 0) p->region_width += p->x, p->x = p->base_x = 0;
    if (p->y < 0) p->region_height += p->y, p->y = p->base_y = 0;
    const double cell = p->mosaic_block * canvas_scale();
    const UINT w = UINT(std::max(1.0, std::floor(p->region_width / cell)));
    const UINT h = UINT(std::max(1.0, std::floor(p->region_height / cell)));
    if (FAILED(p->CreateTexture(w, h, D3DFMT_X8R8G8B8))) return;
    p->mosaic_ratio_x = p->region_width / float(w);
    p->mosaic_ratio_y = p->region_height / float(h);
}

// Copies the back buffer under the mosaic's rectangle into its texture with point filtering.
HRESULT copy_under_mosaic(IDirect3DDevice9* d, CLayer* p)
{
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* target = nullptr;
    const RECT area{LONG(p->x), LONG(p->y), LONG(p->x + p->region_width), LONG(p->y + p->region_height)};
    HRESULT hr = d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (SUCCEEDED(hr)) hr = p->texture->texture->GetSurfaceLevel(0, &target);
    if (SUCCEEDED(hr)) hr = d->StretchRect(back, &area, target, nullptr, D3DTEXF_POINT);
    if (back) back->Release();
    if (target) target->Release();
    return hr;
}

// The mosaic draws its coarse copy stretched over its region; a failed copy shows white.
void draw_mosaic(IDirect3DDevice9* d, CLayer* p, bool own_blend)
{
    if (SUCCEEDED(copy_under_mosaic(d, p))) {
        p->Draw(own_blend);
        return;
    }
    const float rect[4] = {p->x, p->y, p->x + p->region_width, p->y + p->region_height};
    D3DTexture::DrawQuad(nullptr, rect, nullptr, 0xFFFFFFFF);
}

// The rule picture on stage 1: through the transition shader, on the alpha-test path
// (smoothness ≥ 0) or as a mask.
void begin_rule(IDirect3DDevice9* d, LayerEntry* e, bool& own_blend, bool& shader)
{
    CLayer* p = e->plane;
    // Rebuilt when asked, and after any move, as a transform writes the first coordinates into both sets.
    if (p->rule_coordinates > 0 || (p->rule_coordinates < 0 && (p->flags & plane_retransform))) {
        float w, h;
        back_buffer_size(w, h);
        SetRuleCoordinates(p, e->rule, w, h);
    }
    const int a = int(p->colour >> 24);
    // A fill layer has no picture for the shader to sample: it keeps to the alpha test.
    if (e->effect && p->texture && SUCCEEDED(e->effect->SetTechnique(e->technique)) && SUCCEEDED(e->effect->Begin())) {
        // The shader compares the rule with the layer's alpha and softens the edge itself.
        if (SUCCEEDED(e->effect->BeginPass(0))) {
            e->effect->SetFloat("Smooth", e->smoothness);
            e->effect->CommitChanges();
            shader = true;
        } else {
            e->effect->End();
        }
    }
    if (!shader && e->smoothness >= 0.0f) {
        // References above 255 never pass: alpha 0 shows nothing, even where the rule is opaque.
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHAREF, DWORD((1.0 - a / 255.0) * 256.0));
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        p->colour |= 0xFF000000u;
        own_blend = false;
    } else if (!shader) {
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    if (!shader) {
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, p->rule_coordinates ? 1 : 0);
    const HRESULT hr = d->SetTexture(1, e->rule->texture);
    if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
}

void end_rule(IDirect3DDevice9* d, LayerEntry* e, bool shader)
{
    if (shader) {
        e->effect->EndPass();
        e->effect->End();
    }
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetTexture(1, nullptr);
}

// Red, green and blue times the factor, clamped; alpha kept.
D3DCOLOR scaled_colour(D3DCOLOR colour, float factor)
{
    D3DCOLOR out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= D3DCOLOR(std::clamp(int(float(colour >> shift & 255) * factor), 0, 255)) << shift;
    return out;
}

void draw_curtain(IDirect3DDevice9* d)
{
    const auto& s = scenario();
    if (s.curtain == 0.0) return;
    const double f = s.curtain_closing ? 1.0 - s.curtain * 2.0 : s.curtain * 2.0;
    const double q = std::min(1.0, 2.0 * f);
    const D3DCOLOR colour = D3DCOLOR(std::clamp(int(f * 255), 0, 255)) << 24;
    float w, h;
    back_buffer_size(w, h);
    const RECT c = canvas_rect();
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    auto fill = [&](float l, float t, float r, float b) {
        const float rect[4] = {l, t, r, b};
        D3DTexture::DrawQuad(nullptr, rect, nullptr, colour);
    };
    if (c.left > 0) {
        fill(0, 0, float(c.left * q), h);
        fill(float(w - (w - c.right) * q), 0, w, h);
    } else if (c.top > 0) {
        fill(0, 0, w, float(c.top * q));
        fill(0, float(h - (h - c.bottom) * q), w, h);
    }
}

// The shared "transition" effect and its technique "universal"; a failure leaves the entry
// on the alpha-test path.
void load_transition(LayerEntry* e)
{
    const char* path = ResourcePath(resource_path_table, 13, "transition");
    if (!path) return;
    D3DEffect* effect = D3D_FindEffect(path);
    if (effect) {
        effect->AddRef();
    } else if (FAILED(D3D_CreateEffect(path, &effect)) || !effect) {
        log_printf("ScriptCmdTrans: error: effect \"%s\" not loaded.", path);
        return;
    }
    const int technique = effect->FindTechnique("universal");
    if (technique < 0) {
        log_printf("ScriptCmdTrans: error: effect \"%s\" has no technique universal.", path);
        effect->Release();
        return;
    }
    e->effect = effect;
    e->technique = technique;
}

} // namespace

void SetRuleCoordinates(CLayer* p, const D3DTexture* rule, float width, float height)
{
    p->rule_coordinates = 0;
    p->Transform();
    if (p->vertex_count != 4 || !rule || !rule->surface_width || !rule->surface_height) {
        p->rule_coordinates = -1;
        return;
    }
    auto* v = reinterpret_cast<D3DPlane::vertex2_t*>(p->vertices.data());
    const float u1 = float(rule->image_width) / float(rule->surface_width);
    const float v1 = float(rule->image_height) / float(rule->surface_height);
    // Corners in order top-left, top-right, bottom-right, bottom-left.
    const float us[4] = {0, u1, u1, 0}, vs[4] = {0, 0, v1, v1};
    float du = 0, dv = 0;
    const float r = width / height;
    constexpr float wide = 1.7777778f;
    if (p->mosaic_block <= 1) {
        if (r < wide) dv = ((1.0f - r / wide) * 0.5f) / r;
        if (r > wide) du = (r / wide - 1.0f) * 0.5f;
    }
    for (int i = 0; i < 4; ++i) {
        v[i].u2 = us[i] + (i == 0 || i == 3 ? -du : du);
        v[i].v2 = vs[i] + (i < 2 ? -dv : dv);
    }
    p->rule_coordinates = -1;
}

void DrawScenarioScene(float render_scale)
{
    (void)render_scale;
    DrawScenarioBackdrop();
    IDirect3DDevice9* d = scene_device();
    if (!d) return;
    set_scene_states(d);
    SortLayers();
    for (LayerEntry* e : layer_list()) {
        if (CSprite* sprite = e->sprite) {
            if ((sprite->flags & ISprite::flag_auto_draw) && sprite->data) {
                sprite->Draw(true);
                set_scene_states(d);
            }
            continue;
        }
        CLayer* p = e->plane;
        if (!p) continue;
        const D3DCOLOR remembered = p->colour;
        if (p->colour_factor != 1.0f) p->colour = scaled_colour(p->colour, p->colour_factor);
        bool own_blend = true, shader = false;
        if (e->rule && p->mosaic_block > 1 && !p->texture) make_mosaic_texture(p);
        const bool mosaic = is_mosaic(p);
        const float scale_x = p->scale_x, scale_y = p->scale_y;
        if (mosaic) {
            // Stretched over its region for this draw only.
            p->scale_x *= p->mosaic_ratio_x;
            p->scale_y *= p->mosaic_ratio_y;
            p->filter = 1;
            p->flags |= plane_half_pixel | plane_retransform;
        }
        if (e->rule) begin_rule(d, e, own_blend, shader);
        if (mosaic)
            draw_mosaic(d, p, own_blend);
        else
            p->Draw(own_blend);
        if (e->rule) end_rule(d, e, shader);
        if (mosaic) {
            p->scale_x = scale_x, p->scale_y = scale_y;
            p->flags |= plane_retransform;
        }
        p->colour = remembered;
    }
    // The scenario's effects (layer 5, every group) add to the layers.
    if (auto& effects = halvex::core::effect_port(); effects.live_count() != 0) {
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        effects.setup_camera();
        effects.bind_lights();
        effects.draw_layer(5, 0xFFFFFFFFu);
        set_scene_states(d);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    if (guide_panels) {
        guide_panels->draw();
        set_scene_states(d);
    }
    draw_curtain(d);
}

void AdvanceScenarioEffects(double seconds)
{
    auto& effects = halvex::core::effect_port();
    effects.setup_camera();
    effects.bind_lights();
    const std::uint32_t saved = EffectUpdateMask;
    EffectUpdateMask = halvex::core::effect_group_scenario;
    effects.update(seconds);
    EffectUpdateMask = saved;
}

void set_scene_guide_panels(scene_guide_panels_t* panels)
{
    seams::note("set_scene_guide_panels", panels);
    guide_panels = panels;
}

HRESULT CaptureLayer(const char* name, int priority)
{
    return CaptureLayer(name, nullptr, 1.0f, priority);
}

HRESULT CaptureLayer(const char* name, const char* source, float scale, int priority)
{
    IDirect3DDevice9* d = scene_device();
    if (!d) return 1;
    float w, h;
    IDirect3DSurface9* from = nullptr;
    HRESULT hr = S_OK;
    const bool from_layer = source && *source;
    if (from_layer) {
        const CLayer* layer = FindLayerPlane(source);
        const D3DTexture* t = layer ? layer->texture : nullptr;
        if (!t || !t->texture) return 1;
        w = float(t->usable_width ? t->usable_width : t->surface_width);
        h = float(t->usable_height ? t->usable_height : t->surface_height);
        hr = t->texture->GetSurfaceLevel(0, &from);
    } else {
        back_buffer_size(w, h);
        hr = d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &from);
    }
    // Sizes beyond any texture (or a scale that is no size at all) are refused before conversion.
    constexpr float largest = 8192.0f;
    const float width = std::floor(w * scale), height = std::floor(h * scale);
    if (SUCCEEDED(hr) && !(width >= 1.0f && height >= 1.0f && width <= largest && height <= largest)) {
        log_printf("CaptureLayer: error: \"%s\" scaled by %g has no usable size.", name ? name : "", double(scale));
        hr = E_INVALIDARG;
    }
    auto* plane = new CLayer;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(hr))
        hr = plane->CreateTexture(UINT(width), UINT(height), from_layer ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
    if (SUCCEEDED(hr)) hr = plane->texture->texture->GetSurfaceLevel(0, &target);
    const RECT whole{0, 0, LONG(w), LONG(h)};
    if (SUCCEEDED(hr))
        hr = d->StretchRect(from, &whole, target, nullptr, scale == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR);
    if (from) from->Release();
    if (target) target->Release();
    if (FAILED(hr)) {
        if (hr != E_INVALIDARG) log_printf("CaptureLayer: error: %s", hresult_text(hr));
        plane->Release();
        return hr;
    }
    ReleaseLayers(name);
    const RECT c = canvas_rect();
    plane->pivot_x = width / 2, plane->pivot_y = height / 2;
    plane->x = plane->base_x = std::round(float(c.left + c.right) / 2);
    plane->y = plane->base_y = std::round(float(c.top + c.bottom) / 2);
    plane->filter = scale == 1.0f ? 1 : 2;
    plane->SetName(name);
    auto* entry = new LayerEntry;
    entry->priority = priority;
    entry->name = name ? name : "";
    entry->plane = plane;
    layer_list().push_back(entry);
    return S_OK;
}

void ScriptCmdFade(double seconds)
{
    DrawScenarioScene(1.0f);
    if (CaptureLayer("FADE", 0) != S_OK) return;
    LayerEntry* e = layer_list().back();
    e->priority = 199;
    LayerAction::value_t zero;
    zero.i = 0;
    std::vector<LayerAction> list{MakeLayerAction(4, zero, zero, seconds, 0), MakeLayerAction(10, zero, zero, 0, 0)};
    SetLayerActions(e->plane, list, 0);
}

void ScriptCmdTrans(const char* layer, const char* rule, float smoothness)
{
    LayerEntry* e = FindLayer(layer && *layer ? layer : last_layer_name().c_str());
    if (!e) return;
    if (e->effect) e->effect->Release();
    e->effect = nullptr;
    e->technique = -1;
    if (rule && *rule && smoothness > 0.0f && ps20_available()) load_transition(e);
    if (e->rule) e->rule->Release();
    e->rule = nullptr;
    if (rule && *rule) {
        const std::string name = std::string("trans\\") + rule;
        const char* path = ResourcePath(resource_path_table, 18, name.c_str());
        D3DTexture* t = nullptr;
        if (path && SUCCEEDED(D3D_LoadTexture(path, &t)) && t) {
            e->rule = t;
            if (e->plane) e->plane->rule_coordinates = 1;
        } else {
            log_printf("ScriptCmdTrans: error: rule picture \"%s\" not loaded.", name.c_str());
        }
    }
    e->smoothness = smoothness;
}

} // namespace halvex::script
