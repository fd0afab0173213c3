#include "golden/golden.h"
#include "platform/d3d9/d3dx9math.h"
#include "platform/d3d9/device_fixture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

::testing::AssertionResult near_colour(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (actual >> shift) & 255, e = (expected >> shift) & 255;
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "colour 0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

struct front_camera_t {
    D3DXMATRIX view, projection;
};

// The camera 10 units in front of the origin, a 45° view.
front_camera_t look_at_origin_from_front(IDirect3DDevice9* device)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    return {view, projection};
}

struct lit_vertex {
    float x, y, z, nx, ny, nz;
};

using DeviceState = device_test;

TEST_F(DeviceState, StartsWithDirect3DDefaultsAndGetReturnsWhatWasSet)
{
    struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } defaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},      {D3DRS_ZWRITEENABLE, TRUE},       {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},   {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_LIGHTING, TRUE},           {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},  {D3DRS_BLENDOP, D3DBLENDOP_ADD},  {D3DRS_FOGEND, float_bits(1.0f)},
        {D3DRS_COLORWRITEENABLE, 0xF},    {D3DRS_ALPHABLENDENABLE, FALSE},
    };
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.state);
        DWORD v = 12345;
        ASSERT_EQ(device->GetRenderState(d.state, &v), S_OK);
        EXPECT_EQ(v, d.value);
    }
    DWORD v = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_MODULATE);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_DISABLE);
    device->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, 2u);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
    EXPECT_EQ(v, D3DTEXF_POINT);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u);
    EXPECT_EQ(vp.Height, 64u);

    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(2, D3DTSS_CONSTANT, 0x11223344);
    device->SetFVF(0x144);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    device->SetTransform(D3DTS_WORLD, &m);
    device->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 0x80u);
    device->GetSamplerState(1, D3DSAMP_ADDRESSU, &v);
    EXPECT_EQ(v, D3DTADDRESS_CLAMP);
    device->GetTextureStageState(2, D3DTSS_CONSTANT, &v);
    EXPECT_EQ(v, 0x11223344u);
    device->GetFVF(&v);
    EXPECT_EQ(v, 0x144u);
    D3DXMATRIX back;
    device->GetTransform(D3DTS_WORLD, &back);
    EXPECT_TRUE(back == m);

    EXPECT_EQ(device->GetRenderState(9999, &v), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetSamplerState(99, D3DSAMP_MINFILTER, 0), D3DERR_INVALIDCALL);
    BOOL enabled = TRUE;
    EXPECT_EQ(device->GetLightEnable(3, &enabled), D3DERR_INVALIDCALL);
    device->LightEnable(3, TRUE);
    EXPECT_EQ(device->GetLightEnable(3, &enabled), S_OK);
    EXPECT_TRUE(enabled);
}

TEST_F(DeviceState, LossIsReportedUntilResetAndResetNeedsDefaultPoolResourcesGone)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              S_OK);
    device->SetRenderState(D3DRS_ALPHAREF, 7);
    device->simulate_device_loss();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    D3DPRESENT_PARAMETERS pp = device->present_parameters();
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "a render target in the default pool is still alive";
    target->Release();
    EXPECT_EQ(device->default_pool_count(), 0);
    pp.BackBufferWidth = 32;
    ASSERT_EQ(device->Reset(&pp), S_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), S_OK);
    DWORD v = 99;
    device->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 0u) << "Reset restores the default states";
    UINT w, h;
    back_buffer_pixels(w, h);
    EXPECT_EQ(w, 32u);
}

using DeviceDraw = device_test;

TEST_F(DeviceDraw, ClearFillsTheViewportOnly)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    D3DVIEWPORT9 vp{8, 8, 16, 16, 0, 1};
    device->SetViewport(&vp);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_TRUE(near_colour(pixel(7, 7), 0xFF102030, 0));
    EXPECT_TRUE(near_colour(pixel(8, 8), 0xFFFF0000, 0));
    EXPECT_TRUE(near_colour(pixel(23, 23), 0xFFFF0000, 0));
    EXPECT_TRUE(near_colour(pixel(24, 24), 0xFF102030, 0));
    const RECT r{0, 0, 4, 4};
    device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_TRUE(near_colour(pixel(1, 1), 0xFF102030, 0)) << "rectangles are cut to the viewport";
}

