// Font text: the font size under a transform, the draw offset of the alignments, the edge
// kernels and their alphas, and what a repeated or overlong text does.
#include "graphics/font/d3dfont.h"
#include "menu/widget/font_text.h"
#include "widget_fixture.h"

#include <string>

namespace {

using namespace halvex::widget;

TEST(FontText, PixelSizeFollowsTheVerticalScale)
{
    EXPECT_EQ(detail::font_pixel_size(20, 1.5f), 30u);
    EXPECT_EQ(detail::font_pixel_size(20, 1.0f), 20u);
    EXPECT_EQ(detail::font_pixel_size(0, 3.0f), 1u);
    EXPECT_EQ(detail::font_pixel_size(20, -1.0f), 20u);
    EXPECT_EQ(detail::font_pixel_size(5, 0.5f), 2u) << "2.5 rounds to even";
}

TEST(FontText, DrawOffsetsOfTheAlignmentsRoundTiesToEven)
{
    const struct {
        std::int32_t h, v;
        float x, y;
    } cases[] = {
        {0, 0, -50, -13},  // -50.5 and -(6 + 24 x 0.625 x 0.45) = -12.75
        {-1, -1, 0, -6},   // -q
        {1, 1, -101, -18}, // -(6 + 15 x 0.8)
        {5, 5, -101, -21}, // -(6 + 15)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
        float x = 0, y = 0;
        detail::font_text_offset(c.h, c.v, 101, 24, 24, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(FontText, EdgeKernelsScaleWithTheFontSizeAndWeighTheTextAlpha)
{
    EXPECT_FLOAT_EQ(detail::edge_scale(20), 2.0f);
    EXPECT_FLOAT_EQ(detail::edge_scale(24), 1.0f);
    EXPECT_FLOAT_EQ(detail::edge_scale(32), 1.35f);
    EXPECT_FLOAT_EQ(detail::edge_scale(0), 2.0f) << "sizes below 1 count as 1";

    EXPECT_EQ(detail::edge_alpha(font_text_t::drop_shadow, 24, 128), 20);
    EXPECT_EQ(detail::edge_alpha(font_text_t::drop_shadow, 24, 255), 114); // 255 / sqrt 5
    EXPECT_EQ(detail::edge_alpha(4, 24, 255), 0) << "no such mode";
    EXPECT_EQ(detail::edge_alpha(font_text_t::no_edge, 24, 255), 0);

    const struct {
        std::int32_t mode;
        int size;
        std::size_t offsets;
    } kernels[] = {{1, 24, 5}, {2, 24, 8}, {2, 25, 8}, {3, 24, 16}, {3, 32, 43}, {0, 24, 0}, {4, 24, 0}};
    for (const auto& k : kernels) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " size " << k.size);
        EXPECT_EQ(detail::edge_offsets(k.mode, k.size).size(), k.offsets * 2);
    }
    // The drop shadow's first offset (-0.75, -0.75) doubles at size 20 and stays at 24; asking
    // for sizes in turn keeps answering each from its own key.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(detail::edge_offsets(1, 20)[0], -1.5f);
        EXPECT_FLOAT_EQ(detail::edge_offsets(1, 24)[0], -0.75f);
        EXPECT_FLOAT_EQ(detail::edge_offsets(1, 32)[0], -0.75f * 1.35f);
    }
}

TEST(FontText, TheSameTextAgainMovesNothingAndLongFormatsEndOnAWholeCharacter)
{
    font_text_t t(20, {0, 0}, 0xFFFFFFFF);
    t.set_text("abc");
    const auto revision = t.content_revision();
    t.set_text(std::string("abc"));
    EXPECT_EQ(t.content_revision(), revision);
    t.set_text("");
    t.set_text(halvex::basic_string_t<char>());
    EXPECT_EQ(t.content_revision(), revision + 1) << "an empty pointer is the empty string";

    // 4094 ASCII bytes and then a two-byte character: it does not fit whole in 4095 bytes.
    const std::string head(4094, 'a');
    t.set_format("%s\x82\xa0tail", head.c_str());
    EXPECT_EQ(t.text().size(), 4094u);
    t.set_format("%s%s", head.c_str(), "xyz");
    EXPECT_EQ(t.text().size(), 4095u);
    t.set_format("%d apples", 12);
    EXPECT_EQ(t.text().str(), "12 apples");
}

class FontTexts : public widget_test::WidgetTest {};

TEST_F(FontTexts, TheFontIsChosenForTheScaleItIsDrawnUnderAndShared)
{
    open_device(64, 64);
    font_text_t a(20, {0, 0}, 0xFFFFFFFF), b(20, {0, 0}, 0xFFFFFFFF);
    a.set_text("x");
    b.set_text("y");
    halvex::draw::state_t plain;
    a.prepare(plain);
    b.prepare(plain);
    ASSERT_TRUE(a.font()) << "a font from the system's faces";
    EXPECT_EQ(a.pixel_size(), 20u);
    EXPECT_EQ(a.font(), b.font()) << "shared through the cache";

    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 1.0f, 1.5f, 1.0f);
    halvex::draw::state_t scaled;
    scaled.transform = std::make_shared<const D3DXMATRIX>(m);
    scaled.snap = 0;
    font_text_t c(20, {0, 0}, 0xFFFFFFFF);
    c.prepare(scaled);
    EXPECT_EQ(c.pixel_size(), 30u);
    EXPECT_NE(c.font(), a.font());
}

} // namespace
