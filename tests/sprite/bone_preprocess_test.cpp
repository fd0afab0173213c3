// Render preprocess objects on a headless device: the captured states come back, the stencil
// references and their clears, the clip rectangle and the camera serial.
#include "bone_fixture.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "sprite/bone/render_preprocess.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using articulated::CRenderPreprocess;
using articulated::detail::CRenderPreprocess3D;

class BonePreprocessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, 320, 240);
        ASSERT_TRUE(app) << "a headless device";
        device = app->device;
    }
    void TearDown() override { D3DApplication::Release(); }

    std::vector<DWORD> snapshot() { return bone_test::device_state(device); }

    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(BonePreprocessTest, EveryCapturedStateIsRestored)
{
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetFVF(D3DFVF_XYZ);
    auto* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(0x1234);
    device->SetVertexDeclaration(declaration);
    const std::vector<DWORD> before = snapshot();
    {
        CRenderPreprocess3D pre(nullptr, 0);
        pre.SetClipRect(10, 10, 100, 100);
        pre.Begin();
        // What drawing changes.
        for (D3DRENDERSTATETYPE s : {D3DRS_ZFUNC, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP, D3DRS_ALPHAREF,
                                     D3DRS_TEXTUREFACTOR, D3DRS_STENCILFUNC, D3DRS_STENCILPASS, D3DRS_COLORWRITEENABLE,
                                     D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_SCISSORTESTENABLE})
            device->SetRenderState(s, 3);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
        device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetVertexDeclaration(nullptr);
        DWORD fvf = 0;
        device->GetFVF(&fvf);
        EXPECT_EQ(fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    }
    const std::vector<DWORD> after = snapshot();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << "state slot " << i << " was not restored";
    IDirect3DVertexDeclaration9* now = nullptr;
    device->GetVertexDeclaration(&now);
    EXPECT_EQ(now, declaration);
}

TEST_F(BonePreprocessTest, StencilReferencesCountUpAndClearOnWrap)
{
    ASSERT_EQ(device->present_parameters().AutoDepthStencilFormat, D3DFMT_D24S8);
    CRenderPreprocess3D pre(nullptr, 0);
    DWORD ref = 0;
    for (int begin = 1; begin <= 255; ++begin) {
        pre.Begin();
        device->GetRenderState(D3DRS_STENCILREF, &ref);
        ASSERT_EQ(ref, DWORD(begin));
    }
    pre.Begin();
    device->GetRenderState(D3DRS_STENCILREF, &ref);
    EXPECT_EQ(ref, 1u) << "the 256th begin wraps and clears";
    EXPECT_EQ(pre.stencilReference, 1);
}

TEST_F(BonePreprocessTest, ClipRectanglesWidenAndStayOnScreen)
{
    const int w = screen_width, h = screen_height;
    screen_width = 1280;
    screen_height = 720;
    CRenderPreprocess3D pre(nullptr, 0);
    pre.SetClipRect(-5, 10, 2000, 700);
    EXPECT_EQ(pre.clipRect.left, 0);
    EXPECT_EQ(pre.clipRect.top, 8);
    EXPECT_EQ(pre.clipRect.right, 1280);
    EXPECT_EQ(pre.clipRect.bottom, 702);
    EXPECT_TRUE(pre.clipValid);
    screen_width = w;
    screen_height = h;
}

TEST_F(BonePreprocessTest, TheCameraSerialMovesWithTheCamera)
{
    {
        CRenderPreprocess first(nullptr, 0);
    }
    const int serial = CRenderPreprocess::CameraSerial();
    {
        CRenderPreprocess second(nullptr, 0);
    }
    EXPECT_EQ(CRenderPreprocess::CameraSerial(), serial) << "no camera move";
    const D3DXMATRIX saved = global_view_projection;
    global_view_projection._41 += 1.0f;
    {
        CRenderPreprocess third(nullptr, 0);
    }
    {
        CRenderPreprocess fourth(nullptr, 0);
    }
    EXPECT_EQ(CRenderPreprocess::CameraSerial(), serial + 1);
    EXPECT_NE(CRenderPreprocess::CameraSerial(), 0);
    global_view_projection = saved;
}

} // namespace