TEST_F(DeviceDraw, TexturedQuadWithHalfPixelOffsetMapsTexelsOntoPixelsExactly)
{
    // 4 × 4 checker of four colours, drawn 1:1 and then scaled 4× with point sampling.
    const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* t = make_texture(4, 4, [&](UINT x, UINT y) { return colours[(x + y * 2) % 4]; });
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, t);
    draw_quad(2, 2, 6, 6, 0xFFFFFFFF);
    draw_quad(16, 16, 32, 32, 0xFFFFFFFF);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            SCOPED_TRACE(::testing::Message() << "texel " << x << "," << y);
            EXPECT_TRUE(near_colour(pixel(2 + x, 2 + y), colours[(x + y * 2) % 4], 0));
        }
    EXPECT_TRUE(near_colour(pixel(1, 1), 0xFF000000, 0)) << "nothing drawn outside the quad";
    EXPECT_TRUE(near_colour(pixel(6, 6), 0xFF000000, 0));
    UINT w, h;
    auto pixels = back_buffer_pixels(w, h);
    EXPECT_TRUE(golden::matches("d3d9_textured_quad", pixels, int(w), int(h)));
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(DeviceDraw, AlphaTestDiscardsAndBlendMixesWithTheTarget)
{
    // Left half alpha 0x40, right half 0xC0.
    IDirect3DTexture9* t = make_texture(8, 8, [](UINT x, UINT) { return x < 4 ? 0x40FFFFFFu : 0xC0FFFFFFu; });
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    draw_quad(0, 0, 32, 32, 0xFFFF0000);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    draw_quad(32, 32, 64, 64, 0xFF00FF00);
    EXPECT_TRUE(near_colour(pixel(4, 4), 0xFF0000FF)) << "alpha 0x40 fails GREATER 0x80";
    EXPECT_TRUE(near_colour(pixel(28, 4), 0xFFFF0000)) << "alpha 0xC0 passes";
    EXPECT_TRUE(near_colour(pixel(36, 36), 0xFF0040BF, 3)) << "a quarter green over blue";
    EXPECT_TRUE(near_colour(pixel(60, 60), 0xFF00C040, 3)) << "three quarters green over blue";
    UINT w, h;
    const auto pixels = back_buffer_pixels(w, h);
    EXPECT_TRUE(golden::matches("d3d9_alpha_test_blend", pixels, int(w), int(h)));
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(DeviceDraw, TextureStageOperationsCombineTextureAndDiffuse)
{
    IDirect3DTexture9* t = make_texture(2, 2, [](UINT, UINT) { return 0xFF806040u; });
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, t);
    struct {
        const char* name;
        DWORD op;
        DWORD arg1;
        DWORD arg2;
        std::uint32_t expected;
    } cases[] = {
        {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF403020},
        {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF806040},
        {"MODULATE4X", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFFFC080},
        {"SELECTARG2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF808080},
        {"ADD", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFFFE0C0},
        {"SUBTRACT", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF000000},
        {"TFACTOR", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0xFF123456},
        {"COMPLEMENT", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0xFF7F9FBF},
    };
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF123456);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        draw_quad(0, 0, 8, 8, 0xFF808080);
        EXPECT_TRUE(near_colour(pixel(4, 4), c.expected));
    }
    // The golden: MODULATE2X brightening a gradient texture by a grey and a coloured diffuse.
    t->Release();
    t = make_texture(16, 16, [](UINT x, UINT y) { return 0xFF000000u | (x * 16) << 16 | (y * 16) << 8 | 0x40; });
    device->SetTexture(0, t);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    draw_quad(0, 0, 32, 64, 0xFF808080);
    draw_quad(32, 0, 64, 64, 0xFFFF8040);
    UINT w, h;
    const auto pixels = back_buffer_pixels(w, h);
    EXPECT_TRUE(golden::matches("d3d9_modulate2x", pixels, int(w), int(h)));
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(DeviceDraw, FogWithoutModesTakesItsFactorFromSpecularAlpha)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    // Fog factor 1 (no fog) on the left, 0 (all fog) on the right.
    const vertex_tl_specular v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0xFF000000},
                                     {63.5f, -0.5f, 0, 1, 0xFFFF0000, 0x00000000},
                                     {63.5f, 63.5f, 0, 1, 0xFFFF0000, 0x00000000},
                                     {-0.5f, 63.5f, 0, 1, 0xFFFF0000, 0xFF000000}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof v[0]), S_OK);
    EXPECT_TRUE(near_colour(pixel(0, 32), 0xFFFF0000, 6));
    EXPECT_TRUE(near_colour(pixel(63, 32), 0xFF0000FF, 6));
    const std::uint32_t mid = pixel(32, 32);
    EXPECT_NEAR(int((mid >> 16) & 255), 127, 8);
    EXPECT_NEAR(int(mid & 255), 127, 8);
    UINT w, h;
    const auto pixels = back_buffer_pixels(w, h);
    EXPECT_TRUE(golden::matches("d3d9_fog_specular_alpha", pixels, int(w), int(h)));
}

