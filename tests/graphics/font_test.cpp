#include "base/text.h"
#include "golden/golden.h"
#include "graphics/font/d3dfont.h"
#include "graphics/texture/texture.h"
#include "graphics_fixture.h"

#include <algorithm>
#include <limits>

namespace {

class Font : public graphics_test {
protected:
    Font() { width = 160, height = 48; }
    void SetUp() override
    {
        graphics_test::SetUp();
        ASSERT_EQ(D3D_CreateFont(gothic_font_description(16), 0, &font), S_OK);
    }
    void TearDown() override
    {
        release_user_icon();
        if (font) font->Release();
        graphics_test::TearDown();
    }
    D3DFont* font = nullptr;
};

TEST_F(Font, DrawsAColourSpanAndAnEdgeFromOffsets)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    const char* text = "Edge [FF4040]red[] tag";
    // An edge: the text in black at the eight neighbours, then in white on top.
    float edge[16];
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) edge[n++] = 4.0f + dx, edge[n++] = 4.0f + dy;
    font->flags = font_colour_tags;
    ASSERT_EQ(D3DFont::Draw(font, text, edge, 8, 0xFF000000), S_OK);
    ASSERT_EQ(D3DFont::Draw(font, text, 4.0f, 4.0f, 0xFFFFFFFF), S_OK);
    // Without the tag flag the brackets are text; glyph cells "{xx}" vanish without icons.
    font->flags = 0;
    ASSERT_EQ(D3DFont::Draw(font, "[00FF00]x{01}", 4.0f, 26.0f, 0xFFFFFF00), S_OK);
    UINT w, h;
    const auto picture = pixels(w, h);
    bool red = false, white = false, black = false;
    for (auto p : picture) {
        red |= p == 0xFFFF4040u;
        white |= p == 0xFFFFFFFFu;
        black |= p == 0xFF000000u;
    }
    EXPECT_TRUE(red) << "the span is drawn in its colour";
    EXPECT_TRUE(white) << "the rest in the text colour";
    EXPECT_TRUE(black) << "the edge shows around the glyphs";
    EXPECT_TRUE(golden::matches("graphics_font_span_edge", picture, int(w), int(h), 8));
}

TEST_F(Font, AClipRectangleCutsTheText)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const RECT clip{0, 0, 20, 48};
    D3DFont::draw_params_t p;
    p.text = "WWWWWWWW";
    p.x = 2, p.y = 2, p.colour = 0xFFFFFFFF, p.clip = &clip;
    ASSERT_EQ(font->Draw(p), S_OK);
    UINT w, h;
    const auto picture = pixels(w, h);
    bool inside = false, outside = false;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            if (picture[y * w + x] != 0xFF000000u) (x < 20 ? inside : outside) = true;
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside) << "nothing is drawn right of the clip rectangle";
    DWORD scissor_test = 1;
    device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor_test);
    EXPECT_EQ(scissor_test, 0u) << "the scissor state is put back";
}

TEST_F(Font, MeasuresMarkupAndLinesInWholePixels)
{
    font->flags = font_colour_tags;
    const char* plain = "abc";
    const char* tagged = "a[FF0000]b[]c";
    const SIZE a = font->Measure(plain, nullptr, font_colour_tags);
    const SIZE b = font->Measure(tagged, nullptr, font_colour_tags);
    EXPECT_GT(a.cx, 0);
    EXPECT_EQ(a.cx, b.cx) << "colour tags take no room";
    const SIZE two = font->Measure("abc\nabc", nullptr, font_colour_tags);
    EXPECT_EQ(two.cx, a.cx);
    EXPECT_EQ(two.cy, 2 * a.cy);
    const SIZE icon = font->Measure("{0a}", nullptr, 0);
    EXPECT_EQ(icon.cx, font->size) << "an icon cell is one size wide";
    const std::string japanese = to_multibyte(L"日本語");
    EXPECT_GT(font->Measure(japanese.c_str(), nullptr, 0).cx, 2 * font->size) << "CJK glyphs come from the font";
}

