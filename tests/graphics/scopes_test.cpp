#include "graphics/state/scopes.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "graphics_fixture.h"

namespace {

using Scopes = graphics_test;

DWORD stage_state(IDirect3DDevice9* d, DWORD stage, DWORD type)
{
    DWORD v = 0;
    d->GetTextureStageState(stage, type, &v);
    return v;
}

TEST_F(Scopes, SetOnEntryAndPutBackOnExit)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    {
        invert_colour_stages_t invert;
        EXPECT_EQ(stage_state(device, 0, D3DTSS_COLOROP), D3DTOP_SUBTRACT);
        EXPECT_EQ(stage_state(device, 0, D3DTSS_COLORARG1), D3DTA_CONSTANT);
        EXPECT_EQ(stage_state(device, 0, D3DTSS_CONSTANT), 0xFFFFFFFFu);
        EXPECT_EQ(stage_state(device, 1, D3DTSS_COLOROP), D3DTOP_MODULATE);
        EXPECT_EQ(stage_state(device, 2, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    }
    EXPECT_EQ(stage_state(device, 0, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(stage_state(device, 1, D3DTSS_COLOROP), D3DTOP_ADD);

    extended_blend_t additive;
    additive.source = D3DBLEND_ONE;
    additive.destination = D3DBLEND_ONE;
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    {
        blend_restorer_t blend(additive);
        EXPECT_EQ(read_blend(device).destination, DWORD(D3DBLEND_ONE));
        render_state_restorer_t z(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        fvf_restorer_t fvf(0x44);
        sampler_filter_guard_t filter(D3DTEXF_LINEAR);
        DWORD v = 0;
        device->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
        EXPECT_EQ(v, D3DTEXF_LINEAR);
    }
    EXPECT_EQ(read_blend(device).source, DWORD(D3DBLEND_SRCALPHA));
    DWORD v = 0;
    device->GetRenderState(D3DRS_ZFUNC, &v);
    EXPECT_EQ(v, D3DCMP_LESSEQUAL);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
    EXPECT_EQ(v, D3DTEXF_POINT);

    D3DTexture* t = nullptr;
    ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
    device->SetTexture(0, t->texture);
    {
        texture_clear_guard_t clear;
        IDirect3DTexture9* now = reinterpret_cast<IDirect3DTexture9*>(1);
        device->GetTexture(0, &now);
        EXPECT_EQ(now, nullptr);
    }
    IDirect3DTexture9* back = nullptr;
    device->GetTexture(0, &back);
    EXPECT_EQ(back, t->texture) << "the stage-0 texture comes back";
    if (back) back->Release();
    device->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(Scopes, ASaverPutsBackMoreChangesThanItHoldsInPlace)
{
    // Alternating between two states, 60 changes: the reverse order must end on the first values.
    device->SetRenderState(D3DRS_ALPHAREF, 7);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x11223344);
    D3DMATERIAL9 first{};
    first.Power = 3.0f;
    device->SetMaterial(&first);
    RECT scissor{1, 2, 30, 40};
    device->SetScissorRect(&scissor);
    {
        state_saver_t states;
        for (DWORD i = 0; i < 60; ++i)
            states.render(i % 2 ? D3DRS_ALPHAREF : D3DRS_TEXTUREFACTOR, i);
        D3DMATERIAL9 other{};
        other.Power = 9.0f;
        states.material(other);
        states.material(other);
        states.scissor_rect(RECT{0, 0, 8, 8});
        states.scissor_rect(RECT{0, 0, 4, 4});
        DWORD v = 0;
        device->GetRenderState(D3DRS_ALPHAREF, &v);
        EXPECT_EQ(v, 59u);
    }
    DWORD ref = 0, factor = 0;
    device->GetRenderState(D3DRS_ALPHAREF, &ref);
    device->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    EXPECT_EQ(ref, 7u);
    EXPECT_EQ(factor, 0x11223344u);
    D3DMATERIAL9 material{};
    device->GetMaterial(&material);
    EXPECT_EQ(material.Power, 3.0f);
    RECT now{};
    device->GetScissorRect(&now);
    EXPECT_EQ(now.right, 30);
    EXPECT_EQ(now.bottom, 40);
}

TEST_F(Scopes, ASaverLeavesADeviceMadeAfterItAlone)
{
    D3DTexture* t = nullptr;
    ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
    device->SetTexture(0, t->texture);
    t->Release();
    {
        state_saver_t states;
        states.render(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        states.texture(0, nullptr);
        // The device goes and another comes while the saver lives: nothing is put on the new one.
        D3DApplication::Release();
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app);
        device = app->device;
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    }
    DWORD v = 0;
    device->GetRenderState(D3DRS_ZFUNC, &v);
    EXPECT_EQ(v, DWORD(D3DCMP_GREATER));
    IDirect3DTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    if (bound) bound->Release();
}

} // namespace
