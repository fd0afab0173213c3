#pragma once
// Scoped device states: each reads the state first; when the read fails it does nothing at
// all, else it sets the new value and puts the old one back when it goes.
#include "platform/d3d9/d3d9.h"

class RenderStateGuard {
public:
    RenderStateGuard(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value);
    ~RenderStateGuard();
    RenderStateGuard(const RenderStateGuard&) = delete;
    RenderStateGuard& operator=(const RenderStateGuard&) = delete;

private:
    IDirect3DDevice9* device_;
    D3DRENDERSTATETYPE state_;
    DWORD old_ = 0;
    bool active_ = false;
};

// Sampler 0.
class SamplerStateGuard {
public:
    SamplerStateGuard(IDirect3DDevice9* device, D3DSAMPLERSTATETYPE state, DWORD value);
    ~SamplerStateGuard();
    SamplerStateGuard(const SamplerStateGuard&) = delete;
    SamplerStateGuard& operator=(const SamplerStateGuard&) = delete;

private:
    IDirect3DDevice9* device_;
    D3DSAMPLERSTATETYPE state_;
    DWORD old_ = 0;
    bool active_ = false;
};

// Texture stage 0.
class TextureStageStateGuard {
public:
    TextureStageStateGuard(IDirect3DDevice9* device, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    ~TextureStageStateGuard();
    TextureStageStateGuard(const TextureStageStateGuard&) = delete;
    TextureStageStateGuard& operator=(const TextureStageStateGuard&) = delete;

private:
    IDirect3DDevice9* device_;
    D3DTEXTURESTAGESTATETYPE state_;
    DWORD old_ = 0;
    bool active_ = false;
};

// The device of the application record, or null without one (headless tests without a device).
IDirect3DDevice9* EffectDevice();