TEST_F(Font, DoubleByteAndHalfWidthTextMeasuresCharacterByCharacter)
{
    // "ソ" is 83 5C: its trail byte must not be read as an escape; "ｱ" is the single byte B1.
    struct repeat_case {
        const wchar_t* one;
        const wchar_t* three;
    };
    for (const repeat_case c :
         {repeat_case{L"ソ", L"ソソソ"}, repeat_case{L"ｱ", L"ｱｱｱ"}, repeat_case{L"表", L"表表表"}}) {
        const std::string one = to_multibyte(c.one), three = to_multibyte(c.three);
        SCOPED_TRACE(one);
        const LONG width = font->Measure(one.c_str(), nullptr, 0).cx;
        EXPECT_GT(width, 0);
        EXPECT_EQ(font->Measure(three.c_str(), nullptr, 0).cx, 3 * width);
    }
    // Broken bytes neither crash nor swallow what follows them.
    const LONG x = font->Measure("x", nullptr, 0).cx;
    EXPECT_GE(font->Measure("x\x83", nullptr, 0).cx, x) << "a lead byte cut off at the end";
    EXPECT_GE(font->Measure("\xFDx", nullptr, 0).cx, x) << "a byte that is no character";
}

TEST_F(Font, GlyphCodesDrawCellsOfTheUserIconStrip)
{
    const std::string strip =
        write_png("icons.png", 16, 8, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFF0000FFu; });
    auto icon = std::make_shared<D3DFont_UserIcon>();
    ASSERT_TRUE(icon->Load(strip.c_str(), 2));
    EXPECT_EQ(icon->cell_width, 8);
    EXPECT_EQ(icon->cell_height, 8);
    font->user_icon = icon;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(D3DFont::Draw(font, "{01}{00}", 0.0f, 0.0f, 0xFFFFFFFF), S_OK);
    const int middle = font->size / 2;
    const int row = middle + (font->Measure("x", nullptr, 0).cy - font->size) / 2;
    EXPECT_EQ(pixel(middle, row), 0xFF0000FFu) << "cell 1 of the strip";
    EXPECT_EQ(pixel(font->size + middle, row), 0xFFFF0000u) << "then cell 0";
    font->flags = font_no_icons;
    EXPECT_EQ(font->Measure("{01}", nullptr, font_no_icons).cx, 0) << "flag 0x200 leaves the cells out";
    font->user_icon.reset();

    D3DFont_UserIcon missing;
    EXPECT_FALSE(missing.Load((folder() + "/none.png").c_str(), 4));
    EXPECT_EQ(missing.cell_width, 1);
    EXPECT_EQ(missing.cell_height, 1);
}

TEST_F(Font, GlyphCodesWalkTheSheetRowByRowAndAnIconsPicturesComeFirst)
{
    // A 2 x 2 sheet: red, green / blue, yellow.
    const std::string sheet = write_png("sheet.png", 16, 16, [](int x, int y) {
        const std::uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
        return colours[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)];
    });
    const std::string magenta = write_png("magenta.png", 4, 4, [](int, int) { return 0xFFFF00FFu; });
    ASSERT_TRUE(load_user_icon(sheet.c_str(), 2, 2, 16));
    const int middle = font->size / 2;
    const int row = middle + (font->Measure("x", nullptr, 0).cy - font->size) / 2;
    const auto cells = [&](const char* text) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(D3DFont::Draw(font, text, 0.0f, 0.0f, 0xFFFFFFFF), S_OK);
        std::vector<std::uint32_t> seen;
        for (int i = 0; i < 3; ++i)
            seen.push_back(pixel(i * font->size + middle, row));
        return seen;
    };
    using colours = std::vector<std::uint32_t>;
    EXPECT_EQ(cells("{03}{02}{04}"), (colours{0xFFFFFF00u, 0xFF0000FFu, 0xFFFF0000u}))
        << "code 3 is the second cell of the second row; code 4 wraps round to the first";

    // An icon's pictures stand for their codes; the other codes, and an icon without a sheet,
    // leave the cells to the global sheet.
    auto icon = std::make_shared<D3DFont_UserIcon>();
    const float open = std::numeric_limits<float>::quiet_NaN();
    icon->pictures[5] = {halvex::graphic::make_file_texture(magenta), 0, 0, open, open};
    font->user_icon = icon;
    EXPECT_EQ(cells("{05}{01}{00}"), (colours{0xFFFF00FFu, 0xFF00FF00u, 0xFFFF0000u}));
    font->user_icon = std::make_shared<D3DFont_UserIcon>();
    EXPECT_EQ(cells("{05}{01}")[1], 0xFF00FF00u) << "an empty icon hides no sheet";
    font->user_icon.reset();
}

