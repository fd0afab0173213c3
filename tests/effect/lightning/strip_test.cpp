// Drawing the bolts: which points reach the screen, how the strip is widened and textured
// along them, where it breaks behind the camera, and the states it leaves on the device.
#include "lightning_fixture.h"

#include <cmath>
#include <string>

namespace {

class BoltStrips : public lightning_test {
protected:
    // Updates the table once (the bolt's first update) and runs the pass of layer 5.
    static void draw_layer()
    {
        UpdateEffects(0);
        DrawEffectLayer(5, 0xFFFFFFFFu);
    }
};

TEST_F(BoltStrips, APointBehindTheCameraBreaksTheBoltIntoTwoStrips)
{
    auto* bolt = straight_bolt(D3DXVECTOR3(-10, 0, 10), D3DXVECTOR3(10, 0, 10), 4);
    draw_layer();
    ASSERT_EQ(recorded_strips().size(), 1u) << "a bolt in front of the camera is one strip";
    EXPECT_EQ(recorded_strips()[0].triangles, 8u) << "5 points, 2 x 5 - 2 triangles";
    EXPECT_EQ(recorded_strips()[0].fvf, screen_vertex_fvf);

    recorded_strips().clear();
    bolt->points[2] = D3DXVECTOR3(0, 0, -5);
    DrawEffectLayer(5, 0xFFFFFFFFu);
    ASSERT_EQ(recorded_strips().size(), 2u) << "points 0..1 and 3..4";
    EXPECT_EQ(recorded_strips()[0].triangles, 2u);
    EXPECT_EQ(recorded_strips()[1].triangles, 2u);
    EXPECT_NEAR(recorded_strips()[1].vertices[0].x, 72, 1e-3) << "the second strip starts at point 3 (x 5)";

    recorded_strips().clear();
    bolt->points[1] = bolt->points[3] = D3DXVECTOR3(0, 0, -5);
    DrawEffectLayer(5, 0xFFFFFFFFu);
    EXPECT_TRUE(recorded_strips().empty()) << "single points between the gaps make no strip";
}

TEST_F(BoltStrips, TheStripIsAsWideAsTheBoltAtItsDepthAndTexturedAlongIt)
{
    // Depth 10: a world unit covers 4.8 pixels; the points lie on screen row 48.
    auto* bolt = straight_bolt(D3DXVECTOR3(-10, 0, 10), D3DXVECTOR3(10, 0, 10), 4, 0.5f);
    bolt->color = 0xFF112233;
    draw_layer();
    ASSERT_EQ(recorded_strips().size(), 1u);
    const auto& v = recorded_strips()[0].vertices;
    ASSERT_EQ(v.size(), 10u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const ScreenVertex &left = v[2 * i], &right = v[2 * i + 1];
        EXPECT_NEAR(left.x, 24.0f * i, 1e-3);
        EXPECT_NEAR(left.y, 48 + 2.4f, 1e-3) << "half width 0.5 at depth 10";
        EXPECT_NEAR(right.y, 48 - 2.4f, 1e-3);
        EXPECT_NEAR(left.rhw, 0.1f, 1e-6);
        EXPECT_EQ(left.diffuse, 0xFF112233u);
        EXPECT_EQ(left.u, 0.0f);
        EXPECT_EQ(right.u, 0.25f);
        EXPECT_FLOAT_EQ(left.v, bolt->vStart + 0.25f * float(i)) << "V steps by vNext - vStart per point";
        EXPECT_EQ(right.v, left.v);
    }
}

TEST_F(BoltStrips, TaperedEndsNarrowToThePointInTheirOwnColour)
{
    auto* bolt = straight_bolt(D3DXVECTOR3(-10, 0, 10), D3DXVECTOR3(10, 0, 10), 4);
    bolt->taperEnds = 1;
    bolt->firstVisible = 1;
    draw_layer();
    ASSERT_EQ(recorded_strips().size(), 1u);
    const auto& v = recorded_strips()[0].vertices;
    ASSERT_EQ(v.size(), 8u) << "points 1..4";
    for (const int end : {0, 3}) {
        SCOPED_TRACE(end == 0 ? "first" : "last");
        EXPECT_EQ(v[2 * end].x, v[2 * end + 1].x);
        EXPECT_EQ(v[2 * end].y, v[2 * end + 1].y);
        EXPECT_NEAR(v[2 * end].y, 48, 1e-3);
        EXPECT_EQ(v[2 * end].diffuse, bolt->endColor);
        EXPECT_EQ(v[2 * end].u, 0.125f);
    }
    EXPECT_EQ(v[2].diffuse, bolt->color);
    EXPECT_NEAR(v[2].y - v[3].y, 9.6f, 1e-3);
}

TEST_F(BoltStrips, OnlyTheVisiblePointsAreDrawnAndTheRangeIsKeptInTheBolt)
{
    struct row {
        const char* name;
        int first, last;
        int kept_first, kept_last;
        UINT triangles; // 0: nothing drawn
    };
    const row rows[] = {
        {"past the end", 0, 99, 0, 4, 8},           {"inner points", 1, 3, 1, 3, 4},
        {"a start below 0", -2, 2, 0, 2, 4},        {"one point", 2, 2, 2, 2, 0},
        {"the first past the last", 3, 1, 1, 1, 0}, {"both past the end", 5, 9, 5, 5, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        recorded_strips().clear();
        auto* bolt = straight_bolt(D3DXVECTOR3(-10, 0, 10), D3DXVECTOR3(10, 0, 10), 4);
        bolt->firstVisible = r.first;
        bolt->lastVisible = r.last;
        draw_layer();
        EXPECT_EQ(bolt->firstVisible, r.kept_first);
        EXPECT_EQ(bolt->lastVisible, r.kept_last);
        if (r.triangles == 0) {
            EXPECT_TRUE(recorded_strips().empty());
        } else {
            ASSERT_EQ(recorded_strips().size(), 1u);
            EXPECT_EQ(recorded_strips()[0].triangles, r.triangles);
        }
    }
}

TEST_F(BoltStrips, ABoltNotBuiltForItsSegmentCountDrawsNothing)
{
    const D3DXVECTOR3 a(-10, 0, 10), b(0, 0, 10), c(10, 0, 10);
    auto* bolt = new CEffectThunder(&a, &b, &c, 1, 0, 0);
    EXPECT_FALSE(bolt->Draw()) << "segments 0, never built";
    bolt->segments = 4;
    bolt->Rebuild();
    bolt->lastVisible = 4;
    bolt->segments = 6;
    EXPECT_FALSE(bolt->Draw()) << "built for 4 segments, asked for 6";
    EXPECT_TRUE(recorded_strips().empty());
}

TEST_F(BoltStrips, TheDepthTestFollowsTheBoltAndIsPutBack)
{
    for (const std::uint8_t z : {0, 1}) {
        SCOPED_TRACE("zEnable " + std::to_string(z));
        reset_burst_state();
        recorded_strips().clear();
        device->SetRenderState(D3DRS_ZENABLE, 7);
        auto* bolt = straight_bolt(D3DXVECTOR3(-10, 0, 10), D3DXVECTOR3(10, 0, 10), 4);
        bolt->zEnable = z;
        draw_layer();
        ASSERT_EQ(recorded_strips().size(), 1u);
        EXPECT_EQ(recorded_strips()[0].z_enable, DWORD(z));
        DWORD after = 0;
        device->GetRenderState(D3DRS_ZENABLE, &after);
        EXPECT_EQ(after, 7u);
    }
}

TEST_F(BoltStrips, ABoltLightsTheScreenAlongItsPath)
{
    set_strip_drawer(nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    auto* bolt = straight_bolt(D3DXVECTOR3(-10, 0, 10), D3DXVECTOR3(10, 0, 10), 4);
    bolt->color = 0xFFFFFFFF;
    bolt->zEnable = 0;
    UpdateEffects(0);
    bolt->Draw();
    std::vector<std::uint32_t> argb;
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    UINT w = 0, h = 0;
    ASSERT_TRUE(device->read_pixels(bb, argb, w, h));
    bb->Release();
    EXPECT_EQ(argb[48 * w + 48] & 0xFFFFFF, 0xFFFFFFu) << "on the bolt";
    EXPECT_EQ(argb[20 * w + 48] & 0xFFFFFF, 0u) << "well above it";
}

} // namespace
