#include "../field/headless_device.h"
#include "../field/log_capture.h"
#include "base/path.h"
#include "graphics/model/effect.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(Effect, LoadsAndSharesByPathAndCannotBeginWithoutADevice)
{
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    D3DEffect* glare = nullptr;
    ASSERT_EQ(D3D_CreateEffect("shader\\glare.fx", &glare), S_OK);
    ASSERT_EQ(glare->techniques.size(), 1u);
    EXPECT_EQ(glare->FindTechnique("Glare"), 0);
    EXPECT_NE(glare->techniques[0].fragment.find("u_threshold"), std::string::npos);
    D3DEffect* again = nullptr;
    ASSERT_EQ(D3D_CreateEffect("SHADER\\GLARE.FX", &again), S_OK);
    EXPECT_EQ(again, glare) << "shared by path";
    EXPECT_EQ(glare->ref, 2);
    EXPECT_EQ(D3D_FindEffect("shader\\glare.fx"), glare);
    EXPECT_FALSE(ps20_available()) << "no scene device";
    EXPECT_EQ(glare->Begin(), D3DERR_NOTAVAILABLE) << "callers take their fixed-function paths";
    EXPECT_EQ(current_effect, nullptr);
    again->Release();
    glare->Release();
    EXPECT_EQ(D3D_FindEffect("shader\\glare.fx"), nullptr);
    D3DEffect* none = nullptr;
    EXPECT_LT(D3D_CreateEffect("shader\\none.fx", &none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(Effect, MalformedFilesAreRejected)
{
    const char* cases[] = {"", "@vertex\nvoid main(){}\n", "@technique\n", "@technique T\n@vertex\nx\n",
                           "@technique T\n@geometry\n"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        D3DEffect e;
        EXPECT_FALSE(e.Parse(text, std::strlen(text), "bad.fx"));
        EXPECT_TRUE(e.techniques.empty());
    }
}

namespace {

using EffectDraw = HeadlessDevice<16, 16>;

// Position through the device's matrix, colour from a vector parameter, or a texture
// parameter when "Textured" runs.
const std::string kVertex = R"(@vertex
#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 4) in vec4 a_tex0;
uniform mat4 u_world_view_proj;
out vec2 v_uv;
void main() { v_uv = a_tex0.xy; gl_Position = u_world_view_proj * vec4(a_position.xyz, 1.0); }
)";
const std::string kFlatEffect = "A flat-coloured effect for tests.\n@technique Flat\n" + kVertex + R"(@fragment
#version 330 core
uniform vec4 Colour;
uniform float Scale;
in vec2 v_uv;
out vec4 o_colour;
void main() { o_colour = vec4(Colour.rgb * Scale, 1.0); }
@technique Textured
)" + kVertex + R"(@fragment
#version 330 core
uniform sampler2D Picture;
in vec2 v_uv;
out vec4 o_colour;
void main() { o_colour = texture(Picture, v_uv); }
)";

struct quad_vertex_t {
    float x, y, z, u, v;
};

// A quad covering the viewport with identity matrices.
void draw_quad(IDirect3DDevice9* device)
{
    const quad_vertex_t quad[4] = {{-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {1, 1, 0.5f, 1, 0}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad_vertex_t)), S_OK);
}

} // namespace

TEST_F(EffectDraw, ParametersReachTheStagesAndEndPassRestoresFixedFunction)
{
    D3DEffect* effect = new D3DEffect;
    ASSERT_TRUE(effect->Parse(kFlatEffect.data(), kFlatEffect.size(), "flat.fx"));
    ASSERT_TRUE(ps20_available());
    D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
        device->SetTransform(t, &identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);

    const D3DXVECTOR4 colour(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(effect->SetVector("Colour", &colour), S_OK) << "parameters may come before Begin";
    EXPECT_EQ(effect->SetFloat("Scale", 1.0f), S_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes), S_OK);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(current_effect, effect);
    EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL) << "one pass per technique";
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    draw_quad(device);
    EXPECT_EQ(back_buffer()[8 * 16 + 8], 0xFFFF8000u) << "the colour parameter, full scale";
    EXPECT_EQ(effect->SetFloat("Scale", 0.0f), S_OK) << "a change inside a pass";
    EXPECT_EQ(effect->CommitChanges(), S_OK);
    draw_quad(device);
    EXPECT_EQ(back_buffer()[8 * 16 + 8], 0xFF000000u) << "the changed scale reaches the next draw";
    EXPECT_EQ(effect->EndPass(), S_OK);
    EXPECT_EQ(device->GetProgram(), nullptr);

    // A texture parameter in the second technique.
    IDirect3DTexture9* picture = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr), S_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(picture->LockRect(0, &locked, nullptr, 0), S_OK);
    *static_cast<uint32_t*>(locked.pBits) = 0xFF2040C0;
    picture->UnlockRect(0);
    EXPECT_EQ(effect->SetTechnique("Textured"), S_OK);
    EXPECT_EQ(effect->SetTechnique("Missing"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTexture("Picture", picture), S_OK);
    picture->Release();
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    draw_quad(device);
    EXPECT_EQ(back_buffer()[8 * 16 + 8], 0xFF2040C0u) << "the effect keeps the texture alive";
    effect->End();
    EXPECT_EQ(current_effect, nullptr);
    EXPECT_EQ(device->GetProgram(), nullptr) << "End closes an open pass";

    // Fixed function again: the texture factor colours the quad.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    draw_quad(device);
    EXPECT_EQ(back_buffer()[8 * 16 + 8], 0xFF00FF00u);
    ASSERT_EQ(device->EndScene(), S_OK);
    effect->Release();
}