TEST_F(DeviceDraw, StencilMasksLaterDraws)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Write 1 into the stencil inside a diamond, without touching colour.
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    const vertex_tl diamond[4] = {{32, 4, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {60, 32, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {32, 60, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {4, 32, 0, 1, 0xFFFFFFFF, 0, 0}};
    device->SetFVF(fvf_tl);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, diamond, sizeof(vertex_tl));
    // Draw a full yellow square where the stencil is 1.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    draw_quad(0, 0, 64, 64, 0xFFFFFF00);
    EXPECT_TRUE(near_colour(pixel(32, 32), 0xFFFFFF00, 0));
    EXPECT_TRUE(near_colour(pixel(2, 2), 0xFF000000, 0));
    EXPECT_TRUE(near_colour(pixel(61, 61), 0xFF000000, 0));
    UINT w, h;
    const auto pixels = back_buffer_pixels(w, h);
    EXPECT_TRUE(golden::matches("d3d9_stencil_mask", pixels, int(w), int(h)));
}

TEST_F(DeviceDraw, TransformedTrianglesLandWhereD3DXProjectPutsThem)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const auto [view, projection] = look_at_origin_from_front(device);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    struct vertex {
        float x, y, z;
        D3DCOLOR c;
    };
    // Clockwise on screen (front-facing under the default CCW culling): top-left, right, bottom.
    const vertex tri[3] = {{-2, 2, 0, 0xFFFF0000}, {2, 0, 0, 0xFFFF0000}, {-2, -2, 0, 0xFFFF0000}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(vertex)), S_OK);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    D3DXVECTOR3 screen;
    const D3DXVECTOR3 inside(-1, 0, 0);
    D3DXVec3Project(&screen, &inside, &vp, &projection, &view, nullptr);
    EXPECT_TRUE(near_colour(pixel(int(screen.x), int(screen.y)), 0xFFFF0000, 0));
    const D3DXVECTOR3 top_left(-2, 2, 0);
    D3DXVec3Project(&screen, &top_left, &vp, &projection, &view, nullptr);
    EXPECT_LT(screen.x, 32.0f);
    EXPECT_LT(screen.y, 32.0f) << "world +y is up on screen";
    EXPECT_TRUE(near_colour(pixel(int(screen.x) + 2, int(screen.y) + 3), 0xFFFF0000, 0));
    // Reversed winding is culled.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const vertex back[3] = {tri[0], tri[2], tri[1]};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back, sizeof(vertex));
    D3DXVec3Project(&screen, &inside, &vp, &projection, &view, nullptr);
    EXPECT_TRUE(near_colour(pixel(int(screen.x), int(screen.y)), 0xFF000000, 0)) << "back faces are culled";
}

TEST_F(DeviceDraw, DirectionalLightsIncludingNegativeOnesShadeByTheNormal)
{
    look_at_origin_from_front(device);
    using vertex = lit_vertex;
    const vertex quad[4] = {{-5, 5, 0, 0, 0, -1}, {5, 5, 0, 0, 0, -1}, {5, -5, 0, 0, 0, -1}, {-5, -5, 0, 0, 0, -1}};
    D3DMATERIAL9 material;
    material.Diffuse = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(vertex));
    EXPECT_TRUE(near_colour(pixel(32, 32), 0xFF808080));
    // A second, negative light takes a quarter away.
    light.Diffuse = {-0.25f, -0.25f, -0.25f, 1};
    device->SetLight(1, &light);
    device->LightEnable(1, TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(vertex));
    EXPECT_TRUE(near_colour(pixel(32, 32), 0xFF404040));
    // Lit from behind: only the ambient term.
    device->LightEnable(1, FALSE);
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, -1};
    device->SetLight(0, &light);
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(vertex));
    EXPECT_TRUE(near_colour(pixel(32, 32), 0xFF202020));
}

