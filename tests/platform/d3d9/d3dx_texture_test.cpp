#include "platform/d3d9/d3dx9tex.h"
#include "platform/d3d9/device_fixture.h"
#include "platform/image/image.h"

#include <cstring>

namespace {

// A w × h PNG whose pixel (x, y) is red x*40, green y*40, alpha 0xFF (or 0x80 at the top-left).
std::vector<std::uint8_t> make_png(int w, int h)
{
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(x * 40);
            p[1] = std::uint8_t(y * 40);
            p[2] = 0;
            p[3] = (x == 0 && y == 0) ? 0x80 : 0xFF;
        }
    return platform::image::encode_png(rgba.data(), w, h, w * 4);
}

using D3DXTexture = device_test;

TEST_F(D3DXTexture, LoadsPicturesWithTheRequestedSizingAndReadsTheirInformation)
{
    const auto png = make_png(5, 3);
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(png.data(), UINT(png.size()), &info), S_OK);
    EXPECT_EQ(info.Width, 5u);
    EXPECT_EQ(info.Height, 3u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);

    struct {
        const char* name;
        UINT width, height;
        DWORD filter;
        UINT expected_w, expected_h;
    } cases[] = {
        {"default rounds up to powers of two", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_NONE, 8, 4},
        {"non-power-of-two keeps the picture size", D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FILTER_NONE, 5, 3},
        {"an explicit size is used as given", 2, 2, D3DX_FILTER_BOX, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* t = nullptr;
        D3DXIMAGE_INFO source;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), UINT(png.size()), c.width, c.height, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, c.filter, D3DX_FILTER_NONE, 0,
                                                      &source, nullptr, &t),
                  S_OK);
        D3DSURFACE_DESC desc;
        t->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.expected_w);
        EXPECT_EQ(desc.Height, c.expected_h);
        EXPECT_EQ(source.Width, 5u);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), S_OK);
        const auto* row = static_cast<const std::uint32_t*>(lr.pBits);
        if (c.filter == D3DX_FILTER_NONE) {
            EXPECT_EQ(row[0], 0x80000000u) << "top-left pixel keeps its alpha";
            EXPECT_EQ(row[2], 0xFF500000u) << "pixel (2, 0) copied unscaled";
            if (desc.Width > 5) {
                EXPECT_EQ(row[5], 0u) << "padding outside the picture stays empty";
            }
        }
        t->UnlockRect(0);
        t->Release();
    }

    // The colour key turns matching pixels transparent.
    IDirect3DTexture9* keyed = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), UINT(png.size()), D3DX_DEFAULT_NONPOW2,
                                                  D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                  D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0xFF280000, nullptr, nullptr,
                                                  &keyed),
              S_OK);
    D3DLOCKED_RECT lr;
    keyed->LockRect(0, &lr, nullptr, 0);
    EXPECT_EQ(static_cast<const std::uint32_t*>(lr.pBits)[1], 0u);
    keyed->UnlockRect(0);
    keyed->Release();
}

TEST_F(D3DXTexture, BrokenPicturesFailWithoutATexture)
{
    auto png = make_png(4, 4);
    png.resize(png.size() / 2);
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_LT(D3DXCreateTextureFromFileInMemoryEx(device, png.data(), UINT(png.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                  0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
              0);
    EXPECT_EQ(t, nullptr);
    D3DXIMAGE_INFO info;
    EXPECT_LT(D3DXGetImageInfoFromFileInMemory("not a picture", 13, &info), 0);
    EXPECT_LT(D3DXGetImageInfoFromFileInMemory(nullptr, 0, &info), 0);
}

TEST_F(D3DXTexture, SavesATextureAsABottomUpBmp)
{
    IDirect3DTexture9* t = make_texture(2, 2, [](UINT x, UINT y) { return y == 0 ? 0xFF0000FFu + x : 0xFFFF0000u; });
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&buffer, D3DXIFF_BMP, t, nullptr), S_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer->GetBufferPointer());
    ASSERT_EQ(buffer->GetBufferSize(), 14u + 40u + 16u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    std::uint16_t bpp = 0;
    std::memcpy(&bpp, bytes + 28, 2);
    EXPECT_EQ(bpp, 32);
    std::uint32_t first = 0;
    std::memcpy(&first, bytes + 54, 4);
    EXPECT_EQ(first, 0xFFFF0000u) << "the bottom row comes first";
    buffer->Release();
    t->Release();
}

} // namespace
