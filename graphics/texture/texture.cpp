#include "graphics/texture/texture.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "graphics/device/application.h"
#include "graphics/texture/screen_vertex.h"
#include "platform/d3d9/d3dx9tex.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::list<D3DTexture*>& texture_list()
{
    static std::list<D3DTexture*> list;
    return list;
}

struct texture_name_hash_t {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return halvex::names::hash(name); }
};
struct texture_name_equal_t {
    using is_transparent = void;
    // Names are mostly looked up as they were given: the same bytes decide at once.
    bool operator()(std::string_view a, std::string_view b) const { return a == b || halvex::names::equal(a, b); }
};
// The list's records by name, each name's in the list's order (by serial), so that a lookup
// by name finds the same record a walk of the list would. Guarded by the list's lock.
using texture_index_t =
    std::unordered_map<std::string, std::vector<D3DTexture*>, texture_name_hash_t, texture_name_equal_t>;
texture_index_t& texture_index()
{
    static texture_index_t index;
    return index;
}
std::uint64_t texture_serial = 0;
std::atomic<std::uint64_t> texture_index_revision{0};

// The first record of the name that the filter takes, in the list's order; null when none.
template <class Filter> D3DTexture* first_named(std::string_view name, Filter takes)
{
    const texture_index_t& index = texture_index();
    const auto found = index.find(name);
    if (found == index.end()) return nullptr;
    for (D3DTexture* t : found->second)
        if (takes(*t)) return t;
    return nullptr;
}

IDirect3DDevice9* device()
{
    D3DApplication* app = d3d_application();
    return app ? app->device : nullptr;
}

bool image_cache_on = false;
// Picture files by name key; guarded by the texture list lock.
std::map<std::string, halvex::file_buffer_t>& image_cache()
{
    static std::map<std::string, halvex::file_buffer_t> cache;
    return cache;
}

