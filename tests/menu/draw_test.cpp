// The layer's drawing on a headless device: two overlapping translucent widgets of different
// groups, masked through the stencil on D24S8 and D15S1 depth buffers, and drawn plainly
// without a stencil; the device's state is left as it was found.
#include "device_fixture.h"

namespace {

using menu_test::quad_widget_t;

class WidgetDrawing : public menu_test::DeviceTest {
protected:
    void draw_two_groups(const char* golden_name)
    {
        clear_to_pattern();
        disc = menu_test::make_disc_texture();
        ASSERT_NE(disc, nullptr);
        auto back = std::make_shared<quad_widget_t>(disc, RECT{10, 10, 90, 90}, 0x80FF2020);
        auto front = std::make_shared<quad_widget_t>(disc, RECT{50, 30, 130, 110}, 0x802040FF);
        root().BringToFront(front.get());
        const auto before = menu_test::device_state(device);
        root().DrawWidgets();
        root().AdvanceDrawFrame();
        EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{})
            << "the layer leaves the device as it found it";
        const auto p = pixels();
        // On the same grey of the pattern: a pixel where both discs lie, one where only the
        // front one does.
        const std::uint32_t overlap = p[60 * width + 80], front_only = p[70 * width + 120];
        if (root().stencil_state == 1) {
            EXPECT_EQ(overlap, front_only) << "nothing of the back widget shows through the front one";
        } else {
            EXPECT_NE(overlap, front_only) << "drawn plainly, the back widget shows through";
        }
        EXPECT_TRUE(golden::matches(std::string("../menu/") + golden_name, p, int(width), int(height)));
        stencil_draws = front->stencil_draws + back->stencil_draws;
        back.reset();
        front.reset();
        disc->Release();
    }
    D3DTexture* disc = nullptr;
    int stencil_draws = 0;
};

TEST_F(WidgetDrawing, OnD24S8TheFrontWidgetMasksTheOneBehind)
{
    open(140, 120, D3DFMT_D24S8);
    draw_two_groups("two_groups_d24s8");
    EXPECT_EQ(root().stencil_top, 255);
    EXPECT_EQ(stencil_draws, 2) << "one mask draw per widget";
}

TEST_F(WidgetDrawing, OnD15S1TheBackGroupsShareReferenceZero)
{
    open(140, 120, D3DFMT_D15S1);
    draw_two_groups("two_groups_d15s1");
    EXPECT_EQ(root().stencil_top, 1);
}

TEST_F(WidgetDrawing, WithoutAStencilEverythingIsDrawnPlainly)
{
    open(140, 120, D3DFMT_D24X8);
    draw_two_groups("two_groups_plain");
    EXPECT_EQ(root().stencil_state, -1);
    EXPECT_EQ(stencil_draws, 0);
}

TEST_F(WidgetDrawing, OneGroupIsDrawnWithoutStencilWork)
{
    open(140, 120, D3DFMT_D24S8);
    clear_to_pattern();
    disc = menu_test::make_disc_texture();
    auto a = std::make_shared<quad_widget_t>(disc, RECT{10, 10, 90, 90}, 0x80FF2020);
    auto b = std::make_shared<quad_widget_t>(disc, RECT{50, 30, 130, 110}, 0x802040FF);
    frame();
    EXPECT_EQ(a->stencil_draws + b->stencil_draws, 0);
    a.reset();
    b.reset();
    disc->Release();
}

TEST_F(WidgetDrawing, WithNoWidgetsNothingOnScreenChanges)
{
    open(64, 48, D3DFMT_D24S8);
    clear_to_pattern();
    const auto before = pixels();
    const auto states = menu_test::device_state(device);
    frame();
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), states), std::vector<std::size_t>{});
}

// The mask pass needs fragments that the alpha test discards to leave the stencil alone while
// a failing depth test (ZFUNC NEVER) replaces it for the others.
TEST_F(WidgetDrawing, TheAlphaTestDiscardsBeforeTheStencilIsWritten)
{
    open(32, 32, D3DFMT_D24S8);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    disc = menu_test::make_disc_texture();
    const float whole[4] = {0, 0, 32, 32};
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_STENCILREF, 5);
    D3DTexture::DrawQuad(disc, whole, nullptr, 0xFFFFFFFF);
    // Now white only where the stencil holds 5.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetTexture(0, nullptr);
    D3DTexture::DrawQuad(nullptr, whole, nullptr, 0xFFFFFFFF);
    const auto p = pixels();
    EXPECT_EQ(p[16 * 32 + 16], 0xFFFFFFFFu) << "the disc's centre took the reference";
    EXPECT_EQ(p[0], 0xFF000000u) << "a transparent corner was discarded before the stencil write";
    disc->Release();
}

} // namespace
