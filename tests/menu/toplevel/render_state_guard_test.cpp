// The full-screen draw set-up: a translucent fill blends over the picture, and every state it
// changed, the stream source and the index buffer among them, is back afterwards.
#include "../device_fixture.h"
#include "menu/layer/bokeh.h"
#include "menu/toplevel/blurred_background.h"
#include "menu/toplevel/render_state_guard.h"

namespace {

class RenderStateGuard : public menu_test::DeviceTest {};

TEST_F(RenderStateGuard, AFillBlendsOverThePictureAndLeavesTheDeviceAsItWas)
{
    open(320, 180);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // States a draw before it might leave: a texture, depth on, a vertex format of its own.
    D3DTexture* texture = menu_test::make_disc_texture();
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture->texture);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    const auto before = menu_test::device_state(device);

    ASSERT_TRUE(halvex::menu::fill_screen_rect(0, 0, 160, 180, 0x80FFFFFF));
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
    IDirect3DTexture9* bound = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetTexture(0, &bound)));
    EXPECT_EQ(bound, texture->texture) << "the texture of stage 0 is bound again";
    if (bound) bound->Release();

    const auto p = pixels();
    const std::uint32_t left = p[90 * width + 40], right = p[90 * width + 280];
    EXPECT_NEAR(int(left & 0xFF), 128, 2) << "half white over black";
    EXPECT_EQ(right & 0xFFFFFF, 0u) << "outside the rectangle the picture stays";
    texture->Release();
}

TEST_F(RenderStateGuard, TheStreamSourceWithItsOffsetAndStrideAndTheIndexBufferComeBack)
{
    open(64, 64);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexBuffer(256, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr)));
    ASSERT_TRUE(SUCCEEDED(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr)));
    device->SetStreamSource(0, vertices, 16, 32);
    device->SetIndices(indices);
    {
        state_saver_t saver(device);
        saver.stream_source(0, nullptr, 0, 0);
        saver.indices(nullptr);
        IDirect3DVertexBuffer9* now = nullptr;
        UINT offset = 1, stride = 1;
        device->GetStreamSource(0, &now, &offset, &stride);
        EXPECT_EQ(now, nullptr);
        if (now) now->Release();
    }
    IDirect3DVertexBuffer9* back = nullptr;
    UINT offset = 0, stride = 0;
    ASSERT_TRUE(SUCCEEDED(device->GetStreamSource(0, &back, &offset, &stride)));
    EXPECT_EQ(back, vertices);
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(stride, 32u);
    IDirect3DIndexBuffer9* index_back = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetIndices(&index_back)));
    EXPECT_EQ(index_back, indices);
    if (back) back->Release();
    if (index_back) index_back->Release();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
}

TEST_F(RenderStateGuard, WithoutADeviceNothingIsDrawn)
{
    EXPECT_FALSE(halvex::menu::fill_screen_rect(0, 0, 10, 10, 0xFFFFFFFF));
    std::shared_ptr<CVirtual> slot;
    EXPECT_FALSE(halvex::menu::draw_blurred_background(slot));
}

class BlurredBackground : public menu_test::DeviceTest {};

TEST_F(BlurredBackground, TheCampBackdropBlursTheWholeCanvasAndKeepsItsBokeh)
{
    open(1280, 720);
    clear_to_pattern();
    const auto scene = pixels();
    std::shared_ptr<CVirtual> slot;
    ASSERT_TRUE(halvex::menu::draw_blurred_background(slot));
    ASSERT_NE(dynamic_cast<menu2::bokeh_t*>(slot.get()), nullptr);
    const CVirtual* kept = slot.get();
    const auto p = pixels();
    int changed = 0;
    for (UINT x = 0; x < 64; ++x)
        changed += p[4 * width + x] != scene[4 * width + x] ? 1 : 0;
    EXPECT_GT(changed, 32) << "the blur reaches the canvas's top row";
    EXPECT_TRUE(halvex::menu::draw_blurred_background(slot));
    EXPECT_EQ(slot.get(), kept) << "one bokeh per slot";
}

TEST_F(BlurredBackground, InALetterboxTheBlurStaysInsideTheCanvas)
{
    // 400 x 300: the canvas is 400 x 225 at y 37.5, with bars above and below.
    open(400, 300);
    clear_to_pattern();
    const auto scene = pixels();
    std::shared_ptr<CVirtual> slot;
    ASSERT_TRUE(halvex::menu::draw_blurred_background(slot));
    const auto p = pixels();
    const auto changed_in_row = [&](UINT y) {
        int n = 0;
        for (UINT x = 100; x < 164; ++x)
            n += p[y * width + x] != scene[y * width + x] ? 1 : 0;
        return n;
    };
    EXPECT_EQ(changed_in_row(20), 0) << "the bar above the canvas";
    EXPECT_EQ(changed_in_row(280), 0) << "the bar below the canvas";
    EXPECT_GT(changed_in_row(45), 32) << "the canvas's top rows";
    EXPECT_GT(changed_in_row(255), 32) << "the canvas's bottom rows";
    EXPECT_TRUE(golden::matches("../menu/camp_backdrop_letterbox", p, int(width), int(height)));
}

} // namespace