// A picture file's bytes: loaded once into `owned`, or lent by the image cache while it is
// on (valid while the texture list lock is held). Empty when missing.
struct picture_file_t {
    halvex::file_buffer_t owned;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

picture_file_t read_file(const char* path)
{
    picture_file_t file;
    const bool cached = image_cache_on;
    const std::string key = cached ? halvex::names::key(path) : std::string();
    if (cached) {
        auto it = image_cache().find(key);
        if (it != image_cache().end()) {
            file.data = it->second.data();
            file.size = it->second.size();
            return file;
        }
    }
    halvex::file_buffer_t bytes = halvex::load_file(path);
    if (!bytes || bytes.size() == 0) return file;
    file.data = bytes.data();
    file.size = bytes.size();
    if (cached)
        image_cache()[key] = std::move(bytes);
    else
        file.owned = std::move(bytes);
    return file;
}

bool is_colour_format(DWORD value)
{
    return d3d_format_bytes(value) != 0;
}

// Makes the record's texture from a picture file: size ÷ the downscale divisor.
HRESULT create_from_file(D3DTexture& t, const void* file, std::size_t size, D3DFORMAT format, int levels)
{
    IDirect3DDevice9* d = device();
    if (!d) return E_FAIL;
    D3DXIMAGE_INFO info;
    HRESULT hr = D3DXGetImageInfoFromFileInMemory(file, UINT(size), &info);
    if (FAILED(hr)) return hr;
    const UINT divisor = UINT(std::max(1, texture_downscale));
    const UINT w = std::max(1u, info.Width / divisor), h = std::max(1u, info.Height / divisor);
    IDirect3DTexture9* texture = nullptr;
    hr = D3DXCreateTextureFromFileInMemoryEx(d, file, UINT(size), w, h, UINT(std::max(1, levels)), 0, format,
                                             D3DPOOL_MANAGED, divisor == 1 ? D3DX_FILTER_NONE : D3DX_FILTER_BOX,
                                             D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture);
    if (FAILED(hr)) return hr;
    if (t.texture) t.texture->Release();
    t.texture = texture;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    t.format = desc.Format;
    t.pool = desc.Pool;
    t.usage = desc.Usage;
    t.surface_width = desc.Width;
    t.surface_height = desc.Height;
    t.image_width = info.Width;
    t.image_height = info.Height;
    t.usable_width = w;
    t.usable_height = h;
    return S_OK;
}

HRESULT draw_quad(D3DTexture* t, const float dest[4], const float* src, D3DCOLOR argb, float rotation)
{
    IDirect3DDevice9* d = device();
    if (!d || !dest) return E_FAIL;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (t && t->texture) {
        // Picture pixels → texture coordinates through the usable part of the surface.
        const float su = t->image_width ? float(t->usable_width) / (float(t->image_width) * t->surface_width) : 0;
        const float sv = t->image_height ? float(t->usable_height) / (float(t->image_height) * t->surface_height) : 0;
        if (src) {
            u0 = src[0] * su, v0 = src[1] * sv, u1 = src[2] * su, v1 = src[3] * sv;
        } else {
            u1 = t->image_width * su, v1 = t->image_height * sv;
        }
    }
    HRESULT hr = d->SetTexture(0, t ? t->texture : nullptr);
    if (FAILED(hr)) {
        log_printf("%s: %s", "D3D_SetTexture", hresult_text(hr));
        return hr;
    }
    const float cx = (dest[0] + dest[2]) / 2, cy = (dest[1] + dest[3]) / 2;
    const float corners[4][2] = {{dest[0], dest[1]}, {dest[2], dest[1]}, {dest[2], dest[3]}, {dest[0], dest[3]}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const float c = std::cos(rotation), s = std::sin(rotation);
    halvex::graphic::screen_vertex_t v[4];
    for (int i = 0; i < 4; ++i) {
        float x = corners[i][0], y = corners[i][1];
        if (rotation != 0.0f) {
            const float dx = x - cx, dy = y - cy;
            x = cx + dx * c - dy * s;
            y = cy + dx * s + dy * c;
        }
        v[i] = {x - 0.5f, y - 0.5f, quad_depth, 1.0f, argb, uv[i][0], uv[i][1]};
    }
    d->SetFVF(halvex::graphic::screen_vertex_t::fvf);
    return d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(halvex::graphic::screen_vertex_t));
}

} // namespace

std::recursive_mutex& texture_list_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

D3DTexture::D3DTexture()
{
    std::lock_guard lock(texture_list_lock());
    texture_list().push_back(this);
    serial_ = ++texture_serial;
    Index();
}

D3DTexture::~D3DTexture()
{
    std::lock_guard lock(texture_list_lock());
    Unindex();
    texture_list().remove(this);
}

void D3DTexture::Index()
{
    indexed_name_ = name;
    texture_index_revision.fetch_add(1, std::memory_order_release);
    std::vector<D3DTexture*>& named = texture_index()[indexed_name_];
    const auto at = std::lower_bound(named.begin(), named.end(), serial_,
                                     [](const D3DTexture* t, std::uint64_t serial) { return t->serial_ < serial; });
    named.insert(at, this);
}

void D3DTexture::Unindex()
{
    texture_index_revision.fetch_add(1, std::memory_order_release);
    texture_index_t& index = texture_index();
    const auto found = index.find(std::string_view(indexed_name_));
    if (found == index.end()) return;
    std::vector<D3DTexture*>& named = found->second;
    named.erase(std::remove(named.begin(), named.end(), this), named.end());
    if (named.empty()) index.erase(found);
}

HRESULT D3DTexture::Create(UINT width, UINT height, DWORD usage_, D3DFORMAT format_, D3DPOOL pool_)
{
    IDirect3DDevice9* d = device();
    if (!d) return E_FAIL;
    if (texture) texture->Release();
    texture = nullptr;
    if (format_ == 0) format_ = D3DFMT_A8R8G8B8;
    const HRESULT hr = D3DXCreateTexture(d, width, height, 1, usage_, format_, pool_, &texture);
    if (FAILED(hr)) {
        log_printf("%s: %s", "D3DTexture::Create", hresult_text(hr));
        return hr;
    }
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    format = desc.Format;
    usage = usage_;
    pool = pool_;
    surface_width = image_width = usable_width = desc.Width;
    surface_height = image_height = usable_height = desc.Height;
    return S_OK;
}