TEST_F(Font, ASingleColourPassReadsColourTagsAsMarkup)
{
    // The message window's mask pass draws in one colour: its glyphs must lie where the
    // coloured pass puts them.
    const LONG plain = font->Measure("ab", nullptr, 0).cx;
    EXPECT_EQ(font->Measure("[FF0000]a[]b", nullptr, font_single_colour).cx, plain);
    EXPECT_EQ(font->Measure("[FF0000]a[]b", nullptr, font_colour_tags).cx, plain);
    EXPECT_GT(font->Measure("[FF0000]a[]b", nullptr, 0).cx, plain) << "without either flag the tags are text";
}

TEST_F(Font, ASheetOutlivesItsLastFontUntilTheDeviceGoes)
{
    ASSERT_TRUE(font->RenderGlyph(U'A'));
    const glyph_sheet_t* sheet = font->sheet.get();
    font->Release();
    ASSERT_EQ(D3D_CreateFont(gothic_font_description(16), 0, &font), S_OK);
    EXPECT_EQ(font->sheet.get(), sheet) << "made again, the font takes its rendered sheet back";

    // Across a new device neither a kept sheet (20 pixels) nor that of a font that outlived
    // its device (16 pixels) is handed out: their textures went with the old device.
    D3DFont* larger = nullptr;
    ASSERT_EQ(D3D_CreateFont(gothic_font_description(20), 0, &larger), S_OK);
    larger->Release();
    D3DApplication::Release();
    graphics_test::SetUp();
    font->Release();
    font = nullptr;
    for (const int size : {16, 20}) {
        SCOPED_TRACE(size);
        D3DFont* made = nullptr;
        ASSERT_EQ(D3D_CreateFont(gothic_font_description(size), 0, &made), S_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(D3DFont::Draw(made, "AAA", 4.0f, 4.0f, 0xFFFFFFFF), S_OK);
        made->Release();
        UINT w, h;
        const auto picture = pixels(w, h);
        EXPECT_GT(std::count(picture.begin(), picture.end(), 0xFFFFFFFFu), 0) << "no glyph drawn on the new device";
    }
}

TEST(FontText, StripMarkupKeepsTextLineBreaksAndCp932TrailBytes)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},         {"a[FF0000]red[]b", "aredb"},   {"icon{1f}here", "iconhere"},
        {"esc\\[x\\]", "esc[x]"},   {"line\nbreak", "line\nbreak"}, {"[GGGGGG]", "[GGGGGG]"},
        {"\x95\x5c[]", "\x95\x5c"}, // a trail byte 0x5C is no backslash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(strip_text_markup(c.in), c.out);
    }
    EXPECT_EQ(strip_text_markup(nullptr), "");
}

TEST(FontText, FindInstalledFontTestsAllButTheLast)
{
    const std::string gothic = to_multibyte(L"ＭＳ ゴシック");
    EXPECT_EQ(find_installed_font({"No Such Face", gothic, "Last"}), gothic);
    EXPECT_EQ(find_installed_font({"No Such Face", "Nor This"}), "Nor This");
    EXPECT_EQ(find_installed_font({}), "");
}

} // namespace
