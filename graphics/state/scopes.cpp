#include "graphics/state/scopes.h"

#include "base/registry.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

IDirect3DDevice9* scope_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

invert_colour_stages_t::invert_colour_stages_t()
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    const saved_t wanted[] = {
        {0, D3DTSS_CONSTANT, 0xFFFFFFFF},     {0, D3DTSS_COLORARG1, D3DTA_CONSTANT},
        {0, D3DTSS_COLOROP, D3DTOP_SUBTRACT}, {0, D3DTSS_COLORARG2, D3DTA_TEXTURE},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {1, D3DTSS_COLORARG1, D3DTA_CURRENT}, {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {1, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {1, D3DTSS_ALPHAARG1, D3DTA_CURRENT},
        {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {2, D3DTSS_COLOROP, D3DTOP_DISABLE},  {2, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const saved_t& w : wanted) {
        DWORD old = 0;
        if (SUCCEEDED(d->GetTextureStageState(w.stage, w.type, &old))) saved_.push_back({w.stage, w.type, old});
        d->SetTextureStageState(w.stage, w.type, w.value);
    }
}

invert_colour_stages_t::~invert_colour_stages_t()
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        d->SetTextureStageState(it->stage, it->type, it->value);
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

blend_restorer_t::blend_restorer_t(const extended_blend_t& blend) : saved_(read_blend(scope_device()))
{
    apply_blend(scope_device(), blend);
}

blend_restorer_t::~blend_restorer_t()
{
    apply_blend(scope_device(), saved_);
}

render_state_restorer_t::render_state_restorer_t(D3DRENDERSTATETYPE state, DWORD value) : state_(state)
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    armed_ = SUCCEEDED(d->GetRenderState(state, &saved_));
    d->SetRenderState(state, value);
}

render_state_restorer_t::~render_state_restorer_t()
{
    if (armed_ && scope_device()) scope_device()->SetRenderState(state_, saved_);
}

fvf_restorer_t::fvf_restorer_t(DWORD fvf)
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    armed_ = SUCCEEDED(d->GetFVF(&saved_));
    d->SetFVF(fvf);
}

fvf_restorer_t::~fvf_restorer_t()
{
    if (armed_ && scope_device()) scope_device()->SetFVF(saved_);
}

texture_stage_guard_t::texture_stage_guard_t(DWORD stage) : stage_(stage)
{
    IDirect3DDevice9* d = scope_device();
    if (d) read_ = SUCCEEDED(d->GetTexture(stage, &saved_));
}

texture_stage_guard_t::~texture_stage_guard_t()
{
    texture_stage_guard_restore(*this);
}

bool texture_stage_guard_t::bind(D3DTexture* texture)
{
    if (texture && !texture->texture) return false;
    return bind(texture ? texture->texture : nullptr);
}

bool texture_stage_guard_t::bind(IDirect3DTexture9* texture)
{
    IDirect3DDevice9* d = scope_device();
    return d && SUCCEEDED(d->SetTexture(stage_, texture));
}

void texture_stage_guard_restore(texture_stage_guard_t& g)
{
    if (!g.read_) return;
    if (IDirect3DDevice9* d = scope_device()) d->SetTexture(g.stage_, g.saved_);
    if (g.saved_) g.saved_->Release();
    g.saved_ = nullptr;
    g.read_ = false;
}

sampler_filter_guard_t::sampler_filter_guard_t(DWORD filter)
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    DWORD v = 0;
    if (SUCCEEDED(d->GetSamplerState(0, D3DSAMP_MINFILTER, &v))) min_ = v;
    if (SUCCEEDED(d->GetSamplerState(0, D3DSAMP_MAGFILTER, &v))) mag_ = v;
    d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

void sampler_filter_guard_t::restore()
{
    IDirect3DDevice9* d = scope_device();
    if (d && mag_) d->SetSamplerState(0, D3DSAMP_MAGFILTER, *mag_);
    if (d && min_) d->SetSamplerState(0, D3DSAMP_MINFILTER, *min_);
    min_.reset();
    mag_.reset();
}

stream_source_guard_t::stream_source_guard_t()
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return;
    read_ = SUCCEEDED(d->GetStreamSource(0, &buffer_, &offset_, &stride_));
    d->SetStreamSource(0, nullptr, 0, 0);
}

stream_source_guard_t::~stream_source_guard_t()
{
    IDirect3DDevice9* d = scope_device();
    if (d && read_) d->SetStreamSource(0, buffer_, offset_, stride_);
    if (buffer_) buffer_->Release();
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