void D3DTexture::AddRef()
{
    std::lock_guard lock(texture_list_lock());
    ++count;
}

void D3DTexture::Release()
{
    {
        std::lock_guard lock(texture_list_lock());
        if (--count > 0) return;
    }
    if (texture) texture->Release();
    texture = nullptr;
    delete this;
}

HRESULT D3DTexture::Load(const void* file, std::size_t length, const RECT* dest)
{
    IDirect3DDevice9* d = device();
    if (!d || !texture || !file) return E_FAIL;
    IDirect3DTexture9* picture = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(d, file, UINT(length), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                     1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, D3DX_FILTER_NONE,
                                                     D3DX_FILTER_NONE, 0, nullptr, nullptr, &picture);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT from, to;
    const LONG left = dest ? dest->left : 0, top = dest ? dest->top : 0;
    const UINT pw = picture->level(0).width, ph = picture->level(0).height;
    hr = texture->LockRect(0, &to, nullptr, 0);
    if (SUCCEEDED(hr) && SUCCEEDED(picture->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) {
        const UINT bpp = d3d_format_bytes(format);
        for (UINT y = 0; y < ph; ++y) {
            const LONG ty = top + LONG(y);
            if (ty < 0 || ty >= LONG(surface_height)) continue;
            for (UINT x = 0; x < pw; ++x) {
                const LONG tx = left + LONG(x);
                if (tx < 0 || tx >= LONG(surface_width)) continue;
                std::uint32_t argb;
                std::memcpy(&argb, static_cast<std::uint8_t*>(from.pBits) + y * from.Pitch + x * 4, 4);
                d3d_argb_to_pixel(format, argb, static_cast<std::uint8_t*>(to.pBits) + ty * to.Pitch + tx * bpp);
            }
        }
        picture->UnlockRect(0);
        texture->UnlockRect(0);
    }
    picture->Release();
    return hr;
}

HRESULT D3DTexture::ColorFill(const RECT* rect, D3DCOLOR argb)
{
    IDirect3DDevice9* d = device();
    if (!d || !texture) return E_FAIL;
    RECT r = rect ? *rect : RECT{0, 0, LONG(surface_width), LONG(surface_height)};
    r.left = std::clamp<LONG>(r.left, 0, LONG(surface_width));
    r.right = std::clamp(r.right, r.left, LONG(surface_width));
    r.top = std::clamp<LONG>(r.top, 0, LONG(surface_height));
    r.bottom = std::clamp(r.bottom, r.top, LONG(surface_height));
    if (r.left == r.right || r.top == r.bottom) return S_OK;
    if (usage & D3DUSAGE_RENDERTARGET) {
        IDirect3DSurface9* surface = nullptr;
        HRESULT hr = texture->GetSurfaceLevel(0, &surface);
        if (FAILED(hr)) return hr;
        hr = d->ColorFill(surface, &r, argb);
        surface->Release();
        return hr;
    }
    D3DLOCKED_RECT lr;
    HRESULT hr = texture->LockRect(0, &lr, &r, 0);
    if (FAILED(hr)) return hr;
    std::vector<std::uint8_t> pixel(d3d_format_bytes(format));
    d3d_argb_to_pixel(format, argb, pixel.data());
    for (LONG y = 0; y < r.bottom - r.top; ++y)
        for (LONG x = 0; x < r.right - r.left; ++x)
            std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch + x * pixel.size(), pixel.data(),
                        pixel.size());
    texture->UnlockRect(0);
    return S_OK;
}

HRESULT D3DTexture::Backup()
{
    if (!texture) return E_FAIL;
    return texture->read_level(0, backup) ? S_OK : E_FAIL;
}

