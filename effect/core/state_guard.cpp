#include "effect/core/state_guard.h"

#include "graphics/device/application.h"

RenderStateGuard::RenderStateGuard(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value)
    : device_(device), state_(state)
{
    if (!device_ || FAILED(device_->GetRenderState(state_, &old_))) return;
    active_ = true;
    device_->SetRenderState(state_, value);
}

RenderStateGuard::~RenderStateGuard()
{
    if (active_) device_->SetRenderState(state_, old_);
}

SamplerStateGuard::SamplerStateGuard(IDirect3DDevice9* device, D3DSAMPLERSTATETYPE state, DWORD value)
    : device_(device), state_(state)
{
    if (!device_ || FAILED(device_->GetSamplerState(0, state_, &old_))) return;
    active_ = true;
    device_->SetSamplerState(0, state_, value);
}

SamplerStateGuard::~SamplerStateGuard()
{
    if (active_) device_->SetSamplerState(0, state_, old_);
}

TextureStageStateGuard::TextureStageStateGuard(IDirect3DDevice9* device, D3DTEXTURESTAGESTATETYPE state, DWORD value)
    : device_(device), state_(state)
{
    if (!device_ || FAILED(device_->GetTextureStageState(0, state_, &old_))) return;
    active_ = true;
    device_->SetTextureStageState(0, state_, value);
}

TextureStageStateGuard::~TextureStageStateGuard()
{
    if (active_) device_->SetTextureStageState(0, state_, old_);
}

IDirect3DDevice9* EffectDevice()
{
    auto* app = d3d_application();
    return app ? app->device : nullptr;
}
