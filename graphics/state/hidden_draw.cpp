#include "graphics/state/hidden_draw.h"

#include "graphics/state/state_saver.h"

namespace {

constexpr UINT hidden_size = 16;
// The device's fixed-function stages, samplers and the lights the field sets.
constexpr DWORD stage_count = 8, sampler_count = 8, light_count = 8;

template <typename T> void release(T*& p)
{
    if (p) p->Release();
    p = nullptr;
}

} // namespace

hidden_draw_t::hidden_draw_t() : device_(scope_device())
{
    IDirect3DDevice9* d = device_;
    if (!d || FAILED(d->GetRenderTarget(0, &shown_target_))) return;
    D3DSURFACE_DESC desc{};
    if (FAILED(shown_target_->GetDesc(&desc)) ||
        FAILED(d->CreateTexture(hidden_size, hidden_size, 1, D3DUSAGE_RENDERTARGET, desc.Format, D3DPOOL_DEFAULT,
                                &hidden_texture_, nullptr)) ||
        FAILED(hidden_texture_->GetSurfaceLevel(0, &hidden_target_)))
        return;
    d->GetViewport(&viewport_);
    d->GetScissorRect(&scissor_);
    for (DWORD s = 0; s < D3DRS_COUNT; ++s)
        d->GetRenderState(D3DRENDERSTATETYPE(s), &render_[s]);
    stages_.resize(stage_count);
    for (DWORD i = 0; i < stage_count; ++i)
        for (DWORD s = 0; s < D3DTSS_COUNT; ++s)
            d->GetTextureStageState(i, D3DTEXTURESTAGESTATETYPE(s), &stages_[i][s]);
    samplers_.resize(sampler_count);
    for (DWORD i = 0; i < sampler_count; ++i)
        for (DWORD s = 0; s < D3DSAMP_COUNT; ++s)
            d->GetSamplerState(i, D3DSAMPLERSTATETYPE(s), &samplers_[i][s]);
    D3DMATRIX m;
    while (SUCCEEDED(d->GetTransform(D3DTRANSFORMSTATETYPE(transforms_.size()), &m)))
        transforms_.push_back(m);
    d->GetMaterial(&material_);
    lights_.resize(light_count);
    for (DWORD i = 0; i < light_count; ++i)
        lights_[i].known =
            SUCCEEDED(d->GetLight(i, &lights_[i].light)) && SUCCEEDED(d->GetLightEnable(i, &lights_[i].enabled));
    textures_.resize(stage_count, nullptr);
    for (DWORD i = 0; i < stage_count; ++i)
        if (FAILED(d->GetTexture(i, &textures_[i]))) textures_[i] = nullptr;
    d->GetFVF(&fvf_);
    d->GetVertexDeclaration(&declaration_);
    if (FAILED(d->GetStreamSource(0, &stream_, &stream_offset_, &stream_stride_))) stream_ = nullptr;
    if (FAILED(d->GetIndices(&indices_))) indices_ = nullptr;
    drawing_ = SUCCEEDED(d->SetRenderTarget(0, hidden_target_));
}

hidden_draw_t::~hidden_draw_t()
{
    IDirect3DDevice9* d = device_;
    if (drawing_) {
        d->SetRenderTarget(0, shown_target_);
        d->SetViewport(&viewport_);
        d->SetScissorRect(&scissor_);
        for (DWORD s = 0; s < D3DRS_COUNT; ++s)
            d->SetRenderState(D3DRENDERSTATETYPE(s), render_[s]);
        for (DWORD i = 0; i < stage_count; ++i)
            for (DWORD s = 0; s < D3DTSS_COUNT; ++s)
                d->SetTextureStageState(i, D3DTEXTURESTAGESTATETYPE(s), stages_[i][s]);
        for (DWORD i = 0; i < sampler_count; ++i)
            for (DWORD s = 0; s < D3DSAMP_COUNT; ++s)
                d->SetSamplerState(i, D3DSAMPLERSTATETYPE(s), samplers_[i][s]);
        for (std::size_t i = 0; i < transforms_.size(); ++i)
            d->SetTransform(D3DTRANSFORMSTATETYPE(i), &transforms_[i]);
        d->SetMaterial(&material_);
        for (DWORD i = 0; i < light_count; ++i) {
            BOOL on = FALSE;
            if (lights_[i].known) {
                d->SetLight(i, &lights_[i].light);
                d->LightEnable(i, lights_[i].enabled);
            } else if (SUCCEEDED(d->GetLightEnable(i, &on)) && on) {
                // A light the device did not have before is off, as it was then.
                d->LightEnable(i, FALSE);
            }
        }
        for (DWORD i = 0; i < stage_count; ++i)
            d->SetTexture(i, textures_[i]);
        d->SetFVF(fvf_);
        d->SetVertexDeclaration(declaration_);
        d->SetStreamSource(0, stream_, stream_offset_, stream_stride_);
        d->SetIndices(indices_);
    }
    for (auto*& t : textures_)
        release(t);
    release(stream_);
    release(indices_);
    release(hidden_target_);
    release(hidden_texture_);
    release(shown_target_);
}