// Darkness is a light with negative colours: lights and ambient are summed as they are and only
// the total is clamped, and a light switched off for one draw (a unit drawn out of the dark) is
// off for exactly that draw, with the specialised programs as with the general one.
TEST_F(DeviceDraw, NegativeLightsSumBeforeTheClampAndSwitchingThemReachesTheNextDraw)
{
    look_at_origin_from_front(device);
    using vertex = lit_vertex;
    const auto quad = [](float x0, float x1) {
        return std::array<vertex, 4>{vertex{x0, 3, 0, 0, 0, -1}, vertex{x1, 3, 0, 0, 0, -1},
                                     vertex{x1, -3, 0, 0, 0, -1}, vertex{x0, -3, 0, 0, 0, -1}};
    };
    const auto left = quad(-4.0f, -0.5f), right = quad(0.5f, 4.0f);
    D3DMATERIAL9 material;
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    D3DLIGHT9 field;
    field.Type = D3DLIGHT_DIRECTIONAL;
    field.Diffuse = {1, 1, 1, 1};
    field.Direction = {0, 0, 1};
    device->SetLight(0, &field);
    device->LightEnable(0, TRUE);
    D3DLIGHT9 dark = field;
    dark.Diffuse = dark.Ambient = {-0.5f, -0.5f, -0.5f, 0};
    device->SetLight(3, &dark);
    for (const bool general : {true, false}) {
        SCOPED_TRACE(general ? "general program" : "specialised programs");
        device->use_general_fixed_function(general);
        device->LightEnable(3, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, left.data(), sizeof(vertex));
        // The unit pass: the darkness off and the floor's ambient for one draw only.
        device->LightEnable(3, FALSE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, right.data(), sizeof(vertex));
        device->LightEnable(3, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
        // 0.25 ambient + 1 - 0.5 diffuse - 0.5 ambient: 0.25, not 1 as a clamp per light would give.
        EXPECT_TRUE(near_colour(pixel(12, 32), 0xFF404040)) << "the dark field";
        EXPECT_TRUE(near_colour(pixel(52, 32), 0xFFFFFFFF)) << "the unit: 0.5 ambient + 1 clamped to white";
        // Darker than black stays black.
        dark.Diffuse = dark.Ambient = {-2.0f, -2.0f, -2.0f, 0};
        device->SetLight(3, &dark);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, left.data(), sizeof(vertex));
        EXPECT_TRUE(near_colour(pixel(12, 32), 0xFF000000));
        dark.Diffuse = dark.Ambient = {-0.5f, -0.5f, -0.5f, 0};
        device->SetLight(3, &dark);
    }
    device->use_general_fixed_function(false);
}

TEST_F(DeviceDraw, UnlockingAPartOfATextureSendsThatPartWithTheRestKept)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 6, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), S_OK);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = 0xFF0000FFu;
    t->UnlockRect(0);
    const RECT part{2, 3, 5, 5};
    ASSERT_EQ(t->LockRect(0, &lr, &part, 0), S_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                0xFF000000u | std::uint32_t(0x10 * (y * 3 + x + 1)) << 8;
    t->UnlockRect(0);
    std::vector<std::uint8_t> sent;
    ASSERT_TRUE(t->read_level(0, sent));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t texel;
            std::memcpy(&texel, sent.data() + (y * 8 + x) * 4, 4);
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            const std::uint32_t expected =
                inside ? 0xFF000000u | std::uint32_t(0x10 * ((y - 3) * 3 + (x - 2) + 1)) << 8 : 0xFF0000FFu;
            EXPECT_EQ(texel, expected) << "the texel at " << x << ", " << y;
        }
    t->Release();
}

