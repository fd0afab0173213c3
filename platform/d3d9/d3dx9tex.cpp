#include "platform/d3d9/d3dx9tex.h"

#include "platform/d3d9/gl_format.h"
#include "platform/image/image.h"

#include <algorithm>
#include <cstring>

namespace {

UINT next_power_of_two(UINT v)
{
    UINT p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Picks the size, levels and format a texture request can have on this device.
void check_requirements(UINT& width, UINT& height, UINT& levels, D3DFORMAT& format)
{
    if (width == D3DX_DEFAULT || width == 0) width = 256;
    if (height == D3DX_DEFAULT || height == 0) height = 256;
    width = std::min(width, 8192u);
    height = std::min(height, 8192u);
    platform::d3d9::gl_format_t f;
    if (!platform::d3d9::gl_format_of(format, f)) format = D3DFMT_A8R8G8B8;
    if (levels == D3DX_DEFAULT) levels = 0;
}

std::uint32_t rgba_to_argb(const std::uint8_t* p)
{
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// Samples the picture at texture pixel (x, y) of a w × h texture filled by the picture.
std::uint32_t sample(const platform::image::image_t& img, UINT x, UINT y, UINT w, UINT h, bool linear)
{
    if (!linear || (UINT(img.width) == w && UINT(img.height) == h)) {
        const UINT sx = std::min<UINT>(UINT(img.width) - 1, UINT((std::uint64_t(x) * img.width) / w));
        const UINT sy = std::min<UINT>(UINT(img.height) - 1, UINT((std::uint64_t(y) * img.height) / h));
        return rgba_to_argb(&img.rgba[(std::size_t(sy) * img.width + sx) * 4]);
    }
    if (UINT(img.width) >= w && UINT(img.height) >= h) {
        // Shrinking: average the box of source pixels that lands on this one.
        const UINT x0 = UINT(std::uint64_t(x) * img.width / w),
                   x1 = std::max(x0 + 1, UINT(std::uint64_t(x + 1) * img.width / w));
        const UINT y0 = UINT(std::uint64_t(y) * img.height / h),
                   y1 = std::max(y0 + 1, UINT(std::uint64_t(y + 1) * img.height / h));
        std::uint32_t sum[4] = {};
        for (UINT sy = y0; sy < y1; ++sy)
            for (UINT sx = x0; sx < x1; ++sx)
                for (int c = 0; c < 4; ++c)
                    sum[c] += img.rgba[(std::size_t(sy) * img.width + sx) * 4 + c];
        const std::uint32_t n = (x1 - x0) * (y1 - y0);
        std::uint8_t avg[4];
        for (int c = 0; c < 4; ++c)
            avg[c] = std::uint8_t((sum[c] + n / 2) / n);
        return rgba_to_argb(avg);
    }
    // Growing: bilinear between the four nearest source pixels.
    const float fx = std::max(0.0f, (x + 0.5f) * img.width / w - 0.5f);
    const float fy = std::max(0.0f, (y + 0.5f) * img.height / h - 0.5f);
    const UINT ix = std::min(UINT(fx), UINT(img.width) - 1), iy = std::min(UINT(fy), UINT(img.height) - 1);
    const UINT jx = std::min(ix + 1, UINT(img.width) - 1), jy = std::min(iy + 1, UINT(img.height) - 1);
    const float tx = fx - ix, ty = fy - iy;
    std::uint8_t out[4];
    for (int c = 0; c < 4; ++c) {
        auto px = [&](UINT sx, UINT sy) { return float(img.rgba[(std::size_t(sy) * img.width + sx) * 4 + c]); };
        const float top = px(ix, iy) * (1 - tx) + px(jx, iy) * tx;
        const float bottom = px(ix, jy) * (1 - tx) + px(jx, jy) * tx;
        out[c] = std::uint8_t(std::clamp(top * (1 - ty) + bottom * ty + 0.5f, 0.0f, 255.0f));
    }
    return rgba_to_argb(out);
}

// The common cases without a per-pixel sample: a 32-bit ARGB texture without a colour key,
// filled from a picture of its own size or, for a box filter, a whole multiple of it (the
// reduced effect pictures). The same values as `sample`; false for any other case.
bool fill_whole_pixels(const platform::image::image_t& img, std::uint8_t* bits, INT pitch, UINT w, UINT h, bool box,
                       D3DFORMAT format, D3DCOLOR colour_key)
{
    if (colour_key || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) || w == 0 || h == 0) return false;
    const UINT iw = UINT(img.width), ih = UINT(img.height);
    const bool same = iw == w && ih == h;
    if (!same && !(box && iw >= w && ih >= h && iw % w == 0 && ih % h == 0)) return false;
    if (same) {
        for (UINT y = 0; y < h; ++y) {
            const std::uint8_t* p = &img.rgba[std::size_t(y) * iw * 4];
            auto* row = bits + std::size_t(y) * std::size_t(pitch);
            for (UINT x = 0; x < w; ++x, p += 4) {
                const std::uint32_t argb = rgba_to_argb(p);
                std::memcpy(row + std::size_t(x) * 4, &argb, 4);
            }
        }
        return true;
    }
    const UINT kx = iw / w, ky = ih / h, n = kx * ky;
    for (UINT y = 0; y < h; ++y) {
        auto* row = bits + std::size_t(y) * std::size_t(pitch);
        for (UINT x = 0; x < w; ++x) {
            std::uint32_t sum[4] = {};
            for (UINT sy = y * ky; sy < (y + 1) * ky; ++sy) {
                const std::uint8_t* p = &img.rgba[(std::size_t(sy) * iw + x * kx) * 4];
                for (UINT sx = 0; sx < kx; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
            }
            std::uint8_t avg[4];
            for (int c = 0; c < 4; ++c)
                avg[c] = std::uint8_t((sum[c] + n / 2) / n);
            const std::uint32_t argb = rgba_to_argb(avg);
            std::memcpy(row + std::size_t(x) * 4, &argb, 4);
        }
    }
    return true;
}

D3DXIMAGE_FILEFORMAT file_format_of(platform::image::file_kind kind)
{
    switch (kind) {
    case platform::image::file_kind::jpg: return D3DXIFF_JPG;
    case platform::image::file_kind::tga: return D3DXIFF_TGA;
    case platform::image::file_kind::png: return D3DXIFF_PNG;
    default: return D3DXIFF_BMP;
    }
}

} // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new ID3DXBuffer(std::vector<std::uint8_t>(size));
    return S_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mip_levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
    if (!device || !texture) return D3DERR_INVALIDCALL;
    check_requirements(width, height, mip_levels, format);
    return device->CreateTexture(width, height, mip_levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    if (!data || size == 0 || !info) return D3DERR_INVALIDCALL;
    platform::image::info_t i;
    if (!platform::image::read_info(data, size, i)) return D3DXERR_INVALIDDATA;
    *info = D3DXIMAGE_INFO{};
    info->Width = UINT(i.width);
    info->Height = UINT(i.height);
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = (i.channels == 4 || i.channels == 2) ? D3DFMT_A8R8G8B8
                   : i.channels == 1                    ? D3DFMT_L8
                                                        : D3DFMT_X8R8G8B8;
    if (i.kind == platform::image::file_kind::jpg || (i.kind == platform::image::file_kind::bmp && i.channels == 3))
        info->Format = i.channels == 1 ? D3DFMT_L8 : D3DFMT_X8R8G8B8;
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = file_format_of(i.kind);
    return S_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                          IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_FILTER_BOX,
                                               0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mip_levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD, D3DCOLOR colour_key, D3DXIMAGE_INFO* source_info,
                                            PALETTEENTRY*, IDirect3DTexture9** texture)
{
    if (!device || !data || size == 0 || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DXIMAGE_INFO info;
    HRESULT hr = D3DXGetImageInfoFromFileInMemory(data, size, &info);
    if (FAILED(hr)) return hr;
    platform::image::image_t img;
    if (!platform::image::decode(data, size, img)) return D3DXERR_INVALIDDATA;
    if (source_info) *source_info = info;

    auto pick = [](UINT requested, UINT image) {
        if (requested == D3DX_DEFAULT || requested == 0) return next_power_of_two(image);
        if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return image;
        return requested;
    };
    width = pick(width, info.Width);
    height = pick(height, info.Height);
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)
        format = info.Format == D3DFMT_L8 ? D3DFMT_X8R8G8B8 : info.Format;
    if (mip_levels == D3DX_FROM_FILE) mip_levels = 1;
    if (mip_levels == D3DX_DEFAULT) mip_levels = 0;
    check_requirements(width, height, mip_levels, format);
    IDirect3DTexture9* t = nullptr;
    hr = device->CreateTexture(width, height, mip_levels, usage & ~DWORD(D3DUSAGE_RENDERTARGET), format, pool, &t,
                               nullptr);
    if (FAILED(hr)) return hr;

    D3DLOCKED_RECT locked;
    if (FAILED(t->LockRect(0, &locked, nullptr, 0))) {
        t->Release();
        return D3DERR_INVALIDCALL;
    }
    const UINT bpp = d3d_format_bytes(format);
    const bool scale = (filter & 0xFF) != D3DX_FILTER_NONE;
    const bool linear = (filter & 0xFF) != D3DX_FILTER_POINT;
    const UINT fill_w = scale ? width : std::min(width, info.Width);
    const UINT fill_h = scale ? height : std::min(height, info.Height);
    auto* bits = static_cast<std::uint8_t*>(locked.pBits);
    if (!fill_whole_pixels(img, bits, locked.Pitch, fill_w, fill_h, scale && linear, format, colour_key)) {
        for (UINT y = 0; y < fill_h; ++y) {
            auto* row = bits + std::size_t(y) * locked.Pitch;
            for (UINT x = 0; x < fill_w; ++x) {
                std::uint32_t argb = scale ? sample(img, x, y, width, height, linear)
                                           : rgba_to_argb(&img.rgba[(std::size_t(y) * img.width + x) * 4]);
                if (colour_key && argb == colour_key) argb = 0;
                platform::d3d9::argb_to_pixel(format, argb, row + std::size_t(x) * bpp);
            }
        }
    }
    t->UnlockRect(0);
    t->GenerateMipSubLevels();
    *texture = t;
    return S_OK;
}

HRESULT D3DXSaveTextureToFileInMemory(ID3DXBuffer** out, D3DXIMAGE_FILEFORMAT format, IDirect3DTexture9* texture,
                                      const PALETTEENTRY*)
{
    if (!out || !texture) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (format != D3DXIFF_BMP && format != D3DXIFF_PNG) return D3DERR_INVALIDCALL;
    std::vector<std::uint8_t> bytes;
    if (!texture->read_level(0, bytes)) return D3DERR_INVALIDCALL;
    const UINT w = texture->level(0).width, h = texture->level(0).height;
    const UINT bpp = d3d_format_bytes(texture->format());
    std::vector<std::uint8_t> bgra(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        const std::uint32_t argb = platform::d3d9::pixel_to_argb(texture->format(), bytes.data() + i * bpp);
        std::memcpy(&bgra[i * 4], &argb, 4);
    }
    std::vector<std::uint8_t> file;
    if (format == D3DXIFF_BMP) {
        file = platform::image::encode_bmp32(bgra.data(), int(w), int(h), int(w * 4));
    } else {
        for (std::size_t i = 0; i < bgra.size(); i += 4)
            std::swap(bgra[i], bgra[i + 2]);
        file = platform::image::encode_png(bgra.data(), int(w), int(h), int(w * 4));
    }
    if (file.empty()) return E_FAIL;
    *out = new ID3DXBuffer(std::move(file));
    return S_OK;
}
