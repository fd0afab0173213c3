#include "platform/d3d9/device_impl.h"
#include "platform/d3d9/gl_format.h"

#include <algorithm>
#include <cstring>

using platform::d3d9::gl_format_t;

UINT d3d_format_bytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A8L8: return 2;
    case D3DFMT_A8:
    case D3DFMT_L8: return 1;
    case D3DFMT_A16B16G16R16: return 8;
    default: return 0;
    }
}

UINT d3d_fvf_size(DWORD fvf)
{
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: size = 16; break;
    case D3DFVF_XYZB1: size = 16; break;
    case D3DFVF_XYZB2: size = 20; break;
    case D3DFVF_XYZB3: size = 24; break;
    case D3DFVF_XYZB4: size = 28; break;
    case D3DFVF_XYZB5: size = 32; break;
    default: break;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    const UINT count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT i = 0; i < count; ++i) {
        switch ((fvf >> (16 + 2 * i)) & 3) {
        case D3DFVF_TEXTUREFORMAT1: size += 4; break;
        case D3DFVF_TEXTUREFORMAT3: size += 12; break;
        case D3DFVF_TEXTUREFORMAT4: size += 16; break;
        default: size += 8; break;
        }
    }
    return size;
}

// ---- Textures ----

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool)
    : device_(device), usage_(usage), format_(format), pool_(pool)
{
    gl_format_t f;
    if (!gl_format_of(format, f) || width == 0 || height == 0) return;
    UINT max_levels = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++max_levels;
    if (levels == 0 || levels > max_levels) levels = max_levels;
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels = max_levels;
    const UINT bpp = d3d_format_bytes(format);
    const bool lockable = !(usage & D3DUSAGE_RENDERTARGET);
    levels_.resize(levels);
    for (UINT i = 0; i < levels; ++i) {
        levels_[i].width = std::max(1u, width >> i);
        levels_[i].height = std::max(1u, height >> i);
        if (lockable) levels_[i].bytes.assign(std::size_t(levels_[i].width) * levels_[i].height * bpp, 0);
    }
    device_->make_current();
    glGenTextures(1, &gl_name_);
    device_->impl().gl.bind_texture_to_edit(gl_name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    apply_format_swizzle(f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (UINT i = 0; i < levels; ++i) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), f.internal, static_cast<GLsizei>(levels_[i].width),
                     static_cast<GLsizei>(levels_[i].height), 0, f.format, f.type,
                     levels_[i].bytes.empty() ? nullptr : levels_[i].bytes.data());
    }
    device_->impl().textures.insert(this);
    device_->resource_created(pool_);
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    if (!device_) return;
    if (gl_name_) {
        device_->make_current();
        // GL reuses names: a later texture must not look attached already.
        if (device_->impl().attached_colour == gl_name_) device_->impl().attached_colour = 0;
        device_->impl().gl.forget_texture(gl_name_);
        glDeleteTextures(1, &gl_name_);
        device_->impl().textures.erase(this);
        device_->resource_destroyed(pool_);
    }
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{};
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Width = levels_[level].width;
    desc->Height = levels_[level].height;
    return S_OK;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size() || !device_) return D3DERR_INVALIDCALL;
    *surface = new IDirect3DSurface9(device_, IDirect3DSurface9::kind_t::texture_level, this, level);
    return S_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
    level_t& l = levels_[level];
    // Render targets are not lockable, as in Direct3D.
    if (l.bytes.empty() || l.locked) return D3DERR_INVALIDCALL;
    if (l.stale && read_level(level, l.bytes)) l.stale = false;
    const UINT bpp = d3d_format_bytes(format_);
    std::size_t offset = 0;
    l.lock_rect = RECT{0, 0, LONG(l.width), LONG(l.height)};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(l.width) || rect->bottom > LONG(l.height) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        offset = (std::size_t(rect->top) * l.width + rect->left) * bpp;
        l.lock_rect = *rect;
    }
    l.locked = true;
    locked->Pitch = static_cast<INT>(l.width * bpp);
    locked->pBits = l.bytes.data() + offset;
    return S_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
    levels_[level].locked = false;
    upload(level, levels_[level].lock_rect);
    return S_OK;
}

void IDirect3DTexture9::upload(UINT level, RECT part)
{
    gl_format_t f;
    if (!device_ || !gl_name_ || !gl_format_of(format_, f)) return;
    device_->make_current();
    device_->impl().gl.bind_texture_to_edit(gl_name_);
    const level_t& l = levels_[level];
    const UINT bpp = d3d_format_bytes(format_);
    if (bpp == 0) part = RECT{0, 0, LONG(l.width), LONG(l.height)};
    // The rows of the part, read from the level's whole rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), part.left, part.top,
                    static_cast<GLsizei>(part.right - part.left), static_cast<GLsizei>(part.bottom - part.top),
                    f.format, f.type,
                    l.bytes.data() + (std::size_t(part.top) * l.width + std::size_t(part.left)) * bpp);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void IDirect3DTexture9::GenerateMipSubLevels()
{
    if (!device_ || !gl_name_ || levels_.size() < 2) return;
    device_->make_current();
    device_->impl().gl.bind_texture_to_edit(gl_name_);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The lockable copies follow what the GPU made when they are next locked: most textures
    // never lock their smaller levels, and reading them back at once costs more than the mipmaps.
    for (UINT i = 1; i < levels_.size(); ++i)
        if (!levels_[i].bytes.empty()) levels_[i].stale = true;
}

