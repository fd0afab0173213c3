// The trajectory arrow: its ribbon and outline built under a fixed camera, the arrows too short
// or not finite that get no geometry, its entry in the scene's render container, and a headless
// picture of one drawn over a plain background.
#include "battle/system/scene_hook.h"
#include "core/core.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "interface/facade.h"
#include "interface/hud/arrow.h"
#include "interface/implement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface {
namespace {

constexpr UINT width = 320, height = 180;

// A camera above and in front of the origin, looking at it; the previous camera is put back.
class ArrowTest : public ::testing::Test {
protected:
    void SetUp() override { look_from({0.0f, 20.0f, -30.0f}); }
    void TearDown() override { scene_camera = saved_camera_; }

    static void look_from(const D3DXVECTOR3& eye)
    {
        SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
        D3D_SetPerspective(D3DX_PI / 4, float(width) / float(height), 1.0f, 200.0f);
        const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
        SetCameraLookAt(&eye, &at, &up);
    }
    static bool all_finite(const arrow_t& arrow)
    {
        for (const auto& v : arrow.fill_vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        return true;
    }

private:
    camera_t saved_camera_ = scene_camera;
};

TEST_F(ArrowTest, TheRibbonHasAPairPerSampleAndTheHeadStartsWhereTheEndIsSteep)
{
    struct case_t {
        const char* name;
        D3DXVECTOR3 start, end;
        float height;
        int head;
    };
    const case_t cases[] = {
        {"short and flat: the longest head", {0, 0, 0}, {0.5f, 0, 0}, 0.0f, 1},
        {"long: the last segment alone", {-40, 0, 0}, {60, 0, 0}, 5.0f, 29},
        {"a throw onto a ledge", {-10, 0, 0}, {10, 3, 5}, 4.0f, 28},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const arrow_t arrow(0xFFFF0000u, c.start, c.end, c.height);
        EXPECT_EQ(arrow.head, c.head);
        ASSERT_EQ(arrow.fill_vertices.size(), 64u) << "31 pairs and the head's base";
        EXPECT_TRUE(all_finite(arrow));
        ASSERT_EQ(arrow.indices.size(), 180u) << "30 quads: none between pair h and the head's base";
        for (const std::uint16_t i : arrow.indices)
            EXPECT_LT(i, 64u);
        const auto quad = std::size_t(arrow.head) * 6;
        if (quad < arrow.indices.size())
            EXPECT_EQ(arrow.indices[quad], 2 * (arrow.head + 1)) << "the quad after the head's base";
        // The loop runs tip, one edge, tail, the other edge, tip, and closes.
        ASSERT_EQ(arrow.outline_points.size(), 65u);
        EXPECT_EQ(arrow.outline_points.front(), arrow.outline_points.back());
        const auto& tip = arrow.fill_vertices[63];
        EXPECT_EQ(arrow.outline_points.front(), D3DXVECTOR3(tip.x, tip.y, tip.z));
        const auto& tail = arrow.fill_vertices[0];
        EXPECT_EQ(arrow.outline_points[32], D3DXVECTOR3(tail.x, tail.y, tail.z));
        // Halfway along, the ribbon is centred on the curve, the height above the line's midpoint.
        const std::size_t middle = 2 * (arrow.head < 15 ? 16 : 15);
        const auto& one = arrow.fill_vertices[middle];
        const auto& other = arrow.fill_vertices[middle + 1];
        const D3DXVECTOR3 centre((one.x + other.x) / 2, (one.y + other.y) / 2, (one.z + other.z) / 2);
        const D3DXVECTOR3 expected = (c.start + c.end) * 0.5f + D3DXVECTOR3(0, c.height, 0);
        EXPECT_NEAR(centre.x, expected.x, 1e-3f);
        EXPECT_NEAR(centre.y, expected.y, 1e-3f);
        EXPECT_NEAR(centre.z, expected.z, 1e-3f);
    }
}

TEST_F(ArrowTest, TheFillHasHalfTheAlphaAndTheOutlineHalfTheBrightness)
{
    const arrow_t arrow(0xFFFF4020u, {0, 0, 0}, {10, 0, 0}, 2.0f);
    ASSERT_FALSE(arrow.fill_vertices.empty());
    EXPECT_EQ(arrow.fill_vertices[5].colour, 0x7FFF4020u);
    EXPECT_EQ(arrow.outline_colour, 0xFF7F2010u);
    for (std::size_t i = 0; i < arrow.fill_vertices.size(); ++i) {
        EXPECT_EQ(arrow.outline_vertices[i].colour, 0xFF7F2010u);
        EXPECT_EQ(arrow.outline_vertices[i].x, arrow.fill_vertices[i].x);
    }
}

TEST_F(ArrowTest, AnArrowAlongZOrdersEachPairByX)
{
    // Seen from the side, the computed order would follow the screen, not the world.
    look_from({30.0f, 10.0f, 0.0f});
    for (const float dz : {12.0f, -12.0f}) {
        SCOPED_TRACE(dz);
        const arrow_t arrow(0xFFFF0000u, {1, 0, 0}, {1, 0, dz}, 3.0f);
        ASSERT_EQ(arrow.fill_vertices.size(), 64u);
        for (std::size_t i = 0; i < 64; i += 2) {
            const float first = arrow.fill_vertices[i].x, second = arrow.fill_vertices[i + 1].x;
            if (dz > 0)
                EXPECT_LE(first, second) << "pair " << i / 2;
            else
                EXPECT_GE(first, second) << "pair " << i / 2;
        }
    }
}

TEST_F(ArrowTest, AnArrowTooShortOrNotFiniteHasNoGeometry)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct case_t {
        const char* name;
        D3DXVECTOR3 start, end;
        float height;
    };
    const case_t cases[] = {
        {"start at the end", {2, 1, 3}, {2, 1, 3}, 4.0f},
        {"shorter than the least length", {0, 0, 0}, {arrow_t::min_length / 2, 0, 0}, 1.0f},
        {"a NaN start", {nan, 0, 0}, {5, 0, 0}, 1.0f},
        {"an infinite end", {0, 0, 0}, {0, 0, inf}, 1.0f},
        {"an infinite height", {0, 0, 0}, {5, 0, 0}, inf},
        {"a length past float", {-3e38f, 0, 0}, {3e38f, 0, 0}, 1.0f},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        arrow_t arrow(0xFFFF0000u, c.start, c.end, c.height);
        EXPECT_TRUE(arrow.fill_vertices.empty());
        EXPECT_TRUE(arrow.outline_vertices.empty());
        EXPECT_TRUE(arrow.indices.empty());
        EXPECT_TRUE(arrow.outline_points.empty());
        arrow.render(render::pass_context_t{arrow_t::pass_kind}); // draws nothing
    }
    // Just above the least length there is an arrow, with the longest head.
    const arrow_t shortest(0xFFFF0000u, {0, 0, 0}, {arrow_t::min_length * 2, 0, 0}, 0.0f);
    EXPECT_EQ(shortest.fill_vertices.size(), 64u);
    EXPECT_EQ(shortest.head, 1);
}

TEST_F(ArrowTest, MakeArrowShowsItInTheSceneWhileItIsHeld)
{
    auto scene = std::make_shared<battle::scene_hook_t>();
    core::core_t core{{}, scene};
    auto implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    const std::size_t before = scene->render_container.size();
    const std::uint32_t stamp = render::order_stamp;

    auto arrow = make_arrow(*implement, {0, 0, 0}, {10, 0, 0}, 2.0f);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->outline_colour, 0xFF7F0000u) << "opaque red at half brightness";
    EXPECT_EQ(arrow->fill_vertices.front().colour, 0x7FFF0000u);
    EXPECT_EQ(scene->render_container.size(), before + 1);
    EXPECT_NE(render::order_stamp, stamp);