void D3DTexture::SetName(const char* text)
{
    std::lock_guard lock(texture_list_lock());
    Unindex();
    name = text ? text : "";
    Index();
}

HRESULT D3DTexture::DrawQuad(D3DTexture* texture, const float dest[4], const float* src, D3DCOLOR argb, float rotation)
{
    return draw_quad(texture, dest, src, argb, rotation);
}

HRESULT D3DTexture::DrawRect(D3DTexture* texture, const float dest[4], const float* src, D3DCOLOR argb, DWORD)
{
    if (!src) return draw_quad(texture, dest, nullptr, argb, 0.0f);
    float s[4] = {src[0], src[1], src[2], src[3]};
    return draw_quad(texture, dest, s, argb, 0.0f);
}

HRESULT D3D_LoadTexture(const char* path, D3DTexture** out, DWORD flags, DWORD id_format, int levels)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    if (!device()) return E_FAIL;
    std::lock_guard lock(texture_list_lock());
    if (!(flags & texture_load_unique)) {
        if (D3DTexture* t = first_named(
                path, [&](const D3DTexture& t) { return !t.is_private && t.id == id_format && t.texture; })) {
            ++t->count;
            *out = t;
            return S_OK;
        }
    }
    const picture_file_t file = read_file(path);
    HRESULT hr = file.size == 0 ? HRESULT(0x80070002) : S_OK; // ERROR_FILE_NOT_FOUND as an HRESULT
    auto* t = new D3DTexture();
    if (SUCCEEDED(hr))
        hr = create_from_file(*t, file.data, file.size, is_colour_format(id_format) ? id_format : 0, levels);
    if (FAILED(hr)) {
        log_printf("%s: %s \"%s\"", "D3DTexture::Create(file)", hresult_text(hr), path);
        t->Release();
        return hr;
    }
    t->SetName(path);
    t->id = id_format;
    *out = t;
    return S_OK;
}

D3DTexture* D3D_FindTexture(const char* name, bool skip_private, DWORD id)
{
    if (!name) return nullptr;
    std::lock_guard lock(texture_list_lock());
    return first_named(name,
                       [&](const D3DTexture& t) { return !(skip_private && t.is_private) && !(id && t.id != id); });
}

std::uint64_t TextureIndexRevision()
{
    return texture_index_revision.load(std::memory_order_acquire);
}

HRESULT D3D_CreateTexture(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, D3DTexture** out, DWORD usage)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* t = new D3DTexture();
    t->is_private = true;
    const HRESULT hr = t->Create(width, height, usage, format, pool);
    if (FAILED(hr)) {
        t->Release();
        return hr;
    }
    *out = t;
    return S_OK;
}

HRESULT D3D_LoadTextureFromMemory(const void* bytes, std::size_t length, D3DFORMAT format, texture_from_memory_t* out)
{
    if (!out || !bytes || length == 0) return E_INVALIDARG;
    *out = texture_from_memory_t{};
    auto* t = new D3DTexture();
    t->is_private = true;
    const HRESULT hr = create_from_file(*t, bytes, length, format, texture_mip_levels);
    if (FAILED(hr)) {
        log_printf("%s: %s", "D3D_LoadTextureFromMemory", hresult_text(hr));
        t->Release();
        return hr;
    }
    out->texture = t;
    out->image_width = t->image_width;
    out->image_height = t->image_height;
    return S_OK;
}

HRESULT D3D_SetRenderTarget(D3DTexture* texture)
{
    IDirect3DDevice9* d = device();
    if (!d) return E_FAIL;
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = texture && texture->texture ? texture->texture->GetSurfaceLevel(0, &surface)
                                             : d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
    if (FAILED(hr)) return hr;
    hr = d->SetRenderTarget(0, surface);
    surface->Release();
    return hr;
}