TEST_F(DeviceDraw, RenderTargetTexturesStretchRectColorFillAndBuffers)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        S_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(target->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL) << "render targets are not lockable";
    IDirect3DSurface9 *surface = nullptr, *back = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device->GetRenderTarget(0, &back);
    ASSERT_EQ(device->SetRenderTarget(0, surface), S_OK);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 16u) << "setting a target resets the viewport";
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    const RECT corner{0, 0, 4, 4};
    EXPECT_EQ(device->ColorFill(surface, &corner, 0xFF00FFFF), S_OK);
    device->SetRenderTarget(0, back);

    // Draw the target through a vertex and an index buffer.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(
        device->CreateVertexBuffer(4 * sizeof(vertex_tl), D3DUSAGE_WRITEONLY, fvf_tl, D3DPOOL_MANAGED, &vb, nullptr),
        S_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
    void* p = nullptr;
    vb->Lock(0, 0, &p, D3DLOCK_NOSYSLOCK);
    const vertex_tl v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                            {31.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                            {31.5f, 31.5f, 0, 1, 0xFFFFFFFF, 1, 1},
                            {-0.5f, 31.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(fvf_tl);
    device->SetStreamSource(0, vb, 0, sizeof(vertex_tl));
    device->SetIndices(ib);
    device->SetTexture(0, target);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
    EXPECT_TRUE(near_colour(pixel(2, 2), 0xFF00FFFF, 0)) << "the filled corner, top-left";
    EXPECT_TRUE(near_colour(pixel(20, 20), 0xFFFF00FF, 0));

    // StretchRect the target 1:1 into the lower-right of the back buffer.
    const RECT dest{48, 48, 64, 64};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->StretchRect(surface, nullptr, back, &dest, D3DTEXF_POINT), S_OK);
    EXPECT_TRUE(near_colour(pixel(49, 49), 0xFF00FFFF, 0));
    EXPECT_TRUE(near_colour(pixel(60, 60), 0xFFFF00FF, 0));

    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vb->Release();
    ib->Release();
    surface->Release();
    back->Release();
    target->Release();
}

// A lock that discards sends only what it covers; a later plain lock of another part sends the
// whole buffer again, so that the part drawn since the discard and the untouched rest both hold.
TEST_F(DeviceDraw, VertexBufferLocksThatDiscardOrKeepTheRestDrawWhatWasWritten)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(
        device->CreateVertexBuffer(18 * sizeof(vertex_tl), D3DUSAGE_WRITEONLY, fvf_tl, D3DPOOL_MANAGED, &vb, nullptr),
        S_OK);
    // Quad q (0..2) covers columns 16q..16q+15 as a list of two triangles.
    auto write = [&](UINT first_quad, UINT quads, const D3DCOLOR* colours, DWORD flags) {
        void* p = nullptr;
        ASSERT_EQ(vb->Lock(first_quad * 6 * sizeof(vertex_tl), quads * 6 * sizeof(vertex_tl), &p, flags), S_OK);
        auto* v = static_cast<vertex_tl*>(p);
        for (UINT q = 0; q < quads; ++q) {
            const float l = float(16 * (first_quad + q)) - 0.5f, r = l + 16, t = -0.5f, b = 15.5f;
            const D3DCOLOR c = colours[q];
            const vertex_tl quad[6] = {{l, t, 0, 1, c, 0, 0}, {r, t, 0, 1, c, 0, 0}, {r, b, 0, 1, c, 0, 0},
                                       {l, t, 0, 1, c, 0, 0}, {r, b, 0, 1, c, 0, 0}, {l, b, 0, 1, c, 0, 0}};
            std::memcpy(v + 6 * q, quad, sizeof quad);
        }
        vb->Unlock();
    };
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(fvf_tl);
    device->SetStreamSource(0, vb, 0, sizeof(vertex_tl));
    struct step_t {
        const char* what;
        UINT first_quad, quads;
        D3DCOLOR colours[3];
        DWORD flags;
        UINT drawn_quads;
        D3DCOLOR expected[3];
    };
    const D3DCOLOR red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF, black = 0xFF000000;
    const step_t steps[] = {
        {"the whole buffer", 0, 3, {red, green, blue}, 0, 3, {red, green, blue}},
        {"a discarded first quad", 0, 1, {white}, D3DLOCK_DISCARD, 1, {white, black, black}},
        {"a plain lock of the middle quad after the discard", 1, 1, {green}, 0, 3, {white, green, blue}},
        {"the first two discarded again", 0, 2, {blue, red}, D3DLOCK_DISCARD, 2, {blue, red, black}},
    };
    for (const step_t& s : steps) {
        SCOPED_TRACE(s.what);
        write(s.first_quad, s.quads, s.colours, s.flags);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, black, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * s.drawn_quads), S_OK);
        for (UINT q = 0; q < 3; ++q)
            EXPECT_TRUE(near_colour(pixel(16 * q + 8, 8), s.expected[q], 0)) << "quad " << q;
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

