#include "graphics/state/scopes.h"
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

} // namespace
