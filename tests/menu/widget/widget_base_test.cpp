// The property mixins' rules: an equal value moves no counter, a change moves exactly its own
// counter once, and prepare recomputes geometry only when a counter it watches moved.
#include "menu/widget/draw.h"
#include "menu/widget/image_box.h"
#include "menu/widget/shapes.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace halvex::widget;

struct revisions_t {
    std::uint32_t layout, content, color;
    bool operator==(const revisions_t&) const = default;
};
revisions_t revisions(const base_t& w)
{
    return {w.layout_revision(), w.content_revision(), w.color_revision()};
}

// A gauge whose first corner can be marked, to see whether prepare wrote it again.
struct probe_gauge_t : solid_gauge_t {
    using solid_gauge_t::solid_gauge_t;
    void mark() { corners_[0].x = -999; }
    bool recomputed() const { return corners_[0].x != -999; }
};

TEST(WidgetProperties, EqualValuesMoveNoCounterAndChangesMoveTheirOwnOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    solid_gauge_t g({0, 0, 100, 10}, directional_t::right, 0xFF00FF00);
    image_box_t box(-1);
    const struct {
        const char* what;
        base_t* widget;
        std::function<void()> set;
        revisions_t moved; // what each counter moves by
    } cases[] = {
        {"same colour", &g, [&] { g.set_color(0xFF00FF00); }, {0, 0, 0}},
        {"same alpha", &g, [&] { g.set_alpha(1.0); }, {0, 0, 0}},
        {"same rectangle", &g, [&] { g.set_rect(0, 0, 100, 10); }, {0, 0, 0}},
        {"same value", &g, [&] { g.set_value(0); }, {0, 0, 0}},
        {"same range", &g, [&] { g.set_range(0, 1); }, {0, 0, 0}},
        {"same direction", &g, [&] { g.set_direction(directional_t::right); }, {0, 0, 0}},
        {"colour", &g, [&] { g.set_color(0x80FF0000); }, {0, 0, 1}},
        {"alpha", &g, [&] { g.set_alpha(0.5); }, {0, 0, 1}},
        {"rectangle bottom only", &g, [&] { g.set_rect(0, 0, 100, 12); }, {1, 0, 0}},
        {"value as an integer", &g, [&] { g.set_value(1); }, {0, 1, 0}},
        {"both ends of the range", &g, [&] { g.set_range(-1, 2); }, {0, 1, 0}},
        {"open rectangle twice", &g, [&] { g.set_rect(nan, 0, 100, 12).set_rect(nan, 0, 100, 12); }, {1, 0, 0}},
        {"position y only", &box, [&] { box.set_position(0, 5); }, {1, 0, 0}},
        {"same position", &box, [&] { box.set_position(0, 5); }, {0, 0, 0}},
        {"uniform scale", &box, [&] { box.set_scale(2.0f); }, {1, 0, 0}},
        {"same scale as two factors", &box, [&] { box.set_scale(2.0f, 2.0f); }, {0, 0, 0}},
        {"round", &box, [&] { box.set_round(false); }, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const revisions_t before = revisions(*c.widget);
        c.set();
        const revisions_t after = revisions(*c.widget);
        EXPECT_EQ(after.layout - before.layout, c.moved.layout);
        EXPECT_EQ(after.content - before.content, c.moved.content);
        EXPECT_EQ(after.color - before.color, c.moved.color);
    }
}

TEST(WidgetProperties, PrepareRecomputesOnlyWhenAWatchedCounterMoved)
{
    probe_gauge_t g({0, 0, 100, 10}, directional_t::right, 0xFF00FF00);
    halvex::draw::state_t state;
    g.prepare(state);
    EXPECT_TRUE(g.recomputed()) << "the first prepare always computes";
    const struct {
        const char* what;
        std::function<void()> set;
        bool recomputes;
    } steps[] = {
        {"nothing changed", [] {}, false},
        {"an equal value", [&] { g.set_value(0.0); }, false},
        {"an equal rectangle", [&] { g.set_rect(0, 0, 100, 10); }, false},
        {"a colour", [&] { g.set_color(0xFFFF0000); }, false},
        {"an alpha", [&] { g.set_alpha(0.25); }, false},
        {"a value", [&] { g.set_value(0.5); }, true},
        {"a range", [&] { g.set_range(0, 2); }, true},
        {"a rectangle", [&] { g.set_rect(1, 0, 100, 10); }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        g.mark();
        s.set();
        g.prepare(state);
        EXPECT_EQ(g.recomputed(), s.recomputes);
    }
}

TEST(WidgetVertices, EffectiveColourScalesOnlyTheAlphaByte)
{
    using halvex::widget::detail::effective_color;
    const struct {
        std::uint32_t color;
        double alpha, state_alpha;
        std::uint32_t expected;
    } cases[] = {
        {0xFF123456, 1.0, 1.0, 0xFF123456}, // exactly 1: unchanged
        {0x80123456, 0.5, 1.0, 0x40123456},
        {0x80123456, 1.0, 0.5, 0x40123456},
        {0x80123456, 3.0, 1.0, 0xFF123456}, // clamped
        {0x80123456, 0.0, 1.0, 0x00123456},
        {0x80123456, 1.0, 0.0, 0x00123456},
        {0x80123456, -2.0, 1.0, 0x00123456},
        {0x81123456, 0.5, 1.0, 0x40123456}, // truncated toward zero
        {0x80123456, std::numeric_limits<double>::quiet_NaN(), 1.0, 0x00123456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " x " << c.alpha << " x " << c.state_alpha);
        EXPECT_EQ(effective_color(c.color, c.alpha, c.state_alpha), c.expected);
    }
    EXPECT_TRUE(halvex::widget::detail::invisible(0x00FFFFFF));
    EXPECT_FALSE(halvex::widget::detail::invisible(0x01000000));
}

TEST(WidgetVertices, VerticesSnapTiesToEvenOnlyUnderATranslationAndAlwaysTakeHalfAPixel)
{
    using halvex::widget::detail::place_vertices;
    using halvex::widget::detail::vertex_t;
    const D3DXVECTOR3 points[2] = {{10.5f, 11.5f, 0}, {20.25f, 3.75f, 0}};
    vertex_t out[2];
    halvex::draw::state_t plain;
    place_vertices(points, 2, plain, true, out, sizeof(vertex_t));
    EXPECT_FLOAT_EQ(out[0].x, 9.5f) << "10.5 rounds to 10";
    EXPECT_FLOAT_EQ(out[0].y, 11.5f) << "11.5 rounds to 12";
    EXPECT_FLOAT_EQ(out[1].x, 19.5f);
    EXPECT_FLOAT_EQ(out[1].y, 3.5f);
    EXPECT_FLOAT_EQ(out[0].rhw, 1.0f);

    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, 0.1f);
    halvex::draw::state_t rotated;
    rotated.transform = std::make_shared<const D3DXMATRIX>(rotation);
    rotated.snap = 0;
    place_vertices(points, 2, rotated, rotated.snap, out, sizeof(vertex_t));
    D3DXVECTOR3 expected;
    D3DXVec3TransformCoord(&expected, &points[1], &rotation);
    EXPECT_FLOAT_EQ(out[1].x, expected.x - 0.5f) << "fractional, still half a pixel off";
    EXPECT_FLOAT_EQ(out[1].y, expected.y - 0.5f);
}

} // namespace
