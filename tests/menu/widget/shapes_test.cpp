// Corner geometry of gauges and gradation boxes, and the end points of lines under transforms.
#include "menu/widget/line.h"
#include "menu/widget/shapes.h"
#include "widget_fixture.h"

#include <limits>

namespace {

using namespace halvex::widget;

struct box_t {
    float l, t, r, b;
};

box_t bounds(const D3DXVECTOR3* c)
{
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

TEST(SolidGauge, FillsTheFractionOfItsRectangleFromTheSideOppositeItsDirection)
{
    const rect_t rect{10, 20, 110, 60};
    const struct {
        const char* what;
        directional_t direction;
        double minimum, maximum, value;
        box_t expected; // top-left and bottom-right corners
    } cases[] = {
        {"empty", directional_t::right, 0, 1, 0, {10, 20, 10, 20}},
        {"below the range", directional_t::up, 0, 1, -3, {10, 20, 10, 20}},
        {"half to the right", directional_t::right, 0, 1, 0.5, {10, 20, 60, 60}},
        {"quarter to the left", directional_t::left, 0, 100, 25, {85, 20, 110, 60}},
        {"quarter up", directional_t::up, 0, 100, 25, {10, 50, 110, 60}},
        {"quarter down", directional_t::down, 0, 100, 25, {10, 20, 110, 30}},
        {"over the range", directional_t::right, 0, 1, 2, {10, 20, 110, 60}},
        {"an empty range is full", directional_t::right, 5, 5, 0, {10, 20, 110, 60}},
        {"NaN is full", directional_t::right, 0, 1, std::numeric_limits<double>::quiet_NaN(), {10, 20, 110, 60}},
        {"an unknown direction is full", directional_t(7), 0, 1, 0.5, {10, 20, 110, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        solid_gauge_t g(rect, c.direction, 0xFFFFFFFF);
        g.set_range(c.minimum, c.maximum).set_value(c.value);
        halvex::draw::state_t state;
        g.prepare(state);
        const box_t got = bounds(g.corners());
        EXPECT_FLOAT_EQ(got.l, c.expected.l);
        EXPECT_FLOAT_EQ(got.t, c.expected.t);
        EXPECT_FLOAT_EQ(got.r, c.expected.r);
        EXPECT_FLOAT_EQ(got.b, c.expected.b);
    }
}

TEST(SolidGauge, ARangeChangeAloneRefillsIt)
{
    solid_gauge_t g({0, 0, 100, 10}, directional_t::right, 0xFFFFFFFF);
    g.set_range(0, 100).set_value(25);
    halvex::draw::state_t state;
    g.prepare(state);
    EXPECT_FLOAT_EQ(g.corners()[1].x, 25);
    g.set_range(0, 50);
    g.prepare(state);
    EXPECT_FLOAT_EQ(g.corners()[1].x, 50);
}

TEST(GradationBox, TheBandLiesAlongItsSideClampedIntoTheRectangle)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const rect_t rect{0, 0, 100, 40};
    const struct {
        const char* what;
        directional_t direction;
        float band;
        float inner; // the coordinate of the band's inner boundary
    } cases[] = {
        {"up, 10", directional_t::up, 10, 10},
        {"up, clamped", directional_t::up, 100, 40},
        {"up, whole", directional_t::up, nan, 40},
        {"down, 10", directional_t::down, 10, 30},
        {"down, whole", directional_t::down, nan, 0},
        {"right, 30", directional_t::right, 30, 70},
        {"right, negative", directional_t::right, -5, 100},
        {"left, 30", directional_t::left, 30, 30},
        {"left, whole", directional_t::left, nan, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gradation_box_t g(rect, c.band, c.direction, 0xFF000000, 0xFFFFFFFF);
        halvex::draw::state_t state;
        g.prepare(state);
        const D3DXVECTOR3* p = g.corners();
        const bool vertical = c.direction == directional_t::up || c.direction == directional_t::down;
        // c0 and c3 lie on the inner boundary; c4 and c5 on the band's side.
        EXPECT_FLOAT_EQ(vertical ? p[0].y : p[0].x, c.inner);
        EXPECT_FLOAT_EQ(vertical ? p[3].y : p[3].x, c.inner);
        const float side = c.direction == directional_t::up      ? 0
                           : c.direction == directional_t::down  ? 40
                           : c.direction == directional_t::right ? 100
                                                                 : 0;
        EXPECT_FLOAT_EQ(vertical ? p[4].y : p[4].x, side);
        EXPECT_FLOAT_EQ(vertical ? p[5].y : p[5].x, side);
    }
}

// A line whose end points, as handed to the device line, can be read back.
struct probe_line_t : line_segment_t {
    using line_segment_t::line_segment_t;
    const std::vector<D3DXVECTOR2>& drawn() const { return points_; }
};

class Lines : public widget_test::WidgetTest {};

TEST_F(Lines, EndPointsFollowTheTransformAndSnapOnlyUnderATranslation)
{
    open_device(64, 64);
    D3DXMATRIX translate, rotate;
    D3DXMatrixTranslation(&translate, 10.5f, 3.4f, 0);
    D3DXMatrixRotationZ(&rotate, 0.5f);
    const struct {
        const char* what;
        const D3DXMATRIX* matrix;
        D3DXVECTOR2 from, to;
    } cases[] = {
        {"no transform", nullptr, {2.5f, 3.5f}, {40.0f, 3.5f}},
        {"translated by a fraction", &translate, {13.0f, 7.0f}, {50.0f, 7.0f}}, // 50.5 rounds to even
        {"rotated", &rotate, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        probe_line_t line({2.5f, 3.5f}, {40.0f, 3.5f}, 0xFFFFFFFF, 1.0, 2.0f);
        ASSERT_TRUE(line.line()) << "the device line";
        halvex::draw::state_t state;
        if (c.matrix) {
            state.transform = std::make_shared<const D3DXMATRIX>(*c.matrix);
            state.snap = halvex::graphic::is_pure_translation(*c.matrix) ? 1 : 0;
        }
        line.draw(state);
        ASSERT_EQ(line.drawn().size(), 2u);
        if (c.matrix == &rotate) {
            D3DXVECTOR2 end, start{40.0f, 3.5f};
            D3DXVec2TransformCoord(&end, &start, &rotate);
            EXPECT_FLOAT_EQ(line.drawn()[1].x, end.x) << "not snapped";
            EXPECT_FLOAT_EQ(line.drawn()[1].y, end.y);
            continue;
        }
        // No transform counts as snapped: 2.5 and 3.5 round to even.
        const D3DXVECTOR2 from = c.matrix ? c.from : D3DXVECTOR2{2, 4};
        const D3DXVECTOR2 to = c.matrix ? c.to : D3DXVECTOR2{40, 4};
        EXPECT_FLOAT_EQ(line.drawn()[0].x, from.x);
        EXPECT_FLOAT_EQ(line.drawn()[0].y, from.y);
        EXPECT_FLOAT_EQ(line.drawn()[1].x, to.x);
        EXPECT_FLOAT_EQ(line.drawn()[1].y, to.y);
    }
}

TEST_F(Lines, AColourChangeShowsAtTheNextDrawWithoutPrepare)
{
    open_device(16, 8);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    line_segment_t line({0, 4}, {16, 4}, 0xFFFF0000, 1.0, 3.0f);
    halvex::draw::state_t state;
    line.draw(state);
    EXPECT_EQ(pixels()[4 * 16 + 8] & 0xFFFFFF, 0xFF0000u);
    line.set_color(0xFF00FF00);
    line.draw(state);
    EXPECT_EQ(pixels()[4 * 16 + 8] & 0xFFFFFF, 0x00FF00u);
    line.set_alpha(0.0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    line.draw(state);
    EXPECT_EQ(pixels()[4 * 16 + 8] & 0xFFFFFF, 0u) << "an alpha of 0 draws nothing";
}

} // namespace
