// Item texts: the edge colour and kernel, the half-width measuring of final punctuation, and
// the alignment offsets kept in the layout cache until the item, the font or the cell changes.
#include "device_fixture.h"
#include "graphics/font/d3dfont.h"
#include "menu/layer/item_text.h"
#include "menu/layer/shared_font.h"

#include <cmath>
#include <limits>

namespace {

using namespace menu2;

TEST(ItemText, TheEdgeColourFollowsTheTextAlpha)
{
    EXPECT_EQ(EdgeColour(0xFFFFFFFF, 0xFF000000), 0x5A000000u) << "255 x 1 / sqrt(8) = 90";
    EXPECT_EQ(EdgeColour(0xFFFFFFFF, 0), 0u) << "edge colour 0: no edge";
    EXPECT_EQ(EdgeColour(0x00FFFFFF, 0xFF000000), 0u);
    const DWORD half = EdgeColour(0x80FFFFFF, 0xFF102030);
    EXPECT_EQ(half & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(half >> 24, DWORD(128 * std::pow(128 / 255.0, std::pow(8.0, 0.25)) / std::sqrt(8.0)));
}

TEST(ItemText, TheEdgeKernelScalesWithTheFontSize)
{
    float small[16], large[16];
    EdgeOffsets(100, 50, 12, small);
    EdgeOffsets(100, 50, 48, large);
    EXPECT_FLOAT_EQ(small[0], 100 - 0.46f);
    EXPECT_FLOAT_EQ(small[1], 50 - 0.19f);
    EXPECT_FLOAT_EQ(large[0], 100 - 1.84f);
    EXPECT_FLOAT_EQ(large[15], 50 + 1.84f);
}

TEST(ItemText, AFinalFullWidthMarkIsMeasuredHalfWidth)
{
    const struct {
        const char* name;
        std::string text, measured;
    } cases[] = {
        {"final stop", "abc\x81\x42", "abc\xA1"},
        {"final comma", "abc\x81\x41", "abc\xA4"},
        {"stop before blanks", "abc\x81\x42  ", "abc\xA1  "},
        {"mark at the start only",
         "\x81\x42"
         "abc",
         "\x81\x42"
         "abc"},
        {"a line feed before the mark", "a\nb\x81\x42", "a\nb\x81\x42"},
        {"a carriage return before the mark", "a\rb\x81\x41", "a\rb\x81\x41"},
        {"comma then stop: the last one only", "a\x81\x41\x81\x42", "a\x81\x41\xA1"},
        {"stop then comma: the last one only", "a\x81\x42\x81\x41", "a\x81\x42\xA4"},
        {"the mark alone", "\x81\x42", "\xA1"},
        {"a kanji before the mark", "\x93\xFA\x81\x42", "\x93\xFA\xA1"},
        {"any ASCII blanks after the mark", "abc\x81\x42\t\v\f\r\n ", "abc\xA1\t\v\f\r\n "},
        {"a full-width space after the mark is no blank", "abc\x81\x42\x81\x40", "abc\x81\x42\x81\x40"},
        {"text after the mark",
         "a\x81\x42"
         "b",
         "a\x81\x42"
         "b"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HalfWidthPunctuation(c.text), c.measured);
    }
}

class AlignedText : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        open(200, 100);
        font = get_shared_font(20, 1, 0, 0, std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(font);
        set_text_measurer(&widths);
    }
    void TearDown() override
    {
        set_text_measurer(nullptr);
        font.reset();
        DeviceTest::TearDown();
    }
    std::shared_ptr<D3DFont> font;
    menu_test::fixed_widths_t widths;
    std::vector<std::string>& measured = widths.measured;
};

TEST_F(AlignedText, OffsetsFollowTheAlignmentAndAreKeptUntilSomethingChanges)
{
    item_text_params_t p{0, 1, 10, 20, 100, 40};
    const struct {
        std::uint32_t alignment;
        float x, y;
    } cases[] = {{0, 0, 10},        {ALIGN_CENTRE, 35, 10},          {ALIGN_RIGHT, 70, 10}, {ALIGN_BOTTOM, 0, 20},
                 {0x300000, 0, 10}, {ALIGN_RIGHT | ALIGN_TOP, 70, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        item_layout_cache_t cache;
        DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0xFF000000, nullptr, "abc", -1, c.alignment, &cache);
        EXPECT_FLOAT_EQ(cache.x_offset, c.x);
        EXPECT_FLOAT_EQ(cache.y_offset, c.y);
    }
    measured.clear();
    item_layout_cache_t cache;
    DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0, nullptr, "abc", -1, ALIGN_CENTRE, &cache);
    p.x += 50; // moving the cell keeps the layout
    DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0, nullptr, "abc", -1, ALIGN_CENTRE, &cache);
    EXPECT_EQ(measured.size(), 1u);
    p.item_revision = 2; // the item's text changed
    DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0, nullptr, "abcd", -1, ALIGN_CENTRE, &cache);
    p.width = 120; // the cell was resized
    DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0, nullptr, "abcd", -1, ALIGN_CENTRE, &cache);
    EXPECT_EQ(measured.size(), 3u);
    EXPECT_FLOAT_EQ(cache.x_offset, 40);
    DrawAlignedText(p, font.get(), 0x00FFFFFF, 0, nullptr, "never", -1, 0, nullptr);
    DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0, nullptr, "", -1, ALIGN_CENTRE, &cache);
    EXPECT_EQ(measured.size(), 3u) << "nothing drawn, nothing measured";

    p.item_flags = ITEM_HALF_WIDTH_PUNCTUATION;
    p.item_revision = 3;
    DrawAlignedText(p, font.get(), 0xFFFFFFFF, 0, nullptr, "ab\x81\x42", -1, ALIGN_RIGHT, &cache);
    ASSERT_EQ(measured.size(), 4u);
    EXPECT_EQ(measured.back(), "ab\xA1");
    EXPECT_FLOAT_EQ(cache.x_offset, 90) << "three bytes measured, not four";
}

} // namespace