bool IDirect3DTexture9::read_level(UINT level, std::vector<std::uint8_t>& bytes)
{
    gl_format_t f;
    if (!device_ || !gl_name_ || level >= levels_.size() || !gl_format_of(format_, f)) return false;
    device_->make_current();
    clear_gl_errors();
    const level_t& l = levels_[level];
    bytes.resize(std::size_t(l.width) * l.height * d3d_format_bytes(format_));
    device_->impl().gl.bind_texture_to_edit(gl_name_);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), f.format, f.type, bytes.data());
    return glGetError() == GL_NO_ERROR;
}

// ---- Surfaces ----

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, kind_t kind, IDirect3DTexture9* owner, UINT level)
    : device_(device), kind_(kind), owner_(owner), level_(level)
{
    if (owner_) owner_->AddRef();
    if (device_) device_->impl().surfaces.insert(this);
}

IDirect3DSurface9::~IDirect3DSurface9()
{
    if (device_) {
        device_->impl().surfaces.erase(this);
        if (kind_ == kind_t::plain) device_->resource_destroyed(plain_desc.Pool);
    }
    if (owner_) owner_->Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    switch (kind_) {
    case kind_t::texture_level: return owner_->GetLevelDesc(level_, desc);
    case kind_t::plain: *desc = plain_desc; return S_OK;
    case kind_t::back_buffer:
        if (!device_) return D3DERR_INVALIDCALL;
        *desc = D3DSURFACE_DESC{};
        desc->Format = device_->present_parameters().BackBufferFormat;
        desc->Usage = D3DUSAGE_RENDERTARGET;
        desc->Width = device_->present_parameters().BackBufferWidth;
        desc->Height = device_->present_parameters().BackBufferHeight;
        return S_OK;
    case kind_t::depth_stencil:
        if (!device_) return D3DERR_INVALIDCALL;
        *desc = D3DSURFACE_DESC{};
        desc->Format = device_->present_parameters().AutoDepthStencilFormat;
        desc->Usage = D3DUSAGE_DEPTHSTENCIL;
        desc->Pool = D3DPOOL_DEFAULT;
        desc->Width = device_->present_parameters().BackBufferWidth;
        desc->Height = device_->present_parameters().BackBufferHeight;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (kind_ == kind_t::texture_level) return owner_->LockRect(level_, locked, rect, flags);
    if (kind_ != kind_t::plain || !locked || plain_bytes.empty()) return D3DERR_INVALIDCALL;
    const UINT bpp = d3d_format_bytes(plain_desc.Format);
    std::size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(plain_desc.Width) ||
            rect->bottom > LONG(plain_desc.Height) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        offset = (std::size_t(rect->top) * plain_desc.Width + rect->left) * bpp;
    }
    locked->Pitch = static_cast<INT>(plain_desc.Width * bpp);
    locked->pBits = plain_bytes.data() + offset;
    return S_OK;
}

HRESULT IDirect3DSurface9::UnlockRect()
{
    if (kind_ == kind_t::texture_level) return owner_->UnlockRect(level_);
    return kind_ == kind_t::plain ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DSurface9::GetContainer(IDirect3DTexture9** texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = owner_;
    if (!owner_) return E_NOINTERFACE;
    owner_->AddRef();
    return S_OK;
}

// ---- Buffers ----

d3d9_buffer_t::d3d9_buffer_t(IDirect3DDevice9* device, UINT length, D3DPOOL pool)
    : device_(device), bytes_(length, 0), pool_(pool)
{
    device_->make_current();
    glGenBuffers(1, &gl_name_);
    device_->impl().buffers.insert(this);
    device_->resource_created(pool);
}

d3d9_buffer_t::~d3d9_buffer_t()
{
    if (!device_) return;
    device_->make_current();
    device_->impl().forget_buffer(gl_name_);
    glDeleteBuffers(1, &gl_name_);
    device_->impl().buffers.erase(this);
    device_->resource_destroyed(pool_);
}

HRESULT d3d9_buffer_t::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data || offset > bytes_.size() || (size && size > bytes_.size() - offset)) return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    const std::size_t end = size ? std::size_t(offset) + size : bytes_.size();
    if (flags & D3DLOCK_DISCARD) {
        discarded_ = true;
        locked_end_ = end;
    } else {
        locked_end_ = std::max(locked_end_, end);
    }
    dirty_ = true;
    return S_OK;
}

void d3d9_buffer_t::upload(unsigned target)
{
    if (!dirty_) return;
    // A refilled part of a large buffer costs only its own bytes: a new store (draws in flight
    // keep the old one) as long as what was written.
    const std::size_t bytes = discarded_ ? locked_end_ : bytes_.size();
    glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes_.data(), GL_DYNAMIC_DRAW);
    dirty_ = false;
    discarded_ = false;
    locked_end_ = 0;
}

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                               D3DPOOL pool)
    : d3d9_buffer_t(device, length, pool)
{
    desc_.Usage = usage;
    desc_.Pool = pool;
    desc_.Size = length;
    desc_.FVF = fvf;
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : d3d9_buffer_t(device, length, pool)
{
    desc_.Format = format;
    desc_.Usage = usage;
    desc_.Pool = pool;
    desc_.Size = length;
}

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
}
