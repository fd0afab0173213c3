// The round-shadow batch drawn on a headless device, and the inverted-colour draw hook.
#include "core/core.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/core_render/invert_hook.h"
#include "graphics/core_render/round_shadow.h"
#include "graphics/texture/texture.h"
#include "graphics_fixture.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using halvex::core::ROUND_SHADOW::shadow_t;
using halvex::core::ROUND_SHADOW::vertex_t;

class RoundShadow : public graphics_test {
protected:
    void SetUp() override
    {
        graphics_test::SetUp();
        saved_camera = scene_camera;
        const D3DXVECTOR3 eye(0, 6, -4), at(0, 0, 0), up(0, 1, 0);
        D3D_SetPerspective(D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
        SetCameraLookAt(&eye, &at, &up);
        // A soft black disc, opaque in the middle and clear at the rim, drawn with white
        // vertex colours whose alpha sets the strength, as puppets submit their shadows.
        const std::string path = write_png("shadow.png", 16, 16, [](int x, int y) {
            const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
            const int a = d >= 1.0f ? 0 : int(255 * (1.0f - d * d));
            return std::uint32_t(a) << 24;
        });
        batch = std::make_shared<shadow_t>(halvex::graphic::make_file_texture(path));
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->BeginScene();
        clear();
    }
    void TearDown() override
    {
        device->EndScene();
        batch.reset();
        scene_camera = saved_camera;
        graphics_test::TearDown();
    }
    void clear() { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC0C0C0, 1.0f, 0); }

    // A shadow quad as a puppet submits it: the unit ground square scaled by s about (x, z),
    // 0.2 above the ground, its two triangles listed `passes` times.
    void submit(float x, float z, float s, D3DCOLOR colour, int passes)
    {
        static const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
        const auto base = std::uint16_t(batch->vertices.size());
        for (int p = 0; p < passes; ++p)
            for (int i : {0, 2, 1, 3, 1, 2})
                batch->indices.push_back(std::uint16_t(base + i));
        for (const auto& c : corners)
            batch->vertices.push_back(vertex_t{x + c[0] * s, 0.2f, z + c[1] * s, colour, c[0] + 0.5f, c[1] + 0.5f});
    }
    std::vector<std::uint32_t> picture()
    {
        UINT w, h;
        return pixels(w, h);
    }

    camera_t saved_camera;
    std::shared_ptr<shadow_t> batch;
};

TEST_F(RoundShadow, DrawsEveryQuadInOneCallAndStartsANewGeneration)
{
    const D3DCOLOR half = 0x80FFFFFF;
    submit(-1.2f, 0.0f, 1.5f, half, 1);
    submit(1.2f, 0.5f, 2.0f, half, 2); // listed twice: darker
    batch->render(1);
    EXPECT_TRUE(batch->vertices.empty() && batch->indices.empty()) << "the batch empties itself after drawing";
    EXPECT_EQ(batch->generation, 1);
    EXPECT_EQ(batch->last_pass, 1);
    EXPECT_TRUE(golden::matches("round_shadow", picture(), int(width), int(height)));
}

TEST_F(RoundShadow, SamePassTwiceDrawsOnceButStillEmpties)
{
    submit(0, 0, 2.0f, 0xFFFFFFFF, 1);
    batch->render(3);
    const auto drawn = picture();
    const std::uint32_t centre = drawn[std::size_t(height / 2) * width + width / 2];
    EXPECT_LT(centre & 0xFF, 0x40u) << "the shadow darkens the middle of the screen";

    clear();
    submit(0, 0, 2.0f, 0xFFFFFFFF, 1);
    batch->render(3);
    EXPECT_EQ(pixel(int(width / 2), int(height / 2)), 0xFFC0C0C0u) << "a second render in pass 3 draws nothing";
    EXPECT_TRUE(batch->vertices.empty());
    EXPECT_EQ(batch->generation, 2);

    submit(0, 0, 2.0f, 0xFFFFFFFF, 1);
    batch->render(4);
    EXPECT_EQ(picture(), drawn) << "the next pass draws again";
}

