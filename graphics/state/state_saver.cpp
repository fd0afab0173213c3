#include "graphics/state/state_saver.h"

#include "graphics/device/application.h"

IDirect3DDevice9* scope_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

state_saver_t::state_saver_t() : device_(scope_device()), follows_application_(true) {}

state_saver_t::state_saver_t(IDirect3DDevice9* device) : device_(device) {}

bool state_saver_t::active() const
{
    // A device released (or replaced) since the saver began gets nothing back.
    return device_ && (!follows_application_ || scope_device() == device_);
}

void state_saver_t::push(const entry_t& e)
{
    if (count_ < inline_entries)
        inline_[count_] = e;
    else
        overflow_.push_back(e);
    ++count_;
}

void state_saver_t::render(DWORD state, DWORD value)
{
    if (!device_) return;
    DWORD old = 0;
    if (SUCCEEDED(device_->GetRenderState(state, &old))) push({kind_t::render, 0, state, old});
    device_->SetRenderState(state, value);
}

void state_saver_t::stage(DWORD stage, DWORD state, DWORD value)
{
    if (!device_) return;
    DWORD old = 0;
    if (SUCCEEDED(device_->GetTextureStageState(stage, state, &old))) push({kind_t::stage, stage, state, old});
    device_->SetTextureStageState(stage, state, value);
}

void state_saver_t::sampler(DWORD sampler, DWORD state, DWORD value)
{
    if (!device_) return;
    DWORD old = 0;
    if (SUCCEEDED(device_->GetSamplerState(sampler, state, &old))) push({kind_t::sampler, sampler, state, old});
    device_->SetSamplerState(sampler, state, value);
}

void state_saver_t::fvf(DWORD fvf)
{
    if (!device_) return;
    DWORD old = 0;
    if (SUCCEEDED(device_->GetFVF(&old))) push({kind_t::fvf, 0, 0, old});
    device_->SetFVF(fvf);
}

void state_saver_t::save_texture(DWORD stage)
{
    if (!device_) return;
    IDirect3DTexture9* old = nullptr;
    if (SUCCEEDED(device_->GetTexture(stage, &old))) push({kind_t::texture, stage, 0, 0, old});
}

bool state_saver_t::texture(DWORD stage, IDirect3DTexture9* texture)
{
    if (!device_) return false;
    save_texture(stage);
    return SUCCEEDED(device_->SetTexture(stage, texture));
}

void state_saver_t::material(const D3DMATERIAL9& material)
{
    if (!device_) return;
    if (!material_saved_ && SUCCEEDED(device_->GetMaterial(&material_))) {
        material_saved_ = true;
        push({kind_t::material});
    }
    device_->SetMaterial(&material);
}

void state_saver_t::scissor_rect(const RECT& rect)
{
    if (!device_) return;
    if (!scissor_saved_ && SUCCEEDED(device_->GetScissorRect(&scissor_))) {
        scissor_saved_ = true;
        push({kind_t::scissor});
    }
    device_->SetScissorRect(&rect);
}

void state_saver_t::stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (!device_) return;
    IDirect3DVertexBuffer9* old = nullptr;
    UINT old_offset = 0, old_stride = 0;
    if (SUCCEEDED(device_->GetStreamSource(stream, &old, &old_offset, &old_stride)))
        push({kind_t::stream, stream, old_offset, old_stride, old});
    device_->SetStreamSource(stream, buffer, offset, stride);
}

void state_saver_t::indices(IDirect3DIndexBuffer9* buffer)
{
    if (!device_) return;
    IDirect3DIndexBuffer9* old = nullptr;
    if (SUCCEEDED(device_->GetIndices(&old))) push({kind_t::indices, 0, 0, 0, old});
    device_->SetIndices(buffer);
}

void state_saver_t::save_render(DWORD state)
{
    DWORD old = 0;
    if (device_ && SUCCEEDED(device_->GetRenderState(state, &old))) push({kind_t::render, 0, state, old});
}

void state_saver_t::save_fvf()
{
    DWORD old = 0;
    if (device_ && SUCCEEDED(device_->GetFVF(&old))) push({kind_t::fvf, 0, 0, old});
}

void state_saver_t::release(entry_t& e)
{
    if (!e.object) return;
    if (e.kind == kind_t::texture) static_cast<IDirect3DTexture9*>(e.object)->Release();
    if (e.kind == kind_t::stream) static_cast<IDirect3DVertexBuffer9*>(e.object)->Release();
    if (e.kind == kind_t::indices) static_cast<IDirect3DIndexBuffer9*>(e.object)->Release();
    e.object = nullptr;
}

void state_saver_t::restore()
{
    const bool put_back = active();
    for (std::size_t i = count_; i-- > 0;) {
        entry_t& e = entry(i);
        if (put_back) {
            switch (e.kind) {
            case kind_t::render: device_->SetRenderState(e.state, e.value); break;
            case kind_t::stage: device_->SetTextureStageState(e.index, e.state, e.value); break;
            case kind_t::sampler: device_->SetSamplerState(e.index, e.state, e.value); break;
            case kind_t::fvf: device_->SetFVF(e.value); break;
            case kind_t::texture: device_->SetTexture(e.index, static_cast<IDirect3DTexture9*>(e.object)); break;
            case kind_t::material: device_->SetMaterial(&material_); break;
            case kind_t::scissor: device_->SetScissorRect(&scissor_); break;
            case kind_t::stream:
                device_->SetStreamSource(e.index, static_cast<IDirect3DVertexBuffer9*>(e.object), e.state, e.value);
                break;
            case kind_t::indices: device_->SetIndices(static_cast<IDirect3DIndexBuffer9*>(e.object)); break;
            }
        }
        release(e);
    }
    forget();
}

void state_saver_t::forget()
{
    for (std::size_t i = 0; i < count_; ++i)
        release(entry(i));
    count_ = 0;
    overflow_.clear();
    material_saved_ = scissor_saved_ = false;
}
