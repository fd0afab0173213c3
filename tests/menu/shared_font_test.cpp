// Shared fonts: the template chosen by kind, bold and antialiasing, the scale default of kind
// 2, the flags, the face candidates from the settings, and a new font object per call.
#include "base/registry.h"
#include "device_fixture.h"
#include "menu/layer/shared_font.h"

#include <cmath>
#include <limits>

namespace {

class SharedFonts : public menu_test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        open(64, 64);
    }
};

constexpr float nan_scale = std::numeric_limits<float>::quiet_NaN();

TEST_F(SharedFonts, TheKindDecidesTheScaleWhenNoneIsGiven)
{
    const struct {
        int kind;
        float scale, expected;
    } cases[] = {{0, nan_scale, 0.0f}, {1, nan_scale, 0.0f}, {2, nan_scale, 0.35f},
                 {3, nan_scale, 0.0f}, {2, 0.0f, 0.0f},      {1, 1.5f, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " scale " + std::to_string(c.scale));
        auto font = get_shared_font(20, c.kind, 0, 0, c.scale);
        ASSERT_TRUE(font);
        EXPECT_FLOAT_EQ(font->desc.scale, c.expected);
    }
}

TEST_F(SharedFonts, VariantsFollowBoldAndAntialiasing)
{
    auto bold = get_shared_font(18, 1, 1, 0, nan_scale);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->desc.logfont.lfWeight, 700);
    EXPECT_EQ(bold->desc.logfont.lfQuality, 4) << "get_shared_font is always antialiased";
    EXPECT_EQ(bold->desc.logfont.lfCharSet, 128);

    shared_font_desc plain;
    plain.size = 18;
    plain.kind = 0;
    plain.antialiased = 0;
    auto rough = get_shared_font_by_desc(plain);
    ASSERT_TRUE(rough);
    EXPECT_EQ(rough->desc.logfont.lfWeight, 400);
    EXPECT_EQ(rough->desc.logfont.lfQuality, 3);
    EXPECT_EQ(rough->desc.logfont.lfCharSet, 0);
    EXPECT_EQ(std::abs(rough->desc.logfont.lfHeight), 18);
}

TEST_F(SharedFonts, ExtraFlagsJoinTheTemplatesLowBits)
{
    shared_font_desc d;
    d.size = 16;
    d.kind = 2;
    d.extra_flags = 0x10C00;
    auto font = get_shared_font_by_desc(d);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->desc.flags, 0x10C03u);
    d.kind = 1;
    EXPECT_EQ(get_shared_font_by_desc(d)->desc.flags, 0x10C00u);
}

TEST_F(SharedFonts, EveryCallMakesANewFontAndAKindOutOfRangeNone)
{
    auto a = get_shared_font(20, 1, 0, 0, nan_scale);
    auto b = get_shared_font(20, 1, 0, 0, nan_scale);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(get_shared_font(20, 4, 0, 0, nan_scale));
    EXPECT_FALSE(get_shared_font(20, -1, 0, 0, nan_scale));
}

TEST_F(SharedFonts, TheCandidatesComeFromTheSettings)
{
    EXPECT_EQ(menu2::FontCandidates(1, true), (std::vector<std::string>{"IPAexGothic", "IPAGothic"}));
    const char list[] = "First Face;;Second Face";
    ASSERT_TRUE(registry_write_value(HKEY_CURRENT_USER, "font", "Kind3Plain", REG_SZ, list, sizeof list));
    EXPECT_EQ(menu2::FontCandidates(3, false), (std::vector<std::string>{"First Face", "Second Face"}));
    EXPECT_EQ(menu2::FontCandidates(3, true).size(), 3u) << "the antialiased list keeps its default";
    registry_delete_value(HKEY_CURRENT_USER, "font", "Kind3Plain");
    const std::string face = menu2::FontTemplate(1, 0).logfont.lfFaceName;
    EXPECT_TRUE(face == "IPAexGothic" || face == "IPAGothic") << face;
}

} // namespace
