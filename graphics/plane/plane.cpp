#include "graphics/plane/plane.h"

#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>

namespace {

std::recursive_mutex& plane_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::list<D3DPlane*>& plane_list()
{
    static std::list<D3DPlane*> list;
    return list;
}

} // namespace

D3DPlane::D3DPlane()
{
    std::lock_guard lock(plane_lock());
    plane_list().push_back(this);
}

D3DPlane::~D3DPlane()
{
    std::lock_guard lock(plane_lock());
    plane_list().remove(this);
}

void D3DPlane::Release()
{
    {
        std::lock_guard lock(plane_lock());
        if (--count > 0) return;
    }
    if (vertex_buffer) vertex_buffer->Release();
    if (texture) texture->Release();
    delete this;
}

void D3DPlane::SetName(const char* text)
{
    name = text ? text : "";
}

HRESULT D3DPlane::CreateVB(D3DPRIMITIVETYPE type, DWORD vertex_fvf, const void* data, UINT n, DWORD usage, D3DPOOL pool)
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return E_FAIL;
    if (vertex_fvf != plane_fvf_tex1 && vertex_fvf != plane_fvf_tex2) {
        log_printf("%s: %s", "D3DPlane::CreateVB", "invalid fvf format.");
        return E_INVALIDARG;
    }
    const UINT vertex_stride = d3d_fvf_size(vertex_fvf);
    if (n == 0) return E_INVALIDARG;
    IDirect3DVertexBuffer9* vb = nullptr;
    HRESULT hr = d->CreateVertexBuffer(n * vertex_stride, usage, vertex_fvf, pool, &vb, nullptr);
    if (FAILED(hr)) {
        log_printf("%s: %s", "D3DPlane::CreateVB", hresult_text(hr));
        return hr;
    }
    void* p = nullptr;
    if (data && SUCCEEDED(vb->Lock(0, 0, &p, 0))) {
        std::memcpy(p, data, std::size_t(n) * vertex_stride);
        vb->Unlock();
        vertices.assign(static_cast<const std::uint8_t*>(data),
                        static_cast<const std::uint8_t*>(data) + n * vertex_stride);
    }
    if (vertex_buffer) vertex_buffer->Release();
    vertex_buffer = vb;
    primitive = type;
    fvf = vertex_fvf;
    stride = vertex_stride;
    vertex_count = n;
    flags |= plane_vertex_buffer;
    return S_OK;
}

void D3DPlane::Transform()
{
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (source_uv[2] > source_uv[0] && source_uv[3] > source_uv[1]) {
        u0 = source_uv[0], v0 = source_uv[1], u1 = source_uv[2], v1 = source_uv[3];
    } else if (texture && texture->surface_width && texture->surface_height) {
        u1 = float(texture->usable_width) / texture->surface_width;
        v1 = float(texture->usable_height) / texture->surface_height;
    }
    const float corners[4][2] = {{0, 0}, {image_width, 0}, {image_width, image_height}, {0, image_height}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const float c = std::cos(rotation), s = std::sin(rotation);
    const float offset = (flags & plane_half_pixel) ? 0.5f : 0.0f;
    vertex2_t quad[4];
    float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const float dx = (corners[i][0] - pivot_x) * scale_x, dy = (corners[i][1] - pivot_y) * scale_y;
        const float px = x + dx * c - dy * s, py = y + dx * s + dy * c;
        float u = uv[i][0];
        if (mirror_u) u = u0 + u1 - u;
        quad[i] = {px - offset, py - offset, z, 1.0f, colour, u, uv[i][1], u, uv[i][1]};
        min_x = std::min(min_x, px), max_x = std::max(max_x, px);
        min_y = std::min(min_y, py), max_y = std::max(max_y, py);
    }
    bounds = RECT{LONG(std::floor(min_x)), LONG(std::floor(min_y)), LONG(std::ceil(max_x)), LONG(std::ceil(max_y))};
    vertices.assign(reinterpret_cast<const std::uint8_t*>(quad),
                    reinterpret_cast<const std::uint8_t*>(quad) + sizeof quad);
    primitive = D3DPT_TRIANGLEFAN;
    fvf = plane_fvf_tex2;
    stride = sizeof(vertex2_t);
    vertex_count = 4;
    flags &= ~plane_retransform;
}

