#include "graphics/font/text_picture.h"

#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/screen_vertex.h"
#include "graphics/texture/texture.h"

#include <algorithm>

namespace halvex::graphic {

namespace {

// Sides of a texture of its own grow in steps, so that a text that changes a little keeps it.
constexpr UINT side_step = 32;

UINT stepped(LONG side)
{
    return (UINT(side) + side_step - 1) / side_step * side_step;
}

} // namespace

text_picture_t::text_picture_t()
{
    D3D_AddResetCallback(&text_picture_t::on_reset, this);
}

text_picture_t::~text_picture_t()
{
    D3D_RemoveResetCallback(&text_picture_t::on_reset, this);
    if (previous_target_) previous_target_->Release();
    if (texture_) texture_->Release();
    text_atlas_t::shared().give_back(place_);
}

void text_picture_t::on_reset(int flag, void* user)
{
    // The texture lives in the device's own memory: it goes before the reset, and the next
    // draw makes the picture again rather than keeping a copy over the reset. A place on a
    // shared page goes with its page.
    if (flag == 0) {
        auto* self = static_cast<text_picture_t*>(user);
        self->drop();
        if (self->texture_) self->texture_->Release();
        self->texture_ = nullptr;
    }
}

D3DTexture* text_picture_t::surface() const
{
    if (texture_) return texture_->texture ? texture_ : nullptr;
    return text_atlas_t::shared().page(place_);
}

RECT text_picture_t::area() const
{
    if (texture_) return {0, 0, LONG(texture_->surface_width), LONG(texture_->surface_height)};
    return place_.area;
}

bool text_picture_t::ready() const
{
    // A released device takes the texture's surface with it.
    return ready_ && surface();
}

void text_picture_t::drop()
{
    ready_ = false;
}

POINT text_picture_t::origin() const
{
    const RECT a = area();
    return {a.left - bounds_.left, a.top - bounds_.top};
}

bool text_picture_t::begin(const RECT& bounds)
{
    ready_ = false;
    IDirect3DDevice9* d = scope_device();
    if (!d || previous_target_) return false;
    const LONG width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    bounds_ = bounds;
    if (width <= 0 || height <= 0) {
        // Nothing to show: an empty picture draws nothing.
        ready_ = true;
        return false;
    }
    const RECT had = area();
    if (!surface() || had.right - had.left < width || had.bottom - had.top < height) {
        auto& atlas = text_atlas_t::shared();
        atlas.give_back(place_);
        UINT w = stepped(width), h = stepped(height);
        if (texture_) {
            w = std::max(w, texture_->surface_width);
            h = std::max(h, texture_->surface_height);
            texture_->Release();
            texture_ = nullptr;
        }
        if (!atlas.take(UINT(width), UINT(height), place_)) {
            if (FAILED(D3D_CreateTexture(w, h, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture_, D3DUSAGE_RENDERTARGET))) {
                texture_ = nullptr;
                return false;
            }
            texture_->SetName("text picture");
        }
    }
    const RECT a = area();
    IDirect3DSurface9* target = nullptr;
    if (FAILED(d->GetRenderTarget(0, &previous_target_))) {
        previous_target_ = nullptr;
        return false;
    }
    d->GetViewport(&previous_viewport_);
    d->GetScissorRect(&previous_scissor_);
    if (FAILED(surface()->texture->GetSurfaceLevel(0, &target)) || FAILED(d->SetRenderTarget(0, target))) {
        if (target) target->Release();
        end();
        return false;
    }
    target->Release();
    // The viewport keeps the clear and the draws inside the picture's place.
    const D3DVIEWPORT9 place{DWORD(a.left), DWORD(a.top), DWORD(a.right - a.left), DWORD(a.bottom - a.top), 0.0f, 1.0f};
    d->SetViewport(&place);
    state_saver_t states(d);
    states.render(D3DRS_SCISSORTESTENABLE, FALSE);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    ready_ = true;
    return true;
}

void text_picture_t::end()
{
    if (!previous_target_) return;
    if (IDirect3DDevice9* d = scope_device()) {
        d->SetRenderTarget(0, previous_target_);
        d->SetViewport(&previous_viewport_);
        d->SetScissorRect(&previous_scissor_);
    }
    previous_target_->Release();
    previous_target_ = nullptr;
}

HRESULT text_picture_t::draw(float x, float y) const
{
    if (!ready()) return E_FAIL;
    const LONG width = bounds_.right - bounds_.left, height = bounds_.bottom - bounds_.top;
    if (width <= 0 || height <= 0) return S_OK;
    IDirect3DDevice9* d = scope_device();
    if (!d) return E_FAIL;
    D3DTexture* t = surface();
    const RECT a = area();
    const float x0 = x + float(bounds_.left) - 0.5f, y0 = y + float(bounds_.top) - 0.5f;
    const float x1 = x0 + float(width), y1 = y0 + float(height);
    const float tw = float(t->surface_width), th = float(t->surface_height);
    const float u0 = float(a.left) / tw, v0 = float(a.top) / th;
    const float u1 = float(a.left + width) / tw, v1 = float(a.top + height) / th;
    const screen_vertex_t quad[4] = {{x0, y0, quad_depth, 1, 0xFFFFFFFF, u0, v0},
                                     {x1, y0, quad_depth, 1, 0xFFFFFFFF, u1, v0},
                                     {x0, y1, quad_depth, 1, 0xFFFFFFFF, u0, v1},
                                     {x1, y1, quad_depth, 1, 0xFFFFFFFF, u1, v1}};
    state_saver_t states(d);
    set_text_states(states, text_blend_t::picture_over);
    if (FAILED(d->SetTexture(0, t->texture))) return E_FAIL;
    return d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(screen_vertex_t));
}

} // namespace halvex::graphic
