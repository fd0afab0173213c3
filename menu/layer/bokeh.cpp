#include "menu/layer/bokeh.h"

#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "menu/layer/scopes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace menu2 {
namespace {

struct tap_t {
    float dx, dy;
    DWORD colour;
};

struct bokeh_vertex_t {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(bokeh_vertex_t) == 28);

std::weak_ptr<bokeh_t::shared_t>& shared_slot()
{
    static std::weak_ptr<bokeh_t::shared_t> slot;
    return slot;
}

void on_reset(int, void* user)
{
    auto* shared = static_cast<bokeh_t::shared_t*>(user);
    // Lost or reset: the render target goes (Reset needs every default-pool texture gone).
    shared->release_texture();
    shared->rebuild = true;
    shared->width = shared->height = 0;
}

} // namespace

bokeh_t::shared_t::shared_t()
{
    D3D_AddResetCallback(on_reset, this);
}

bokeh_t::shared_t::~shared_t()
{
    D3D_RemoveResetCallback(on_reset, this);
    release_texture();
}

void bokeh_t::shared_t::release_texture()
{
    // The level holds its texture: it goes first.
    if (level) level->Release();
    level = nullptr;
    levelOf = nullptr;
    if (texture) texture->Release();
    texture = nullptr;
}

std::shared_ptr<bokeh_t::shared_t> bokeh_t::shared_t::get()
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::shared_ptr<shared_t> shared = shared_slot().lock();
    if (!shared) {
        shared = std::make_shared<shared_t>();
        shared_slot() = shared;
    }
    return shared;
}

bokeh_t::bokeh_t() : shared_(shared_t::get()), plain_(shared_.get()) {}

void bokeh_t::draw(std::shared_ptr<CVirtual>& slot, const RECT* rect, float opacity)
{
    auto* bokeh = dynamic_cast<bokeh_t*>(slot.get());
    if (!bokeh) {
        auto made = std::make_shared<bokeh_t>();
        bokeh = made.get();
        slot = std::move(made);
    }
    bokeh->Draw(rect, opacity);
}

UINT bokeh_t::texture_side() const
{
    return plain_->texture ? plain_->texture->surface_width : 0;
}