    // The container holds it only weakly.
    const std::weak_ptr<arrow_t> weak = arrow;
    arrow.reset();
    EXPECT_TRUE(weak.expired());
    scene->render_container.render_all(render::pass_context_t{arrow_t::pass_kind});
    implement.reset();
}

TEST_F(ArrowTest, TheFacadesArrowIsDrawnForAsLongAsItsHandleLives)
{
    auto scene = std::make_shared<battle::scene_hook_t>();
    core::core_t core{{}, scene};
    auto implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    implement_facade_t facade;
    const std::size_t before = scene->render_container.size();
    auto handle = facade.arrow({7.5f, 5.5f}, {10.35f, 5.5f}, 7.5f, 3.75f, 1.0f);
    ASSERT_TRUE(handle);
    EXPECT_EQ(scene->render_container.size(), before) << "without an implement nothing is drawn";
    facade.implement = implement.get();
    handle = facade.arrow({7.5f, 5.5f}, {10.35f, 5.5f}, 7.5f, 3.75f, 1.0f);
    const auto* arrow = static_cast<const arrow_t*>(handle.get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->fill_vertices.empty());
    EXPECT_EQ(scene->render_container.size(), before + 1);
    const std::weak_ptr<void> weak = handle;
    handle.reset();
    EXPECT_TRUE(weak.expired()) << "the handle was the arrow's only holder";
    facade.implement = nullptr;
    implement.reset();
}