TEST_F(EffectDraw, ShadersOffOrBrokenStagesRefuseToBegin)
{
    D3DEffect* effect = new D3DEffect;
    ASSERT_TRUE(effect->Parse(kFlatEffect.data(), kFlatEffect.size(), "flat.fx"));
    shader_enable = false;
    EXPECT_FALSE(ps20_available());
    EXPECT_EQ(effect->Begin(), D3DERR_NOTAVAILABLE) << "the setting turns shaders off";
    shader_enable = true;
    effect->Release();

    const char broken[] = "@technique Bad\n@vertex\n#version 330 core\nvoid main() { nonsense }\n@fragment\n"
                          "#version 330 core\nvoid main() {}\n";
    D3DEffect* bad = new D3DEffect;
    ASSERT_TRUE(bad->Parse(broken, sizeof broken - 1, "bad.fx"));
    bad->name = "bad.fx";
    LogCapture log;
    EXPECT_EQ(bad->Begin(), E_FAIL);
    EXPECT_EQ(current_effect, nullptr);
    EXPECT_NE(log.text().find("D3DEffect: error: file(bad.fx): technique(Bad): "), std::string::npos) << log.text();
    EXPECT_EQ(bad->BeginPass(0), D3DERR_INVALIDCALL);
    bad->Release();
}

TEST_F(EffectDraw, TransitionShowsTheLayerWhereTheRuleReachesItsAlpha)
{
    D3DEffect* effect = nullptr;
    ASSERT_EQ(D3D_CreateEffect("shader\\transition.fx", &effect), S_OK);
    ASSERT_EQ(effect->SetTechnique("universal"), S_OK);
    // The picture is plain white; the rule rises from left (alpha 0) to right (alpha 255).
    IDirect3DTexture9 *picture = nullptr, *rule = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr), S_OK);
    ASSERT_EQ(device->CreateTexture(16, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &rule, nullptr), S_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(picture->LockRect(0, &locked, nullptr, 0), S_OK);
    *static_cast<uint32_t*>(locked.pBits) = 0xFFFFFFFF;
    picture->UnlockRect(0);
    ASSERT_EQ(rule->LockRect(0, &locked, nullptr, 0), S_OK);
    for (uint32_t x = 0; x < 16; ++x)
        static_cast<uint32_t*>(locked.pBits)[x] = (x * 17) << 24;
    rule->UnlockRect(0);
    device->SetTexture(0, picture);
    device->SetTexture(1, rule);
    device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    struct vertex_t {
        float x, y, z, rhw;
        DWORD colour;
        float u0, v0, u1, v1;
    };
    const DWORD half = 0x80FFFFFF; // layer alpha 128: half-way through
    const vertex_t quad[4] = {{-0.5f, -0.5f, 0, 1, half, 0, 0, 0, 0},
                              {15.5f, -0.5f, 0, 1, half, 1, 0, 1, 0},
                              {-0.5f, 15.5f, 0, 1, half, 0, 1, 0, 1},
                              {15.5f, 15.5f, 0, 1, half, 1, 1, 1, 1}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(effect->Begin(), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    EXPECT_EQ(effect->SetFloat("Smooth", 0.25f), S_OK);
    EXPECT_EQ(effect->CommitChanges(), S_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(vertex_t)), S_OK);
    effect->EndPass();
    effect->End();
    ASSERT_EQ(device->EndScene(), S_OK);
    const std::vector<uint32_t> pixels = back_buffer();
    auto red = [&](int x) { return pixels[8 * 16 + x] >> 16 & 0xFF; };
    EXPECT_EQ(red(0), 0u) << "the rule's low end has not been reached";
    EXPECT_EQ(red(15), 255u) << "the rule's high end shows the layer";
    EXPECT_GT(red(8), 0u) << "the edge is soft";
    EXPECT_LT(red(8), 255u) << "the edge is soft";
    for (int x = 1; x < 16; ++x)
        EXPECT_GE(red(x), red(x - 1)) << "the layer shows in the rule's order, at " << x;
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    picture->Release();
    rule->Release();
    effect->Release();
}

TEST_F(EffectDraw, AnEffectOutlivingItsDeviceRebuildsOnTheNextOne)
{
    D3DEffect* effect = new D3DEffect;
    ASSERT_TRUE(effect->Parse(kFlatEffect.data(), kFlatEffect.size(), "flat.fx"));
    ASSERT_EQ(effect->Begin(), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    // The device goes in the middle of a pass while the effect keeps its built stages.
    D3DApplication::Release();
    EXPECT_EQ(effect->EndPass(), S_OK) << "nothing left to tell";
    effect->End();
    // A new device takes its place.
    D3DApplication* app = D3DApplication::Create(nullptr, 16, 16);
    ASSERT_NE(app, nullptr);
    device = app->device;
    D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
        device->SetTransform(t, &identity);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    const D3DXVECTOR4 colour(0.0f, 0.0f, 1.0f, 1.0f);
    effect->SetVector("Colour", &colour);
    effect->SetFloat("Scale", 1.0f);
    ASSERT_EQ(effect->Begin(), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    draw_quad(device);
    ASSERT_EQ(device->EndScene(), S_OK);
    effect->End();
    EXPECT_EQ(back_buffer()[8 * 16 + 8], 0xFF0000FFu) << "the stages were built again for the new device";
    effect->Release();
}