TEST_F(RoundShadow, BrokenIndicesOrNoTextureAreHandled)
{
    submit(0, 0, 2.0f, 0xFFFFFFFF, 1);
    batch->indices.push_back(4); // past the four vertices
    batch->indices.push_back(0);
    batch->indices.push_back(1);
    batch->render(1);
    EXPECT_EQ(pixel(int(width / 2), int(height / 2)), 0xFFC0C0C0u) << "a batch with a bad index is not drawn";
    EXPECT_EQ(batch->generation, 1);

    batch->texture = halvex::graphic::make_file_texture(folder() + "/missing.png");
    submit(0, 0, 2.0f, 0xFF102030, 1);
    batch->render(2);
    EXPECT_EQ(pixel(int(width / 2), int(height / 2)), 0xFF102030u) << "without its picture the quad is plain";
    batch->render(3);
    EXPECT_EQ(batch->generation, 3) << "an empty batch still counts its generations";
}

using InvertHook = graphics_test;

TEST_F(InvertHook, InvertsTheChosenPassesWhileTheStateLives)
{
    auto colour_op = [&] {
        DWORD v = 0;
        device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
        return v;
    };
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    auto state = std::make_shared<halvex::graphic::inverted_colour_state_t>();
    const std::weak_ptr<halvex::graphic::inverted_colour_state_t> weak = state;

    struct case_t {
        bool begin;
        int pass;
        bool inverted;
    };
    for (const case_t c : {case_t{true, 1, true},
                           {true, 3, true},
                           {false, 3, false},
                           {true, 4, false},
                           {true, 7, false},
                           {true, 8, true},
                           {true, 11, true},
                           {true, 12, false},
                           {true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << (c.begin ? "begin" : "end") << " of pass " << c.pass);
        invert_colour_draw_hook(c.begin, c.pass, weak);
        EXPECT_EQ(state->has_value(), c.inverted);
        EXPECT_EQ(colour_op(), c.inverted ? DWORD(D3DTOP_SUBTRACT) : DWORD(D3DTOP_MODULATE));
    }

    invert_colour_draw_hook(true, 2, weak);
    invert_colour_draw_hook(true, 2, weak); // a second begin replaces, never nests
    state.reset();
    EXPECT_EQ(colour_op(), DWORD(D3DTOP_MODULATE)) << "the stages come back when the state ends";
    invert_colour_draw_hook(true, 2, weak);
    EXPECT_EQ(colour_op(), DWORD(D3DTOP_MODULATE)) << "an expired state leaves the drawing alone";
}

// A puppet of the scene that notes which generation of the batch it saw when it rendered.
struct puppet_t : halvex::render::node_t {
    explicit puppet_t(float key) { set_depth_key(key); }
    void render(const halvex::render::pass_context_t&) override { on_render(); }
    std::function<void()> on_render = [] {};
};

TEST(SharedRenderObjects, TheRoundShadowBatchDrawsFirstInEveryPassOfTheCore)
{
    auto core = std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                       std::make_shared<halvex::core::has_3d_t>());
    auto& container = core->hook_3d()->render_container;

    auto batch = std::make_shared<shadow_t>(nullptr);
    std::weak_ptr<shadow_t> watch = batch;
    halvex::core::ROUND_SHADOW::keep_round_shadow(*core, batch);
    batch.reset();
    ASSERT_FALSE(watch.expired()) << "the core keeps the batch alive";

    auto puppet = std::make_shared<puppet_t>(1e30f);
    container.add(puppet);
    int generation_seen = -1;
    puppet->on_render = [&] { generation_seen = watch.lock()->generation; };

    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        watch.lock()->vertices.resize(4);
        watch.lock()->indices.assign({0, 2, 1, 3, 1, 2});
        core->draw();
        EXPECT_EQ(generation_seen, frame) << "the batch was drawn before the farthest puppet";
        EXPECT_TRUE(watch.lock()->indices.empty()) << "every frame's pass empties the batch";
    }

    core.reset();
    EXPECT_TRUE(watch.expired()) << "the batch goes with its core";
}

} // namespace
