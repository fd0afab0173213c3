// The render-state, draw and clip scopes leave the device as they found it, except for the
// states whose read failed; the clip scope falls back from the scissor to a viewport.
#include "device_fixture.h"
#include "menu/layer/scopes.h"

namespace {

using test_call_t = IDirect3DDevice9::test_call_t;

class Scopes : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        open(320, 200);
    }
    void TearDown() override
    {
        if (device) device->clear_call_failures();
        DeviceTest::TearDown();
    }
    DWORD render(D3DRENDERSTATETYPE state)
    {
        DWORD v = 0;
        device->GetRenderState(state, &v);
        return v;
    }
};

TEST_F(Scopes, RenderStateScopesRestoreInReverseOrder)
{
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    {
        menu2::zfunc_scope_t outer(D3DCMP_NEVER);
        EXPECT_EQ(render(D3DRS_ZFUNC), DWORD(D3DCMP_NEVER));
        menu2::zfunc_scope_t inner(D3DCMP_GREATER);
        EXPECT_EQ(render(D3DRS_ZFUNC), DWORD(D3DCMP_GREATER));
    }
    EXPECT_EQ(render(D3DRS_ZFUNC), DWORD(D3DCMP_LESS)) << "the outer scope's saved value wins";
}

TEST_F(Scopes, AStateWhoseReadFailedIsSetButNotRestored)
{
    device->SetRenderState(D3DRS_STENCILREF, 7);
    device->SetRenderState(D3DRS_ALPHAREF, 9);
    device->fail_call(test_call_t::get_render_state, D3DRS_STENCILREF);
    {
        menu2::stencilref_scope_t ref(3);
        menu2::alpharef_scope_t alpha(4);
        EXPECT_EQ(render(D3DRS_ALPHAREF), 4u);
    }
    device->clear_call_failures();
    EXPECT_EQ(render(D3DRS_STENCILREF), 3u) << "left at the new value";
    EXPECT_EQ(render(D3DRS_ALPHAREF), 9u);
}

TEST_F(Scopes, TheDrawScopeLeavesTheDeviceAsItFoundIt)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr)));
    device->SetStreamSource(0, vb, 4, 16);
    texture_downscale = 2;
    const auto before = menu_test::device_state(device);
    {
        menu2::draw_scope_t scope(false);
        EXPECT_EQ(render(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
        EXPECT_EQ(render(D3DRS_STENCILENABLE), 0u);
        EXPECT_EQ(texture_downscale, 1);
        IDirect3DVertexBuffer9* now = nullptr;
        UINT offset = 0, stride = 0;
        device->GetStreamSource(0, &now, &offset, &stride);
        EXPECT_EQ(now, nullptr);
        device->SetFVF(0x144);
    }
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
    EXPECT_EQ(texture_downscale, 2);
    IDirect3DVertexBuffer9* after = nullptr;
    UINT offset = 0, stride = 0;
    device->GetStreamSource(0, &after, &offset, &stride);
    EXPECT_EQ(after, vb);
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(stride, 16u);
    if (after) after->Release();
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
    texture_downscale = 1;
}

TEST_F(Scopes, TheDrawScopeSkipsWhatItCouldNotRead)
{
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetFVF(0x44);
    device->fail_call(test_call_t::get_render_state, D3DRS_LIGHTING);
    device->fail_call(test_call_t::get_fvf);
    {
        menu2::draw_scope_t scope(true);
        device->SetFVF(0x144);
        DWORD filter = 0;
        device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
        EXPECT_EQ(filter, DWORD(D3DTEXF_LINEAR));
    }
    device->clear_call_failures();
    EXPECT_EQ(render(D3DRS_LIGHTING), 0u);
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x144u);
}

TEST_F(Scopes, TheClipScopeUsesTheScissorAndPutsItBack)
{
    const RECT old{1, 2, 3, 4};
    device->SetScissorRect(&old);
    const auto before = menu_test::device_state(device);
    RECT area{10, 20, 110, 70}, header{0, 0, 50, 10};
    {
        menu2::clip_scope_t clip(&area);
        EXPECT_TRUE(clip.scissor_applied());
        RECT now{};
        device->GetScissorRect(&now);
        EXPECT_EQ(now.left, 10);
        EXPECT_EQ(now.bottom, 70);
        EXPECT_EQ(render(D3DRS_SCISSORTESTENABLE), 1u);
        clip.SetRect(&header);
        device->GetScissorRect(&now);
        EXPECT_EQ(now.right, 50);
    }
    EXPECT_EQ(menu_test::state_differences(menu_test::device_state(device), before), std::vector<std::size_t>{});
}

TEST_F(Scopes, WithoutAScissorTheClipScopeSetsAViewport)
{
    app->caps.RasterCaps &= ~DWORD(D3DPRASTERCAPS_SCISSORTEST);
    D3DVIEWPORT9 saved;
    device->GetViewport(&saved);
    RECT area{10, 20, 110, 70};
    {
        menu2::clip_scope_t clip(&area);
        EXPECT_TRUE(clip.viewport_applied());
        D3DVIEWPORT9 v;
        device->GetViewport(&v);
        EXPECT_EQ(v.X, 10u);
        EXPECT_EQ(v.Y, 20u);
        EXPECT_EQ(v.Width, 100u);
        EXPECT_EQ(v.Height, 50u);
        EXPECT_EQ(v.MaxZ, 1000.0f);
    }
    D3DVIEWPORT9 after;
    device->GetViewport(&after);
    EXPECT_EQ(after.Width, saved.Width);
    EXPECT_EQ(after.MaxZ, saved.MaxZ);
    app->caps.RasterCaps |= D3DPRASTERCAPS_SCISSORTEST;
}

TEST_F(Scopes, AFailedScissorSwitchFallsBackToTheViewport)
{
    device->fail_call(test_call_t::set_render_state, D3DRS_SCISSORTESTENABLE);
    RECT area{5, 5, 45, 25};
    {
        menu2::clip_scope_t clip(&area);
        EXPECT_FALSE(clip.scissor_applied());
        EXPECT_TRUE(clip.viewport_applied());
    }
    device->clear_call_failures();
    D3DVIEWPORT9 after;
    device->GetViewport(&after);
    EXPECT_EQ(after.Width, 320u);

    // Nothing can be read: nothing is clipped and nothing is put back.
    device->fail_call(test_call_t::get_viewport);
    device->fail_call(test_call_t::get_render_state, D3DRS_SCISSORTESTENABLE);
    {
        menu2::clip_scope_t clip(&area);
        EXPECT_FALSE(clip.scissor_applied());
        EXPECT_FALSE(clip.viewport_applied());
    }
}

} // namespace
