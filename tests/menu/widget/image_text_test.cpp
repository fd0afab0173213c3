// Image text: the codes a number shows, rebuilding only on a real change, alignment, kerning
// and the nudge off the pixel edge.
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"
#include "widget_fixture.h"

namespace {

using namespace halvex::widget;
using namespace widget_test;

class ImageText : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Glyphs 10 x 10 with their top at the position; offset 0, advance and extent 10.
        std::vector<halvex::imageinf_t> images;
        std::vector<halvex::charcodeinf_t::entry_t> first, second;
        for (int code = 0; code < 12; ++code) {
            images.push_back(image(100 + code, "widget\\digits", float(code * 14), 0, float(code * 14 + 10), 10, 0, 0));
            (code < 6 ? first : second).push_back(glyph(code, 100 + code, 0, 10, 10));
        }
        write_images(images);
        write_charcodes({charcodes(1, first), charcodes(1, second), charcodes(1, {kerning(1, 1, -2)})});
    }
    static std::vector<float> xs(const image_text_t& t)
    {
        std::vector<float> out;
        for (const auto& g : t.glyphs())
            out.push_back(g.box->position().x);
        return out;
    }
    halvex::draw::state_t state;
};

TEST_F(ImageText, NumbersShowTheirDigitsWithTheOptionalSymbols)
{
    image_text_t zero(1, {0, 0});
    zero.set_number(0);
    zero.prepare(state);
    EXPECT_EQ(zero.codes(), std::vector<std::int32_t>{0});
    image_text_t t(1, {0, 0});
    t.set_number(1203);
    t.prepare(state);
    EXPECT_EQ(t.codes(), (std::vector<std::int32_t>{1, 2, 0, 3}));
    t.set_symbol_prefix().set_symbol_suffix();
    t.prepare(state);
    EXPECT_EQ(t.codes(), (std::vector<std::int32_t>{10, 1, 2, 0, 3, 11}));
    EXPECT_EQ(t.glyphs().size(), 6u);
    image_text_t large(1, {0, 0});
    large.set_number(4294967295u);
    large.prepare(state);
    EXPECT_EQ(large.codes().size(), 10u);
}

TEST_F(ImageText, TheSameNumberAgainKeepsTheGlyphsAndTheirPlaces)
{
    image_text_t t(1, {50, 20});
    t.set_number(42);
    t.prepare(state);
    const auto box = t.glyphs()[0].box;
    const auto layout = box->layout_revision();
    const auto revision = t.content_revision();
    t.set_number(42);
    t.prepare(state);
    EXPECT_EQ(t.content_revision(), revision);
    EXPECT_EQ(t.glyphs()[0].box, box) << "not rebuilt";
    EXPECT_EQ(box->layout_revision(), layout) << "not laid out again";
    t.set_color(0xFF00FF00);
    t.prepare(state);
    EXPECT_EQ(t.glyphs()[0].box, box) << "a colour change reuses the glyphs";
    EXPECT_EQ(box->color(), 0xFF00FF00u);
}

TEST_F(ImageText, AlignmentKerningAndTheNudgeOffThePixelEdge)
{
    const struct {
        const char* what;
        std::uint32_t number;
        float x, scale;
        std::int32_t horizontal;
        std::vector<float> expected;
    } cases[] = {
        // Width 30 centred: starts 15 x scale left of the nudged position.
        {"centred", 234, 100, 1, 0, {85.15f, 95.15f, 105.15f}},
        {"centred, doubled", 234, 100, 2, 0, {70.15f, 90.15f, 110.15f}},
        {"left", 234, 100, 1, -1, {100.15f, 110.15f, 120.15f}},
        {"right", 23, 100, 1, 1, {80.15f, 90.15f}},
        // 10.5 rounds to 10, below it: 10.15; 11.5 rounds to 12, above it: 11.85.
        {"ties to even, down", 2, 10.5f, 1, -1, {10.15f}},
        {"ties to even, up", 2, 11.5f, 1, -1, {11.85f}},
        // The pair (1, 1) pulls the second 1 in by 2 x scale; the first glyph never takes it.
        {"kerning", 112, 0, 1, -1, {0.15f, 8.15f, 18.15f}},
        {"kerning, doubled", 112, 0, 2, -1, {0.15f, 16.15f, 36.15f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image_text_t t(1, {c.x, 0}, 1.0, c.scale);
        t.set_align(c.horizontal, 1).set_number(c.number);
        t.prepare(state);
        const auto got = xs(t);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-4) << "glyph " << i;
    }
}

TEST_F(ImageText, VerticalAlignmentUsesTheGlyphBounds)
{
    const struct {
        std::int32_t vertical;
        float y;
    } cases[] = {{-1, 50}, {0, 45}, {1, 50}, {2, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical);
        image_text_t t(1, {0, 50});
        t.set_align(-1, c.vertical).set_number(7);
        t.prepare(state);
        ASSERT_EQ(t.glyphs().size(), 1u);
        EXPECT_FLOAT_EQ(t.glyphs()[0].box->position().y, c.y);
    }
}

TEST_F(ImageText, AnUnknownFontShowsNothing)
{
    image_text_t t(9, {0, 0});
    t.set_number(123);
    t.prepare(state);
    EXPECT_TRUE(t.glyphs().empty());
    t.draw(state);
}

} // namespace