HRESULT D3DPlane::RemakeVB_TVertex2()
{
    Transform();
    return CreateVB(D3DPT_TRIANGLEFAN, plane_fvf_tex2, vertices.data(), 4, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
}

HRESULT D3DPlane::CreateTexture(UINT width, UINT height, D3DFORMAT format)
{
    D3DTexture* t = nullptr;
    const HRESULT hr = D3D_CreateTexture(width, height, format, D3DPOOL_DEFAULT, &t, D3DUSAGE_RENDERTARGET);
    if (FAILED(hr)) return hr;
    if (texture) texture->Release();
    texture = t;
    flags |= plane_texture_held | plane_retransform;
    image_width = float(width);
    image_height = float(height);
    return S_OK;
}

HRESULT D3DPlane::LoadTexture(const char* path, DWORD load_flags)
{
    D3DTexture* t = nullptr;
    const HRESULT hr = D3D_LoadTexture(path, &t);
    if (FAILED(hr)) return hr;
    if (texture) texture->Release();
    texture = t;
    flags |= plane_texture_held | plane_retransform;
    mirror_u = (load_flags & plane_mirror_u) != 0;
    image_width = float(t->image_width);
    image_height = float(t->image_height);
    if (name.empty()) name = path;
    return S_OK;
}

HRESULT D3DPlane::Draw(bool use_own_blend)
{
    IDirect3DDevice9* d = scope_device();
    if (!d) return E_FAIL;
    if (flags & plane_retransform) Transform();
    if (vertices.empty()) return S_OK;
    // The colour may have changed since the last transform.
    if (flags & plane_colour_all)
        for (UINT i = 0; i < vertex_count; ++i)
            std::memcpy(vertices.data() + i * stride + 16, &colour, sizeof colour);
    state_saver_t states(d);
    states.sampler(0, D3DSAMP_MINFILTER, filter == 0 ? D3DTEXF_POINT : filter);
    states.sampler(0, D3DSAMP_MAGFILTER, filter == 0 ? D3DTEXF_POINT : filter);
    // A negative scale turns the quad over; it must show all the same.
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    if (use_own_blend) {
        extended_blend_t b;
        b.source = src_blend;
        b.destination = dest_blend;
        save_and_apply_blend(states, b);
        states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    if ((texture && !texture->texture) || !states.texture(0, texture ? texture->texture : nullptr)) {
        log_printf("%s: %s", "D3D_SetTexture", hresult_text(E_FAIL));
        return E_FAIL;
    }
    states.fvf(fvf);
    UINT primitives = vertex_count;
    switch (primitive) {
    case D3DPT_TRIANGLELIST: primitives = vertex_count / 3; break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: primitives = vertex_count >= 2 ? vertex_count - 2 : 0; break;
    case D3DPT_LINELIST: primitives = vertex_count / 2; break;
    case D3DPT_LINESTRIP: primitives = vertex_count >= 1 ? vertex_count - 1 : 0; break;
    default: break;
    }
    const HRESULT hr = d->DrawPrimitiveUP(primitive, primitives, vertices.data(), stride);
    if (FAILED(hr)) log_printf("%s: %s \"%s\"", "D3DPlane::Draw", hresult_text(hr), name.c_str());
    return hr;
}

void D3DPlane::Update()
{
    if (update_callback) update_callback(this, update_user);
}

D3DPlane* D3D_CreatePlaneFromTexture(D3DTexture* t, const RECT* rect)
{
    if (!t) return nullptr;
    auto* plane = new D3DPlane();
    t->AddRef();
    plane->texture = t;
    plane->flags |= plane_texture_held;
    plane->name = t->name;
    plane->image_width = float(rect ? rect->right - rect->left : LONG(t->image_width));
    plane->image_height = float(rect ? rect->bottom - rect->top : LONG(t->image_height));
    if (rect && t->image_width && t->image_height && t->surface_width && t->surface_height) {
        // Texture coordinates of the rectangle, through the usable part of the surface.
        const float su = float(t->usable_width) / (float(t->image_width) * t->surface_width);
        const float sv = float(t->usable_height) / (float(t->image_height) * t->surface_height);
        plane->source_uv[0] = rect->left * su, plane->source_uv[1] = rect->top * sv;
        plane->source_uv[2] = rect->right * su, plane->source_uv[3] = rect->bottom * sv;
    }
    plane->Transform();
    return plane;
}

void planes_update_all()
{
    std::lock_guard lock(plane_lock());
    // A copy, as an update may add planes; kept between frames so that a frame allocates
    // nothing. An update that runs the planes again gets a copy of its own.
    static std::vector<D3DPlane*> copy;
    static bool updating = false;
    std::vector<D3DPlane*> nested;
    std::vector<D3DPlane*>& list = updating ? nested : copy;
    const bool outer = !updating;
    updating = true;
    list.assign(plane_list().begin(), plane_list().end());
    for (D3DPlane* p : list)
        p->Update();
    if (outer) updating = false;
}

std::size_t plane_list_size()
{
    std::lock_guard lock(plane_lock());
    return plane_list().size();
}
