// The battle's render state drawn on the headless device during a world stop: the passes the
// draw hook chooses (the field's and the puppets' main draws) show inverted colours, the others
// plain, and the drawing is plain again once the holder goes.
#include "battle/system/scene_hook.h"
#include "core/core.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "interface/command/command.h"
#include "interface/hud/world_stop.h"
#include "interface/implement.h"

#include <gtest/gtest.h>

namespace halvex::Interface {
namespace {

constexpr D3DCOLOR stone = 0xFF305070, moss = 0xFFC08040;

// A textured screen rectangle drawn in one render pass, under whatever texture stages are set.
struct patch_t : render::node_t {
    patch_t(IDirect3DDevice9* device, IDirect3DTexture9* texture, int pass, RECT area)
        : device(device), texture(texture), pass(pass), area(area)
    {
    }
    void render(const render::pass_context_t& context) override
    {
        if (context.pass != pass) return;
        struct vertex_t {
            float x, y, z, rhw;
            D3DCOLOR colour;
            float u, v;
        };
        const float l = float(area.left) - 0.5f, t = float(area.top) - 0.5f, r = float(area.right) - 0.5f,
                    b = float(area.bottom) - 0.5f;
        const vertex_t v[4] = {{l, t, 0, 1, 0xFFFFFFFF, 0, 0},
                               {r, t, 0, 1, 0xFFFFFFFF, 1, 0},
                               {r, b, 0, 1, 0xFFFFFFFF, 1, 1},
                               {l, b, 0, 1, 0xFFFFFFFF, 0, 1}};
        device->SetTexture(0, texture);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(vertex_t));
    }
    IDirect3DDevice9* device;
    IDirect3DTexture9* texture;
    int pass;
    RECT area;
};

class WorldStopGolden : public ::testing::Test {
protected:
    static constexpr UINT width = 320, height = 180;

    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_NE(app, nullptr) << "a headless device";
        device = app->device;
        // Stone and moss in a four by four checker, each square a block of pixels.
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &checker, nullptr), S_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(checker->LockRect(0, &locked, nullptr, 0), S_OK);
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x)
                static_cast<std::uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] = (x + y) % 2 ? moss : stone;
        checker->UnlockRect(0);
        implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        // The field's main draw over most of the canvas, a shadow pass's patch in a corner.
        field = std::make_shared<patch_t>(device, checker, 1, RECT{0, 0, 320, 180});
        shadow = std::make_shared<patch_t>(device, checker, 5, RECT{240, 100, 320, 180});
        render_state->render_container.add(field);
        render_state->render_container.add(shadow);
    }
    void TearDown() override
    {
        implement.reset();
        if (checker) checker->Release();
        D3DApplication::Release();
    }

    std::vector<std::uint32_t> draw_frame()
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        render_state->render(render::pass_context_t{});
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[std::size_t(y) * width + std::size_t(x)];
    }
    static std::uint32_t inverted(D3DCOLOR c) { return 0xFF000000u | (~c & 0x00FFFFFFu); }

    std::shared_ptr<battle::scene_hook_t> render_state = std::make_shared<battle::scene_hook_t>();
    core::core_t core{{}, render_state};
    std::shared_ptr<implement_t> implement;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* checker = nullptr;
    std::shared_ptr<patch_t> field, shadow;
};

TEST_F(WorldStopGolden, TheFieldIsDrawnInvertedWhileTheHolderLives)
{
    std::shared_ptr<void> holder;
    implement->primary_container()->push(the_world(*implement, [&holder](std::shared_ptr<void> h) { holder = h; }));
    ASSERT_NE(holder, nullptr);

    const auto stopped = draw_frame();
    EXPECT_EQ(at(stopped, 10, 10), inverted(stone)) << "the field's top-left square";
    EXPECT_EQ(at(stopped, 100, 10), inverted(moss));
    EXPECT_EQ(at(stopped, 250, 110), stone) << "the shadow pass stays plain";
    EXPECT_TRUE(golden::matches("../interface/world_stop_inverted", stopped, int(width), int(height)));

    holder.reset();
    const auto resumed = draw_frame();
    EXPECT_EQ(at(resumed, 10, 10), stone) << "the field is plain again once the stop ends";
    EXPECT_EQ(at(resumed, 100, 10), moss);
}

} // namespace
} // namespace halvex::Interface
