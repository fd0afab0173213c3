// Font text: the font size under a transform, the draw offset of the alignments, the edge
// kernels and their alphas, what a repeated or overlong text does, and the picture an edged
// text is drawn through: the passes' own look, made again for every change and after a reset.
#include "graphics/font/d3dfont.h"
#include "menu/widget/draw.h"
#include "menu/widget/font_text.h"
#include "widget_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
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

// The largest difference of one channel between two pictures.
int worst_difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int worst = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    return worst;
}

TEST_F(FontTexts, AnEdgedTextLooksAsItsPassesDrawnOneByOne)
{
    open_device(160, 64);
    const struct {
        std::int32_t mode;
        std::uint32_t size;
        double alpha;
        const char* text;
        int tolerance = 3; // the goldens' own
    } cases[] = {
        {font_text_t::drop_shadow, 16, 1.0, "Shadow 1"},
        {font_text_t::thin_outline, 16, 1.0, "Thin 2"},
        {font_text_t::thick_outline, 16, 1.0, "Thick 3"},
        {font_text_t::thin_outline, 32, 1.0, "Wide"},
        // 43 faint passes: drawn one by one, each rounds on its own, and the rounding adds up
        {font_text_t::thick_outline, 32, 0.6, "Faded", 10},
        {font_text_t::thick_outline, 16, 1.0, "{01} icon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        font_text_t t(c.size, {20, 12}, 0xFFFFE040, c.alpha);
        t.set_align(-1, -1).set_text(c.text).set_edge_mode(c.mode).set_edge_color(0xFF102080);
        halvex::draw::state_t state;
        clear_to_pattern();
        t.draw(state);
        t.draw(state); // the picture again, over the first
        clear_to_pattern();
        t.draw(state);
        const auto pictured = pixels();

        // The same passes straight onto the target: the edge at each offset, then the text.
        clear_to_pattern();
        D3DFont& f = *t.font();
        const float x = 20 + t.draw_offset_x(), y = 12 + t.draw_offset_y();
        const int a = int(detail::effective_color(0xFFFFE040, c.alpha, 1.0) >> 24);
        const D3DCOLOR edge = 0x102080u | D3DCOLOR(detail::edge_alpha(c.mode, f.size, a)) << 24;
        std::vector<float> at = detail::edge_offsets(c.mode, f.size);
        for (std::size_t i = 0; i < at.size(); i += 2)
            at[i] += x, at[i + 1] += y;
        const DWORD saved = f.flags;
        f.flags = 0x10C00 | font_single_colour | font_no_icons;
        D3DFont::Draw(&f, t.text().c_str(), at.data(), int(at.size() / 2), edge);
        f.flags = 0x10C00;
        D3DFont::Draw(&f, t.text().c_str(), x, y, D3DCOLOR(a) << 24 | 0xFFE040u);
        f.flags = saved;
        const auto direct = pixels();
        EXPECT_NE(direct, std::vector<std::uint32_t>(direct.size(), direct[0])) << "something was drawn";
        EXPECT_LE(worst_difference(pictured, direct), c.tolerance);
    }
}

TEST_F(FontTexts, AnEdgedTextIsDrawnAnewForEveryChangeAndAfterAReset)
{
    open_device(160, 64);
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 1.0f, 1.25f, 1.0f);
    halvex::draw::state_t plain, scaled;
    scaled.transform = std::make_shared<const D3DXMATRIX>(m);
    using change_t = std::function<void(font_text_t&, halvex::draw::state_t*&)>;
    const struct {
        const char* name;
        change_t change;
    } cases[] = {
        {"the text", [](font_text_t& t, auto*&) { t.set_text("HP 11"); }},
        {"the colour", [](font_text_t& t, auto*&) { t.set_color(0xFFFF4040); }},
        {"the alpha", [](font_text_t& t, auto*&) { t.set_alpha(0.5); }},
        {"the edge colour", [](font_text_t& t, auto*&) { t.set_edge_color(0xFF2060FF); }},
        {"the edge mode", [](font_text_t& t, auto*&) { t.set_edge_mode(font_text_t::drop_shadow); }},
        {"the font size", [&](font_text_t&, auto*& state) { state = &scaled; }},
        {"the place, by whole pixels",
         [](font_text_t& t, auto*&) {
             t.set_position({33, 21});
         }},
        {"a device reset", [this](font_text_t&, auto*&) { ASSERT_TRUE(SUCCEEDED(app->Reset())); }},
    };
    const auto make = [] {
        auto t = std::make_unique<font_text_t>(18, D3DXVECTOR2{20, 12}, 0xFFFFFFFF);
        t->set_align(-1, -1).set_text("HP 10").set_edge_mode(font_text_t::thick_outline).set_edge_color(0xFF000000);
        return t;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = make();
        halvex::draw::state_t* state = &plain;
        clear_to_pattern();
        t->prepare(*state), t->draw(*state);
        const auto before = pixels();
        c.change(*t, state);
        clear_to_pattern();
        t->prepare(*state), t->draw(*state);
        const auto after = pixels();
        // A text made with the change from the start shows what the changed one must.
        auto fresh = make();
        halvex::draw::state_t* fresh_state = &plain;
        c.change(*fresh, fresh_state);
        clear_to_pattern();
        fresh->prepare(*fresh_state), fresh->draw(*fresh_state);
        EXPECT_EQ(worst_difference(after, pixels()), 0);
        if (std::string(c.name) != "a device reset") EXPECT_NE(after, before) << "the change shows";
    }
}

TEST_F(FontTexts, EdgedTextsDrawnTogetherKeepToTheirOwnPictures)
{
    // Pictures share pages: one made again, larger, must not reach into its neighbours'.
    open_device(160, 64);
    const auto make = [](const char* text, float y) {
        auto t = std::make_unique<font_text_t>(16, D3DXVECTOR2{10, y}, 0xFFFFFFFF);
        t->set_align(-1, -1).set_text(text).set_edge_mode(font_text_t::thick_outline).set_edge_color(0xFF000000);
        return t;
    };
    halvex::draw::state_t state;
    std::vector<std::unique_ptr<font_text_t>> texts;
    for (int i = 0; i < 4; ++i)
        texts.push_back(make(i % 2 ? "MP 7" : "HP 10", 4 + 14 * float(i)));
    const auto draw_all = [&] {
        clear_to_pattern();
        for (auto& t : texts)
            t->prepare(state), t->draw(state);
        return pixels();
    };
    draw_all();
    texts[1]->set_text("MP 7 of 1,000,000");
    texts[2]->set_text("H");
    const auto together = draw_all();
    // The same texts, each made fresh after the others were drawn.
    const char* shown[] = {"HP 10", "MP 7 of 1,000,000", "H", "MP 7"};
    for (int i = 0; i < 4; ++i)
        texts[std::size_t(i)] = make(shown[i], 4 + 14 * float(i));
    EXPECT_EQ(worst_difference(together, draw_all()), 0);
}

} // namespace
