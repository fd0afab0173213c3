#include "graphics/state/scopes.h"

#include "base/registry.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

invert_colour_stages_t::invert_colour_stages_t()
{
    struct wanted_t {
        DWORD stage, type, value;
    };
    static constexpr wanted_t wanted[] = {
        {0, D3DTSS_CONSTANT, 0xFFFFFFFF},     {0, D3DTSS_COLORARG1, D3DTA_CONSTANT},
        {0, D3DTSS_COLOROP, D3DTOP_SUBTRACT}, {0, D3DTSS_COLORARG2, D3DTA_TEXTURE},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {1, D3DTSS_COLORARG1, D3DTA_CURRENT}, {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {1, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {1, D3DTSS_ALPHAARG1, D3DTA_CURRENT},
        {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {2, D3DTSS_COLOROP, D3DTOP_DISABLE},  {2, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const wanted_t& w : wanted)
        stage(w.stage, w.type, w.value);
}

extended_blend_t read_blend(IDirect3DDevice9* d)
{
    extended_blend_t b;
    if (!d) return b;
    DWORD separate = 0;
    d->GetRenderState(D3DRS_SRCBLEND, &b.source);
    d->GetRenderState(D3DRS_DESTBLEND, &b.destination);
    d->GetRenderState(D3DRS_BLENDOP, &b.operation);
    d->GetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, &separate);
    b.separate_alpha = separate != 0;
    d->GetRenderState(D3DRS_SRCBLENDALPHA, &b.source_alpha);
    d->GetRenderState(D3DRS_DESTBLENDALPHA, &b.destination_alpha);
    d->GetRenderState(D3DRS_BLENDOPALPHA, &b.operation_alpha);
    return b;
}

void apply_blend(IDirect3DDevice9* d, const extended_blend_t& b)
{
    if (!d) return;
    d->SetRenderState(D3DRS_SRCBLEND, b.source);
    d->SetRenderState(D3DRS_DESTBLEND, b.destination);
    d->SetRenderState(D3DRS_BLENDOP, b.operation);
    d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, b.separate_alpha ? TRUE : FALSE);
    d->SetRenderState(D3DRS_SRCBLENDALPHA, b.source_alpha);
    d->SetRenderState(D3DRS_DESTBLENDALPHA, b.destination_alpha);
    d->SetRenderState(D3DRS_BLENDOPALPHA, b.operation_alpha);
}

namespace halvex::graphic {
extended_blend_t default_blend_ex()
{
    return extended_blend_t{};
}
} // namespace halvex::graphic

void save_and_modulate_stage(state_saver_t& saver)
{
    saver.stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    saver.stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    saver.stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    saver.stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    saver.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    saver.stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

void save_and_apply_blend(state_saver_t& saver, const extended_blend_t& b)
{
    saver.render(D3DRS_SRCBLEND, b.source);
    saver.render(D3DRS_DESTBLEND, b.destination);
    saver.render(D3DRS_BLENDOP, b.operation);
    saver.render(D3DRS_SEPARATEALPHABLENDENABLE, b.separate_alpha ? TRUE : FALSE);
    saver.render(D3DRS_SRCBLENDALPHA, b.source_alpha);
    saver.render(D3DRS_DESTBLENDALPHA, b.destination_alpha);
    saver.render(D3DRS_BLENDOPALPHA, b.operation_alpha);
}

bool texture_stage_guard_t::bind(D3DTexture* texture)
{
    if (texture && !texture->texture) return false;
    return bind(texture ? texture->texture : nullptr);
}

bool texture_stage_guard_t::bind(IDirect3DTexture9* texture)
{
    IDirect3DDevice9* d = device();
    return d && SUCCEEDED(d->SetTexture(stage_, texture));
}

sampler_filter_guard_t::sampler_filter_guard_t(DWORD filter)
{
    sampler(0, D3DSAMP_MINFILTER, filter);
    sampler(0, D3DSAMP_MAGFILTER, filter);
}

void ApplyTextureFilters(DWORD min_choice, DWORD mag_choice)
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    auto filter = [](DWORD choice) { return choice == 0 ? D3DTEXF_POINT : D3DTEXF_LINEAR; };
    d->SetSamplerState(0, D3DSAMP_MINFILTER, filter(min_choice));
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter(mag_choice));
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, min_choice >= 2 && texture_filtering ? D3DTEXF_LINEAR : D3DTEXF_NONE);
}

void ApplyTextureFilters()
{
    DWORD min_choice = 1, mag_choice = 1;
    registry_read_dword("main", "TextureFilterMin", min_choice);
    registry_read_dword("main", "TextureFilterMag", mag_choice);
    ApplyTextureFilters(std::min<DWORD>(min_choice, 5), std::min<DWORD>(mag_choice, 5));
}
