// What the start-up readies for the first frames: the throwaway scene draws and the message
// window's pictures read ahead, over a page of the scenario on a headless device with the sample
// data.
#include "base/path.h"
#include "graphics/plane/plane.h"
#include "graphics/texture/texture.h"
#include "scenario_fixture.h"
#include "script/message/message_bank.h"
#include "script/process/script_process.h"
#include "sprite/puppet/sprite_holder.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_data.h"

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace halvex::script;

// Every device state a draw may change, read through the device's own getters.
struct device_states_t {
    IDirect3DSurface9* target = nullptr;
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    std::vector<DWORD> render, stages, samplers;
    std::vector<float> transforms;
    D3DMATERIAL9 material{};
    std::vector<std::tuple<bool, BOOL, std::vector<std::uint8_t>>> lights; // known, enabled, bytes
    std::vector<IDirect3DTexture9*> textures;
    DWORD fvf = 0;
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;

    explicit device_states_t(IDirect3DDevice9* d)
    {
        d->GetRenderTarget(0, &target);
        d->GetViewport(&viewport);
        d->GetScissorRect(&scissor);
        for (DWORD s = 0; s < D3DRS_COUNT; ++s)
            d->GetRenderState(D3DRENDERSTATETYPE(s), &render.emplace_back());
        for (DWORD i = 0; i < 8; ++i) {
            for (DWORD s = 0; s < D3DTSS_COUNT; ++s)
                d->GetTextureStageState(i, D3DTEXTURESTAGESTATETYPE(s), &stages.emplace_back());
            for (DWORD s = 0; s < D3DSAMP_COUNT; ++s)
                d->GetSamplerState(i, D3DSAMPLERSTATETYPE(s), &samplers.emplace_back());
            IDirect3DTexture9* t = nullptr;
            d->GetTexture(i, &t);
            textures.push_back(t);
            if (t) t->Release(); // compared as pointers only
        }
        D3DMATRIX m;
        for (DWORD i = 0; SUCCEEDED(d->GetTransform(D3DTRANSFORMSTATETYPE(i), &m)); ++i)
            transforms.insert(transforms.end(), &m.m[0][0], &m.m[0][0] + 16);
        d->GetMaterial(&material);
        for (DWORD i = 0; i < 8; ++i) {
            D3DLIGHT9 light{};
            BOOL on = FALSE;
            const bool known = SUCCEEDED(d->GetLight(i, &light));
            d->GetLightEnable(i, &on);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&light);
            lights.emplace_back(known, on,
                                known ? std::vector<std::uint8_t>(bytes, bytes + sizeof light)
                                      : std::vector<std::uint8_t>());
        }
        d->GetFVF(&fvf);
        d->GetStreamSource(0, &stream, &offset, &stride);
        if (stream) stream->Release();
        d->GetIndices(&indices);
        if (indices) indices->Release();
        if (target) target->Release();
    }
};

class StartUpWarmUp : public scenario_window_fixture {
protected:
    void TearDown() override
    {
        halvex::puppet::release_warm_up_pictures();
        ReleasePreloadedMessagePictures();
        scenario_window_fixture::TearDown();
    }
    void show_page()
    {
        enter("warm_page", scenario_test::cp932("_name(\"ミナ\") _text(\"ひとこと。\") _page(1, 0, false) wait()"));
        frame();
        click();
        frames(2);
    }
};

// The draws go to a target that shows nowhere: the picture stays, and so do the target, the
// viewport, the scissor rectangle and every state, also those a test set to odd values first.
TEST_F(StartUpWarmUp, TheWarmUpLeavesThePictureTheTargetAndEveryDeviceStateAsTheyWere)
{
    show_page();
    IDirect3DDevice9* d = app->device;
    const D3DVIEWPORT9 viewport{10, 20, 300, 200, 0.0f, 1.0f};
    const RECT scissor{5, 6, 70, 80};
    d->SetViewport(&viewport);
    d->SetScissorRect(&scissor);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0xFF123456);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    const D3DXMATRIX world(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);
    d->SetTransform(D3DTS_WORLD, &world);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 9;
    d->SetLight(2, &light);
    d->LightEnable(2, TRUE);
    const std::size_t cached = SpriteData::CacheSize();
    const device_states_t before(d);
    const auto shown = picture();

    WarmUpSceneDraws();

    const device_states_t after(d);
    EXPECT_EQ(picture(), shown);
    EXPECT_EQ(after.target, before.target);
    EXPECT_EQ(std::tuple(after.viewport.X, after.viewport.Y, after.viewport.Width, after.viewport.Height),
              std::tuple(viewport.X, viewport.Y, viewport.Width, viewport.Height));
    EXPECT_EQ(std::tuple(after.scissor.left, after.scissor.top, after.scissor.right, after.scissor.bottom),
              std::tuple(scissor.left, scissor.top, scissor.right, scissor.bottom));
    EXPECT_EQ(after.render, before.render) << "render states";
    EXPECT_EQ(after.stages, before.stages) << "texture stage states";
    EXPECT_EQ(after.samplers, before.samplers) << "sampler states";
    EXPECT_EQ(after.transforms, before.transforms) << "transforms";
    EXPECT_EQ(std::memcmp(&after.material, &before.material, sizeof before.material), 0) << "material";
    ASSERT_EQ(after.lights.size(), before.lights.size());
    for (std::size_t i = 0; i < before.lights.size(); ++i) {
        SCOPED_TRACE("light " + std::to_string(i));
        // A light the device had not been given may be known now, but it is off as it was.
        if (std::get<0>(before.lights[i]))
            EXPECT_EQ(after.lights[i], before.lights[i]);
        else
            EXPECT_FALSE(std::get<1>(after.lights[i]));
    }
    EXPECT_EQ(after.textures, before.textures) << "bound textures";
    EXPECT_EQ(std::tuple(after.fvf, after.stream, after.offset, after.stride, after.indices),
              std::tuple(before.fvf, before.stream, before.offset, before.stride, before.indices));
    EXPECT_EQ(SpriteData::CacheSize(), cached) << "the throwaway sprite's data is nobody's to keep";
}

// The default frame and background are read ahead; the first window shares them, and once it
// has taken its background the holds go, so that the window's reset frees them as before.
TEST_F(StartUpWarmUp, TheFirstWindowTakesThePicturesReadAheadAndTheHoldsGoWithIt)
{
    const char* background = ResourcePath(resource_path_table, 6, "MsgBack.png");
    ASSERT_TRUE(background);
    const std::string path = background;
    const std::size_t cached = SpriteData::CacheSize();
    PreloadMessagePictures();
    ASSERT_EQ(SpriteData::CacheSize(), cached + 1) << "the frame sprite read ahead";
    SpriteData* frame = SpriteData::Acquire("message", 1);
    SpriteData::Release(frame);
    D3DTexture* read_ahead = D3D_FindTexture(path.c_str());
    ASSERT_TRUE(read_ahead) << "the background read ahead";
    show_page();
    ASSERT_TRUE(message_bank(0).frame && message_bank(0).background);
    EXPECT_EQ(message_bank(0).frame->data, frame) << "the window's frame is the one read ahead";
    EXPECT_EQ(message_bank(0).background->texture, read_ahead) << "the window's background is the one read ahead";
    const std::size_t shown = SpriteData::CacheSize();
    ResetMessageBanks();
    EXPECT_EQ(SpriteData::CacheSize(), shown - 1) << "the frame is freed with the window";
    EXPECT_FALSE(D3D_FindTexture(path.c_str())) << "the background is freed with the window";
}

} // namespace
