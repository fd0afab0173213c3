// Drawing the current frame of a sprite as screen-space quads.
#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_draw_common.h"
#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cmath>

namespace halvex::sprite {

blend_factors_t blend_factors(int mode)
{
    switch (mode) {
    case 2: return {D3DBLEND_SRCALPHA, D3DBLEND_ONE};
    case 3: return {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR};
    case 4: return {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR};
    default: return {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};
    }
}

IDirect3DDevice9* sprite_device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

void bind_cell_texture(IDirect3DDevice9* device, const SpriteData& data, const SpriteCell& cell, float* width,
                       float* height)
{
    D3DTexture* texture = data.textures[cell.texture];
    *width = float(std::max(texture ? texture->surface_width : 1u, 1u));
    *height = float(std::max(texture ? texture->surface_height : 1u, 1u));
    set_sprite_texture(device, texture);
}

void set_sprite_texture(IDirect3DDevice9* device, const D3DTexture* texture)
{
    const HRESULT hr = device->SetTexture(0, texture ? texture->texture : nullptr);
    if (FAILED(hr)) log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
}

D3DXMATRIX cell_matrix(const SpriteCell& cell, int flags, float cx, float cy, bool with_scale)
{
    const bool mirror_x = (flags & ISprite::flag_mirror_x) != 0;
    const bool mirror_y = (flags & ISprite::flag_mirror_y) != 0;
    const float yaw = mirror_y ? -cell.yaw : cell.yaw;
    const float pitch = mirror_x ? cell.pitch : -cell.pitch;
    const float roll = (mirror_x != mirror_y) ? cell.roll : -cell.roll;
    D3DXMATRIX to_centre, turn, back, m;
    D3DXMatrixTranslation(&to_centre, -cx, -cy, 0.0f);
    D3DXMatrixRotationYawPitchRoll(&turn, yaw, pitch, roll);
    D3DXMatrixTranslation(&back, cx, cy, 0.0f);
    if (with_scale) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, cell.scale_x, cell.scale_y, 1.0f);
        D3DXMatrixMultiply(&m, &to_centre, &scaling);
        D3DXMatrixMultiply(&m, &m, &turn);
    } else {
        D3DXMatrixMultiply(&m, &to_centre, &turn);
    }
    D3DXMatrixMultiply(&m, &m, &back);
    return m;
}

D3DXMATRIX turn_about(const D3DXMATRIX& m, float angle, float x, float y)
{
    D3DXMATRIX to_pivot, turn, back, out;
    D3DXMatrixTranslation(&to_pivot, -x, -y, 0.0f);
    D3DXMatrixRotationZ(&turn, angle);
    D3DXMatrixTranslation(&back, x, y, 0.0f);
    D3DXMatrixMultiply(&out, &m, &to_pivot);
    D3DXMatrixMultiply(&out, &out, &turn);
    D3DXMatrixMultiply(&out, &out, &back);
    return out;
}

} // namespace halvex::sprite

using namespace halvex::sprite;

namespace {

// Consecutive plain cells of one texture and blend go to the device as one triangle list,
// each quad as D3DTexture::DrawQuad would draw it. The list is drawn when the texture or
// blend changes, before any other draw, when it is full and at the end.
class quad_batch_t {
public:
    explicit quad_batch_t(IDirect3DDevice9* device) : device_(device) {}
    ~quad_batch_t() { flush(); }
    quad_batch_t(const quad_batch_t&) = delete;
    quad_batch_t& operator=(const quad_batch_t&) = delete;

    bool matches(D3DTexture* texture, int blend) const { return count_ > 0 && texture == texture_ && blend == blend_; }
    // Starts a batch for the texture and blend; the caller has set the blend on the device.
    void begin(D3DTexture* texture, int blend)
    {
        flush();
        texture_ = texture;
        blend_ = blend;
    }
    // `source` is in picture pixels (left, top, right, bottom).
    void add(const float dest[4], const float source[4], float z, D3DCOLOR colour)
    {
        if (count_ == max_quads) flush();
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        const D3DTexture* t = texture_;
        if (t && t->texture) {
            // Picture pixels to texture coordinates through the usable part of the surface.
            const float su = t->image_width ? float(t->usable_width) / (float(t->image_width) * t->surface_width) : 0;
            const float sv =
                t->image_height ? float(t->usable_height) / (float(t->image_height) * t->surface_height) : 0;
            u0 = source[0] * su, v0 = source[1] * sv, u1 = source[2] * su, v1 = source[3] * sv;
        }
        const float x0 = dest[0] - 0.5f, y0 = dest[1] - 0.5f, x1 = dest[2] - 0.5f, y1 = dest[3] - 0.5f;
        const halvex::graphic::screen_vertex_t a{x0, y0, z, 1.0f, colour, u0, v0}, b{x1, y0, z, 1.0f, colour, u1, v0},
            c{x1, y1, z, 1.0f, colour, u1, v1}, d{x0, y1, z, 1.0f, colour, u0, v1};
        halvex::graphic::screen_vertex_t* out = vertices_ + count_ * 6;
        out[0] = a, out[1] = b, out[2] = c, out[3] = a, out[4] = c, out[5] = d;
        ++count_;
    }
    void flush()
    {
        if (count_ == 0) return;
        const HRESULT hr = device_->SetTexture(0, texture_ ? texture_->texture : nullptr);
        if (FAILED(hr)) {
            log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
        } else {
            device_->SetFVF(halvex::graphic::screen_vertex_t::fvf);
            device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(count_ * 2), vertices_,
                                     sizeof(halvex::graphic::screen_vertex_t));
        }
        count_ = 0;
    }

private:
    static constexpr std::size_t max_quads = 64;
    IDirect3DDevice9* device_;
    D3DTexture* texture_ = nullptr;
    int blend_ = -1;
    std::size_t count_ = 0;
    halvex::graphic::screen_vertex_t vertices_[max_quads * 6];
};

} // namespace