bool bokeh_t::Draw(const RECT* rect, float opacity)
{
    IDirect3DDevice9* device = scope_device();
    if (!device || !rect) return false;
    // A frame no one sees is not drawn: there is nothing to blur.
    if (device->back_buffer_draws_dropped()) return true;
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return false;
    D3DSURFACE_DESC bd;
    const HRESULT hr_desc = back->GetDesc(&bd);
    if (FAILED(hr_desc)) {
        back->Release();
        return false;
    }
    const LONG bw = LONG(bd.Width), bh = LONG(bd.Height);
    RECT r{std::max<LONG>(0, rect->left), std::max<LONG>(0, rect->top), std::min<LONG>(bw, rect->right),
           std::min<LONG>(bh, rect->bottom)};
    const int w = int(r.right - r.left) / 2, h = int(r.bottom - r.top) / 2;
    if (w <= 0 || h <= 0) {
        back->Release();
        return false;
    }

    shared_t& s = *plain_;
    if (!s.rebuild) {
        s.width = std::max(s.width, w);
        s.height = std::max(s.height, h);
        if (s.texture && (int(s.texture->surface_width) < w || int(s.texture->surface_height) < h)) s.rebuild = true;
    }
    if (s.rebuild) {
        s.release_texture();
        s.rebuild = false;
        s.width = w;
        s.height = h;
        int n = 512;
        while (n < std::max(w, h))
            n *= 2;
        for (; n >= 32; n /= 2) {
            auto* t = new D3DTexture();
            if (SUCCEEDED(t->Create(UINT(n), UINT(n), D3DUSAGE_RENDERTARGET, D3DFORMAT(0), D3DPOOL_DEFAULT)) &&
                t->texture) {
                t->SetName("Bokeh");
                s.texture = t;
                break;
            }
            t->Release();
        }
        if (!s.texture) {
            back->Release();
            return false;
        }
    }
    if (!s.texture || !s.texture->texture) {
        back->Release();
        return false;
    }
    if (s.levelOf != s.texture->texture) {
        if (s.level) s.level->Release();
        s.level = nullptr;
        if (FAILED(s.texture->texture->GetSurfaceLevel(0, &s.level))) s.level = nullptr;
        s.levelOf = s.level ? s.texture->texture : nullptr;
    }
    IDirect3DSurface9* level = s.level;
    D3DSURFACE_DESC td;
    if (!level || FAILED(level->GetDesc(&td))) {
        back->Release();
        return false;
    }
    // With a scissor the copy takes a margin around the region so the blur reaches its edge;
    // without one it shrinks instead, so the blur stays inside.
    static const bool scissor = DeviceHasScissorTest();
    const int margin_size = int(std::ceil(4.0 * display_scale));
    const int m = scissor ? margin_size : -margin_size;
    const RECT src{std::max<LONG>(0, r.left - m), std::max<LONG>(0, r.top - m), std::min<LONG>(bw, r.right + m),
                   std::min<LONG>(bh, r.bottom + m)};
    const RECT dst{0, 0, std::min(LONG(src.right - src.left), LONG(td.Width)),
                   std::min(LONG(src.bottom - src.top), LONG(td.Height))};
    const HRESULT copied = src.right > src.left && src.bottom > src.top
                               ? device->StretchRect(back, &src, level, &dst, D3DTEXF_LINEAR)
                               : D3DERR_INVALIDCALL;
    back->Release();
    if (FAILED(copied)) return false;

    const float k = float(display_scale);
    // Built per draw: the scale changes when the device is reset to another size.
    const tap_t taps[9] = {
        {0, 0, 0xffb2b2b2},
        {-1.25f * k, -1.25f * k, 0x3fffffff},
        {1.25f * k, -1.25f * k, 0x3fffffff},
        {-1.25f * k, 1.25f * k, 0x3fffffff},
        {1.25f * k, 1.25f * k, 0x3fffffff},
        {0, -2.5f * k, 0x1fffffff},
        {0, 2.5f * k, 0x1fffffff},
        {-2.5f * k, 0, 0x1fffffff},
        {2.5f * k, 0, 0x1fffffff},
    };
    const float u1 = float(dst.right) / float(td.Width), v1 = float(dst.bottom) / float(td.Height);
    const float x0 = float(src.left) - 0.5f, y0 = float(src.top) - 0.5f, x1 = float(src.right) - 0.5f,
                y1 = float(src.bottom) - 0.5f;
    bokeh_vertex_t v[54];
    for (int i = 0; i < 9; ++i) {
        const tap_t& tap = taps[i];
        const int alpha = std::clamp(int(float(tap.colour >> 24) * opacity), 0, 255);
        const DWORD colour = (DWORD(alpha) << 24) | (tap.colour & 0xFFFFFF);
        const bokeh_vertex_t a{x0 + tap.dx, y0 + tap.dy, 0, 1, colour, 0, 0},
            b{x1 + tap.dx, y0 + tap.dy, 0, 1, colour, u1, 0}, c{x1 + tap.dx, y1 + tap.dy, 0, 1, colour, u1, v1},
            d{x0 + tap.dx, y1 + tap.dy, 0, 1, colour, 0, v1};
        bokeh_vertex_t* q = v + i * 6;
        q[0] = a, q[1] = b, q[2] = c, q[3] = a, q[4] = c, q[5] = d;
    }

    state_saver_t states;
    states.sampler(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    states.sampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    states.sampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    states.sampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    states.render(D3DRS_LIGHTING, 0);
    states.render(D3DRS_ZENABLE, 0);
    states.render(D3DRS_ZWRITEENABLE, 0);
    states.render(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    states.render(D3DRS_ALPHABLENDENABLE, 1);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    states.render(D3DRS_ALPHATESTENABLE, 0);
    states.render(D3DRS_SCISSORTESTENABLE, scissor ? 1 : 0);
    // The taps' colours weigh the copies: texture times diffuse, alpha included (the stage's
    // default would take the copy's own opaque alpha and leave only the last tap).
    save_and_modulate_stage(states);
    states.fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (!states.texture(0, s.texture->texture)) {
        log_printf("%s: %s", "D3D_SetTexture", hresult_text(D3DERR_INVALIDCALL));
        return false;
    }
    if (scissor) states.scissor_rect(r);
    return SUCCEEDED(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 18, v, sizeof(bokeh_vertex_t)));
}

} // namespace menu2