HRESULT D3D_ColorFill(const RECT* rect, D3DCOLOR argb)
{
    IDirect3DDevice9* d = device();
    if (!d) return E_FAIL;
    RECT r;
    if (rect) {
        r = *rect;
    } else {
        D3DVIEWPORT9 vp;
        d->GetViewport(&vp);
        r = RECT{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    }
    const float dest[4] = {float(r.left), float(r.top), float(r.right), float(r.bottom)};
    IDirect3DTexture9* saved = nullptr;
    d->GetTexture(0, &saved);
    const HRESULT hr = draw_quad(nullptr, dest, nullptr, argb, 0.0f);
    d->SetTexture(0, saved);
    if (saved) saved->Release();
    if (FAILED(hr)) log_printf("%s: %s", "D3D_ColorFill", hresult_text(hr));
    return hr;
}

HRESULT D3D_ColorFillRect(const RECT& rect, D3DCOLOR argb)
{
    return D3D_ColorFill(&rect, argb);
}

void image_cache_enable(bool on)
{
    image_cache_on = on;
    if (!on) image_cache_flush();
}

void image_cache_flush()
{
    std::lock_guard lock(texture_list_lock());
    image_cache().clear();
}

void texture_cache_device_lost()
{
    std::lock_guard lock(texture_list_lock());
    for (D3DTexture* t : texture_list())
        if (t->texture && t->pool == D3DPOOL_DEFAULT) {
            t->Backup();
            t->texture->Release();
            t->texture = nullptr;
        }
}

void texture_cache_device_reset()
{
    IDirect3DDevice9* d = device();
    if (!d) return;
    std::lock_guard lock(texture_list_lock());
    for (D3DTexture* t : texture_list()) {
        if (t->texture || t->pool != D3DPOOL_DEFAULT || t->surface_width == 0) continue;
        if (FAILED(d->CreateTexture(t->surface_width, t->surface_height, 1, t->usage, t->format, D3DPOOL_DEFAULT,
                                    &t->texture, nullptr)))
            continue;
        if (t->backup.empty()) continue;
        // Put the saved pixels back through a managed copy and the device's blit.
        IDirect3DTexture9* staging = nullptr;
        if (SUCCEEDED(d->CreateTexture(t->surface_width, t->surface_height, 1, 0, t->format, D3DPOOL_MANAGED, &staging,
                                       nullptr))) {
            D3DLOCKED_RECT lr;
            if (SUCCEEDED(staging->LockRect(0, &lr, nullptr, 0))) {
                std::memcpy(lr.pBits, t->backup.data(),
                            std::min<std::size_t>(t->backup.size(), lr.Pitch * t->surface_height));
                staging->UnlockRect(0);
            }
            IDirect3DSurface9 *from = nullptr, *to = nullptr;
            staging->GetSurfaceLevel(0, &from);
            t->texture->GetSurfaceLevel(0, &to);
            if (t->usage & D3DUSAGE_RENDERTARGET) d->StretchRect(from, nullptr, to, nullptr, D3DTEXF_POINT);
            from->Release();
            to->Release();
            staging->Release();
        }
        t->backup.clear();
    }
}

void texture_cache_release_all()
{
    std::lock_guard lock(texture_list_lock());
    for (D3DTexture* t : texture_list())
        if (t->texture) {
            t->texture->Release();
            t->texture = nullptr;
        }
}

std::size_t texture_cache_size()
{
    std::lock_guard lock(texture_list_lock());
    return texture_list().size();
}

namespace halvex::graphic {

file_texture_t::~file_texture_t()
{
    if (texture_) texture_->Release();
}

D3DTexture* file_texture_t::prepare()
{
    if (!texture_ && !failed_) failed_ = FAILED(D3D_LoadTexture(path_.c_str(), &texture_));
    return texture_;
}

std::shared_ptr<texture_t> make_file_texture(const std::string& path)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<texture_t>> known;
    std::lock_guard guard(lock);
    const std::string key = halvex::names::key(path);
    if (auto existing = known[key].lock()) return existing;
    auto made = std::make_shared<file_texture_t>(path);
    known[key] = made;
    return made;
}

} // namespace halvex::graphic