void ISprite::Draw(bool apply_blend)
{
    if (!data) return;
    auto& svc = services();
    IDirect3DDevice9* device = sprite_device();
    bounds = RECT{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    if (!device) {
        drawn = 1;
        return;
    }
    const float z = (flags & flag_use_depth) ? position[2] : 0.0f;
    const bool mirror_x = (flags & flag_mirror_x) != 0;
    const bool mirror_y = (flags & flag_mirror_y) != 0;
    const bool mipmap = svc.mipmap_enabled();
    const DWORD mip =
        (mipmap && filter > 1) ? ((flags & flag_mip_point) ? D3DTEXF_POINT : D3DTEXF_LINEAR) : D3DTEXF_NONE;
    bool pivot_known = false;
    float pivot_y = 0.0f;
    // The filter stays as set; the mip filter is put back after the cells.
    state_saver_t mip_state(device);
    bool states_set = false;
    int blend_set = -1;
    quad_batch_t batch(device);

    for (const SpriteCell& cell : data->cells) {
        if (cell.id != frame) continue;
        const int blend = apply_blend ? CellBlendMode(cell) : -1;
        const bool plain = rotation == 0.0f && !cell.rotated();
        D3DTexture* texture = data->textures[cell.texture];
        if (!plain || !batch.matches(texture, blend)) batch.flush();
        if (apply_blend && blend != blend_set) {
            const blend_factors_t factors = blend_factors(blend);
            device->SetRenderState(D3DRS_SRCBLEND, factors.source);
            device->SetRenderState(D3DRS_DESTBLEND, factors.destination);
            blend_set = blend;
        }
        if (!states_set) {
            if (filter != 0) {
                device->SetSamplerState(0, D3DSAMP_MINFILTER, DWORD(filter));
                device->SetSamplerState(0, D3DSAMP_MAGFILTER, DWORD(filter));
            }
            mip_state.sampler(0, D3DSAMP_MIPFILTER, mip);
            states_set = true;
        }

        // Corners; mirroring swaps the texture edges and reflects the offset.
        const float w = float(cell.width()), h = float(cell.height());
        float ox = float(cell.offset_x), oy = float(cell.offset_y);
        float ua = float(cell.source.left), ub = float(cell.source.right);
        float va = float(cell.source.top), vb = float(cell.source.bottom);
        if (mirror_x) {
            std::swap(ua, ub);
            ox = -w - ox;
        }
        if (mirror_y) {
            std::swap(va, vb);
            oy = -h - oy;
        }
        float left = ox * scale[0], right = (ox + w) * scale[0];
        float top = oy * scale[1], bottom = (oy + h) * scale[1];
        float x = position[0], y = position[1];
        if (!(flags & flag_fractional)) {
            x = std::trunc(x);
            y = std::trunc(y);
            left = std::trunc(left);
            right = std::trunc(right);
            top = std::trunc(top);
            bottom = std::trunc(bottom);
        }
        const float X0 = x + left, X1 = x + right, Y0 = y + top, Y1 = y + bottom;

        if (!pivot_known && rotation != 0.0f) {
            pivot_known = true;
            if (std::isnan(pivot_height))
                pivot_y = (Y0 + Y1) / 2.0f;
            else
                pivot_y = mirror_y ? y + pivot_height * scale[1] : y - pivot_height * scale[1];
        }

        if (plain) {
            if (!batch.matches(texture, blend)) batch.begin(texture, blend);
            const float dest[4] = {X0, Y0, X1, Y1};
            const float source[4] = {ua, va, ub, vb};
            batch.add(dest, source, z, colour);
        } else {
            float tw = 1.0f, th = 1.0f;
            bind_cell_texture(device, *data, cell, &tw, &th);
            D3DXMATRIX m;
            D3DXMatrixIdentity(&m);
            if (cell.rotated()) m = cell_matrix(cell, flags, (X0 + X1) / 2.0f, (Y0 + Y1) / 2.0f, false);
            if (rotation != 0.0f) m = turn_about(m, rotation, x, pivot_y);
            D3DXVECTOR2 corners[4] = {{X0, Y0}, {X1, Y0}, {X0, Y1}, {X1, Y1}};
            D3DXVec2TransformCoordArray(corners, sizeof(D3DXVECTOR2), corners, sizeof(D3DXVECTOR2), &m, 4);
            const float u[4] = {ua, ub, ua, ub}, v[4] = {va, va, vb, vb};
            halvex::graphic::screen_vertex_t vertices[4];
            for (int i = 0; i < 4; ++i)
                vertices[i] = {corners[i].x, corners[i].y, z, 1.0f, colour, u[i] / tw, v[i] / th};
            device->SetFVF(halvex::graphic::screen_vertex_t::fvf);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(halvex::graphic::screen_vertex_t));
        }

        bounds.left = std::min(bounds.left, whole_pixels(std::min(X0, X1)));
        bounds.top = std::min(bounds.top, whole_pixels(std::min(Y0, Y1)));
        bounds.right = std::max(bounds.right, whole_pixels(std::max(X0, X1)));
        bounds.bottom = std::max(bounds.bottom, whole_pixels(std::max(Y0, Y1)));
    }
    batch.flush();
    drawn = 1;
}

void ISprite::DrawAll()
{
    for (std::size_t i = 0; i < Count(); ++i) {
        ISprite* sprite = At(i);
        if ((sprite->flags & flag_auto_draw) && sprite->paused == 0 && sprite->data && !sprite->drawn)
            sprite->Draw(true);
    }
}
