#include "system/box/screen_copy.h"

#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"

namespace halvex::system {
namespace {

IDirect3DDevice9* current_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

struct copy_vertex_t {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

} // namespace

D3DTexture* copy_back_buffer(UINT& width, UINT& height, D3DTEXTUREFILTERTYPE filter, const char* name)
{
    IDirect3DDevice9* device = current_device();
    // A run that skips drawing may have left the last frame undrawn: there is no picture to keep.
    if (!device || device->back_buffer_stale()) return nullptr;
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return nullptr;
    D3DSURFACE_DESC desc{};
    auto* texture = new D3DTexture();
    IDirect3DSurface9* level = nullptr;
    const bool described = SUCCEEDED(back->GetDesc(&desc));
    if (width == 0) width = desc.Width;
    if (height == 0) height = desc.Height;
    const bool copied =
        described && width > 0 && height > 0 &&
        SUCCEEDED(texture->Create(width, height, D3DUSAGE_RENDERTARGET, D3DFORMAT(0), D3DPOOL_DEFAULT)) &&
        texture->texture && SUCCEEDED(texture->texture->GetSurfaceLevel(0, &level)) &&
        SUCCEEDED(device->StretchRect(back, nullptr, level, nullptr, filter));
    if (level) level->Release();
    back->Release();
    if (!copied) {
        texture->Release();
        return nullptr;
    }
    texture->SetName(name);
    return texture;
}

screen_copy_t::screen_copy_t()
{
    UINT width = 0, height = 0;
    texture_ = copy_back_buffer(width, height, D3DTEXF_POINT, "Message box BG");
    if (!texture_) return;
    width_ = width;
    height_ = height;
}

screen_copy_t::~screen_copy_t()
{
    if (texture_) texture_->Release();
}

void screen_copy_t::draw() const
{
    IDirect3DDevice9* device = current_device();
    if (!device || !texture_ || !texture_->texture) return;
    // The copy holds the letterbox bars too: it covers the whole back buffer.
    D3DVIEWPORT9 canvas{};
    const bool viewport_read = SUCCEEDED(device->GetViewport(&canvas));
    const D3DVIEWPORT9 full{0, 0, width_, height_, 0, 1};
    device->SetViewport(&full);
    const float w = float(width_) - 0.5f, h = float(height_) - 0.5f;
    const copy_vertex_t v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                {w, h, 0, 1, 0xFFFFFFFF, 1, 1},
                                {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1}};
    {
        state_saver_t states;
        states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        states.render(D3DRS_CULLMODE, D3DCULL_NONE);
        states.render(D3DRS_LIGHTING, 0);
        states.render(D3DRS_ZENABLE, 0);
        states.render(D3DRS_ZWRITEENABLE, 0);
        states.render(D3DRS_ALPHABLENDENABLE, 0);
        states.render(D3DRS_ALPHATESTENABLE, 0);
        states.render(D3DRS_STENCILENABLE, 0);
        states.render(D3DRS_SCISSORTESTENABLE, 0);
        states.stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        states.stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        states.stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        states.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        states.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        if (states.texture(0, texture_->texture))
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(copy_vertex_t));
    }
    if (viewport_read) device->SetViewport(&canvas);
}

} // namespace halvex::system
