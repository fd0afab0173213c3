// Image boxes and image gauges: where a picture lands, its texture coordinates, cropping by a
// gauge, fading without touching geometry, and snapping.
#include "graphics/texture/texture.h"
#include "menu/widget/image_box.h"
#include "widget_fixture.h"

#include <limits>

namespace {

using namespace halvex::widget;
using widget_test::image;
// NaN leaves an image record's value open.
const float open_nan = std::numeric_limits<float>::quiet_NaN();

class ImageBoxes : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        open_device(64, 64);
        widget_test::write_picture(dir_ + "/bmp/widget/sheet.png", 256, 256, 0xFF808080);
        write_images({
            image(1, "widget\\portrait", 0, 0, 32, 32, open_nan, open_nan),          // 32 x 32, centred
            image(2, "widget\\sheet", 32, 0, 64, 32, 0, 0),                          // a cell of a 256 x 256 sheet
            image(3, "widget\\missing", 0, 0, 16, 16, 0, 0),                         // no such file
            image(4, "widget\\gauge", 0, 0, open_nan, open_nan, open_nan, open_nan), // everything open: 128 x 16
        });
    }
    static void expect_rect(const rect_t& r, float l, float t, float rr, float b)
    {
        EXPECT_FLOAT_EQ(r.left, l);
        EXPECT_FLOAT_EQ(r.top, t);
        EXPECT_FLOAT_EQ(r.right, rr);
        EXPECT_FLOAT_EQ(r.bottom, b);
    }
};

TEST_F(ImageBoxes, ACentredPictureCoversItsSizeAroundThePositionTimesTheScale)
{
    image_box_t box(1, {100, 100});
    halvex::draw::state_t state;
    box.prepare(state);
    expect_rect(box.rect(), 84, 84, 116, 116);
    box.set_scale(2.0f);
    box.prepare(state);
    expect_rect(box.rect(), 68, 68, 132, 132);

    image_box_t open(4, {0, 0});
    open.prepare(state);
    expect_rect(open.rect(), -64, -8, 64, 8);
}

TEST_F(ImageBoxes, TextureCoordinatesAreTheSourceOverTheSurface)
{
    image_box_t box(2);
    const halvex::graphic::screen_vertex_t* v = box.vertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.125f);
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.125f);
    EXPECT_FLOAT_EQ(v[3].u, 0.125f);
}

TEST_F(ImageBoxes, UnknownIdsAndMissingFilesGiveEmptyBoxes)
{
    halvex::draw::state_t state;
    image_box_t unknown(99, {10, 10});
    unknown.prepare(state);
    expect_rect(unknown.rect(), 10, 10, 10, 10);
    EXPECT_FALSE(unknown.texture());
    image_box_t missing(3, {10, 10});
    missing.prepare(state);
    expect_rect(missing.rect(), 10, 10, 26, 26);
    EXPECT_FLOAT_EQ(missing.vertices()[2].u, 0.0f) << "no texture, no coordinates";
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    missing.set_color(0xFF00FF00);
    missing.draw(state);
    EXPECT_EQ(pixels()[16 * 64 + 16] & 0xFFFFFF, 0x00FF00u) << "drawn untextured in its colour";
}

TEST_F(ImageBoxes, AGaugeCropsThePictureWithItsTextureCoordinates)
{
    halvex::draw::state_t state;
    const struct {
        double value;
        float right, u_right; // of the quad's right edge
        bool visible;
    } cases[] = {{25, 8, 0.15625f, true}, {0, 0, 0.125f, false}, {150, 32, 0.25f, true}, {100, 32, 0.25f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        image_gauge_t g(2, directional_t::right, {0, 0});
        g.set_range(0, 100).set_value(c.value);
        g.prepare(state);
        const halvex::graphic::screen_vertex_t* v = g.vertices();
        // Corners are laid into the vertices at draw time.
        g.draw(state);
        EXPECT_FLOAT_EQ(v[1].x + 0.5f, c.right);
        EXPECT_FLOAT_EQ(v[2].x + 0.5f, c.right);
        EXPECT_FLOAT_EQ(v[1].u, c.u_right);
        EXPECT_FLOAT_EQ(v[0].u, 0.125f);
        EXPECT_EQ(v[2].y > v[0].y, c.visible);
    }
}

TEST_F(ImageBoxes, FadingMovesOnlyTheColourRevision)
{
    image_box_t box(1, {20, 20});
    halvex::draw::state_t state;
    box.prepare(state);
    const auto layout = box.layout_revision(), content = box.content_revision(), colour = box.color_revision();
    box.set_alpha(0.5);
    EXPECT_EQ(box.layout_revision(), layout);
    EXPECT_EQ(box.content_revision(), content);
    EXPECT_EQ(box.color_revision(), colour + 1);
}

TEST_F(ImageBoxes, RoundBoxesSnapUnderATranslationOnly)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 0.3f, 0.7f, 0);
    halvex::draw::state_t moved;
    moved.transform = std::make_shared<const D3DXMATRIX>(m);
    moved.snap = 1;
    D3DXMatrixRotationZ(&m, 0.2f);
    halvex::draw::state_t turned;
    turned.transform = std::make_shared<const D3DXMATRIX>(m);
    turned.snap = 0;

    image_box_t box(2, {10, 10});
    box.prepare(moved);
    box.draw(moved);
    EXPECT_FLOAT_EQ(box.vertices()[0].x, 9.5f);
    EXPECT_FLOAT_EQ(box.vertices()[0].y, 10.5f);
    box.set_round(false);
    box.draw(moved);
    EXPECT_FLOAT_EQ(box.vertices()[0].x, 9.8f) << "not round: the fraction stays";
    box.set_round(true);
    box.draw(turned);
    EXPECT_NE(box.vertices()[2].x, std::nearbyint(box.vertices()[2].x + 0.5f) - 0.5f) << "rotated: not snapped";
}

} // namespace