// Drawn on the headless device over a plain background.
class ArrowGolden : public ArrowTest {
protected:
    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_NE(app, nullptr) << "a headless device";
        device = app->device;
        ArrowTest::SetUp(); // the camera sets the device's view and projection
    }
    void TearDown() override
    {
        ArrowTest::TearDown();
        if (app) D3DApplication::Release();
    }

    std::vector<std::uint32_t> draw(arrow_t& arrow, int pass = arrow_t::pass_kind)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        // The frame's stages: vertex colours modulated by the texture's, if any.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        arrow.render(render::pass_context_t{pass});
        device->EndScene();
        return golden::back_buffer_pixels(device);
    }
    // Where a world point lands on the back buffer.
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, const D3DXVECTOR3& world)
    {
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &world, &global_viewport, nullptr, nullptr, &global_view_projection);
        return pixels[std::size_t(screen.y) * width + std::size_t(screen.x)];
    }

    static constexpr D3DCOLOR background = 0xFF304050;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(ArrowGolden, AnArrowShowsItsFillFaceAndAnOutlineAndLeavesTheWorldTransform)
{
    arrow_t arrow(0xFFFF0000u, {-10, 0, 0}, {10, 0, 0}, 6.0f);
    ASSERT_NE(arrow.line.line(), nullptr);
    // A world transform left by an earlier draw: the arrow's vertices are already in world space.
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 40.0f, 0.0f, 0.0f);
    device->SetTransform(D3DTS_WORLD, &moved);

    const auto pixels = draw(arrow);
    // From above the near face is the fill: half-alpha red over the background.
    const std::uint32_t apex = at(pixels, {0, 6, 0});
    EXPECT_NEAR(int((apex >> 16) & 255), (255 + 0x30) / 2, 3) << std::hex << apex;
    EXPECT_NEAR(int((apex >> 8) & 255), 0x40 / 2, 3) << std::hex << apex;
    EXPECT_TRUE(golden::matches("../interface/arrow", pixels, int(width), int(height)));

    D3DXMATRIX after;
    ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &after), S_OK);
    EXPECT_EQ(after, moved) << "the world transform is put back";
    // So are the states the draw changes (the frame's: depth test on, no culling).
    DWORD z = 0, cull = 0, fvf = 0;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    device->GetFVF(&fvf);
    EXPECT_EQ(z, DWORD(TRUE));
    EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
    EXPECT_EQ(fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));

    // Other passes draw nothing.
    const auto other = draw(arrow, 1);
    EXPECT_EQ(at(other, {0, 6, 0}), background);
}

TEST_F(ArrowGolden, SeenFromBehindTheOtherFaceShows)
{
    arrow_t arrow(0xFFFF0000u, {-10, 0, 0}, {10, 0, 0}, 6.0f);
    // The widths were fitted from the front; from behind the ribbon turns its other face.
    look_from({0.0f, 20.0f, 30.0f});
    const auto pixels = draw(arrow);
    D3DXVECTOR3 apex(0, 6, 0), screen;
    D3DXVec3Project(&screen, &apex, &global_viewport, nullptr, nullptr, &global_view_projection);
    int outline = 0, fill = 0;
    for (int y = int(screen.y) - 2; y <= int(screen.y) + 2; ++y)
        for (int x = int(screen.x) - 2; x <= int(screen.x) + 2; ++x) {
            const std::uint32_t c = pixels[std::size_t(y) * width + std::size_t(x)];
            outline += c == 0xFF7F0000u;
            fill += ((c >> 16) & 255) > 0x80u;
        }
    EXPECT_GT(outline, 0) << "the other face, opaque at half brightness";
    EXPECT_EQ(fill, 0) << "the fill's face is turned away";
}

} // namespace
} // namespace halvex::Interface
