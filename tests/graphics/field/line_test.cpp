#include "graphics/field/glare.h"
#include "headless_device.h"
#include "platform/d3dx/line.h"

#include <gtest/gtest.h>

using LineDraw = HeadlessDevice<64, 32>;

TEST_F(LineDraw, WideLinesCoverTheirWidthAndRestoreStates)
{
    ID3DXLine* line = nullptr;
    ASSERT_EQ(D3DXCreateLine(device, &line), S_OK);
    EXPECT_EQ(line->SetWidth(0), D3DERR_INVALIDCALL);
    ASSERT_EQ(line->SetWidth(4), S_OK);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(line->Begin(), S_OK);
    const D3DXVECTOR2 across[] = {{4, 8}, {60, 8}};
    EXPECT_EQ(line->Draw(across, 2, 0xFFFF0000), S_OK);
    // A 3-D line through an orthographic 64 × 32 view lands on screen row 24.
    D3DXMATRIX ortho;
    D3DXMatrixOrthoLH(&ortho, 64, 32, 0, 10);
    const D3DXVECTOR3 far_line[] = {{-28, -8, 1}, {28, -8, 1}};
    EXPECT_EQ(line->DrawTransform(far_line, 2, &ortho, 0xFF00FF00), S_OK);
    ASSERT_EQ(line->End(), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    DWORD z = 0;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, DWORD(TRUE)) << "End puts the depth test back";

    const auto px = back_buffer();
    auto at = [&](int x, int y) { return px[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF; };
    EXPECT_EQ(at(32, 7), 0xFF0000u);
    EXPECT_EQ(at(32, 9), 0xFF0000u) << "4 pixels wide: rows 6 to 9";
    EXPECT_EQ(at(32, 12), 0u);
    EXPECT_EQ(at(2, 8), 0u) << "the line starts at x = 4";
    EXPECT_EQ(at(32, 24), 0x00FF00u);
    EXPECT_EQ(at(32, 20), 0u);
    line->Release();
}

using GlareDraw = HeadlessDevice<160, 96>;

TEST_F(GlareDraw, BrightPartsSpreadAndDimOnesDoNot)
{
    ID3DXLine* line = nullptr;
    ASSERT_EQ(D3DXCreateLine(device, &line), S_OK);
    line->SetWidth(8);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    const D3DXVECTOR2 bright[] = {{20, 30}, {140, 30}};
    const D3DXVECTOR2 dim[] = {{20, 70}, {140, 70}};
    line->Draw(bright, 2, 0xFFFFFFFF);
    line->Draw(dim, 2, 0xFF808080);
    const D3DVIEWPORT9 vp{0, 0, kWidth, kHeight, 0, 1};
    EXPECT_EQ(DrawGlare(device, vp), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    DWORD blend = 1;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, DWORD(FALSE)) << "the glare puts the blend state back";
    const auto px = back_buffer();
    auto green = [&](int x, int y) { return int((px[size_t(y) * kWidth + size_t(x)] >> 8) & 0xFF); };
    // The line covers rows 26 to 33; the glare spills a few rows past both edges.
    EXPECT_GT(green(80, 35), 8) << "light spreads beyond the bright line";
    EXPECT_GT(green(80, 24), 8) << "on both sides";
    EXPECT_EQ(green(80, 78), 0) << "the grey line is below the threshold";
    EXPECT_EQ(green(80, 52), 0) << "far from both lines nothing changes";
    line->Release();
}