TEST_F(DeviceDraw, ReadingAnAreaGivesThePixelsOfTheWholePictureThere)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    draw_quad(10, 20, 30, 25, 0xFF20C040);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK) << "a headless frame ends";
    UINT w, h;
    const std::vector<std::uint32_t> whole = back_buffer_pixels(w, h);
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    std::vector<std::uint32_t> area;
    const RECT r{8, 18, 32, 27};
    ASSERT_TRUE(device->read_pixels(bb, &r, area, w, h));
    ASSERT_EQ(w, 24u);
    ASSERT_EQ(h, 9u);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            ASSERT_EQ(area[y * w + x], whole[(r.top + y) * 64 + r.left + x]) << x << "," << y;
    EXPECT_EQ(area[(21 - 18) * w + (12 - 8)], 0xFF20C040u);
    const RECT outside{60, 60, 65, 62}, empty{5, 5, 5, 9};
    EXPECT_FALSE(device->read_pixels(bb, &outside, area, w, h));
    EXPECT_FALSE(device->read_pixels(bb, &empty, area, w, h));
    bb->Release();

    // A plain surface reads the same way.
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain, nullptr), S_OK);
    const RECT cell{1, 2, 2, 3};
    device->ColorFill(plain, &cell, 0x80112233);
    const RECT two{1, 2, 3, 3};
    ASSERT_TRUE(device->read_pixels(plain, &two, area, w, h));
    ASSERT_EQ(area.size(), 2u);
    EXPECT_EQ(area[0], 0x80112233u);
    EXPECT_EQ(area[1], 0u);
    plain->Release();
}

TEST_F(DeviceDraw, ResourcesOutlivingTheDeviceStayHarmless)
{
    IDirect3DTexture9* t = make_texture(2, 2, [](UINT, UINT) { return 0xFFFFFFFFu; });
    device->Release();
    device = nullptr;
    EXPECT_FALSE(t->valid());
    t->Release();
}

} // namespace

TEST_F(DeviceDraw, DroppedBackBufferDrawsKeepTextureTargetsDrawnAndCountReadsOfTheStaleFrame)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              S_OK);
    IDirect3DSurface9 *surface = nullptr, *back = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device->GetRenderTarget(0, &back);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);

    device->drop_back_buffer_draws(true);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), S_OK);
    draw_quad(0, 0, 16, 16, 0xFF00FF00);
    device->SetRenderTarget(0, surface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderTarget(0, back);
    EXPECT_EQ(device->stale_back_buffer_reads(), 0u) << "nothing has read the back buffer yet";
    std::vector<std::uint32_t> argb;
    UINT w = 0, h = 0;
    ASSERT_TRUE(device->read_pixels(surface, argb, w, h));
    EXPECT_TRUE(near_colour(argb[0], 0xFF0000FF, 0)) << "drawing into a texture goes on";
    EXPECT_EQ(device->stale_back_buffer_reads(), 0u) << "a texture is no stale frame";
    EXPECT_TRUE(near_colour(pixel(2, 2), 0xFF102030, 0)) << "the back buffer keeps the last drawn frame";
    EXPECT_EQ(device->StretchRect(back, nullptr, surface, nullptr, D3DTEXF_POINT), S_OK);
    EXPECT_EQ(device->stale_back_buffer_reads(), 2u) << "the read and the copy both took the undrawn frame";
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(device->back_buffer_draws_dropped());

    // Drawing again: the picture is stale until the back buffer is cleared whole.
    device->drop_back_buffer_draws(false);
    D3DVIEWPORT9 part{0, 0, 16, 16, 0, 1};
    device->SetViewport(&part);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FFFF, 1.0f, 0);
    EXPECT_TRUE(near_colour(pixel(2, 2), 0xFF00FFFF, 0));
    EXPECT_EQ(device->stale_back_buffer_reads(), 3u) << "a part was cleared, the rest is stale";
    D3DVIEWPORT9 whole{0, 0, 64, 64, 0, 1};
    device->SetViewport(&whole);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0);
    EXPECT_TRUE(near_colour(pixel(2, 2), 0xFFFFFF00, 0));
    EXPECT_EQ(device->stale_back_buffer_reads(), 3u) << "the whole back buffer was cleared";

    surface->Release();
    back->Release();
    target->Release();
}
