#include "interface/helpers/widget_helpers.h"
#include "menu/widget/image_text.h"
#include "menu/widget/shapes.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface {
namespace {

TEST(HudColorAlpha, ScalesOnlyTheAlphaByte)
{
    struct case_t {
        const char* name;
        std::uint32_t color;
        double state_alpha, factor;
        std::uint32_t expected;
    };
    const case_t cases[] = {
        {"unit product keeps even a clear colour", 0x00123456, 1.0, 1.0, 0x00123456},
        {"unit product from halves", 0x80ABCDEF, 0.5, 2.0, 0x80ABCDEF},
        {"doubling clamps at 255", 0x80ABCDEF, 1.0, 2.0, 0xFFABCDEF},
        {"half truncates", 0xFF102030, 0.5, 1.0, 0x7F102030},
        {"zero clears", 0xFF102030, 1.0, 0.0, 0x00102030},
        {"negative clamps at 0", 0xFF102030, 1.0, -1.0, 0x00102030},
        {"NaN clears", 0xFF102030, 1.0, std::nan(""), 0x00102030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw::state_t state;
        state.alpha = c.state_alpha;
        EXPECT_EQ(multiply_color_alpha(state, c.color, c.factor), c.expected);
    }
}

TEST(HudNextFloatUp, StepsOneUlpUpwards)
{
    const float denormal = std::bit_cast<float>(std::uint32_t(1));
    EXPECT_EQ(next_float_up(0.0f), denormal);
    EXPECT_EQ(next_float_up(-0.0f), denormal);
    EXPECT_EQ(next_float_up(1.0f), 1.0f + std::ldexp(1.0f, -23));
    EXPECT_EQ(next_float_up(-1.0f), -1.0f + std::ldexp(1.0f, -24));
    EXPECT_EQ(next_float_up(-denormal), -0.0f);
    EXPECT_TRUE(std::isnan(next_float_up(std::nanf(""))));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(next_float_up(inf), inf);
    EXPECT_EQ(next_float_up(-inf), -std::numeric_limits<float>::max());
    EXPECT_EQ(next_float_up(std::numeric_limits<float>::max()), inf);
}

TEST(HudTranslationBone, ZeroOffsetSharesTheCameraMatrix)
{
    EXPECT_EQ(make_translation_bone(0.0f, 0.0f).get(), global_camera_matrix().get());
    const auto moved = make_translation_bone(12.0f, -3.5f);
    ASSERT_NE(moved.get(), global_camera_matrix().get());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(moved.get()) % 16, 0u) << "bones are 16-byte aligned";
    EXPECT_FLOAT_EQ(moved->_41, 12.0f);
    EXPECT_FLOAT_EQ(moved->_42, -3.5f);
    EXPECT_FLOAT_EQ(moved->_43, 0.0f);
    EXPECT_FLOAT_EQ(moved->_11, 1.0f);
    EXPECT_FLOAT_EQ(moved->_44, 1.0f);
}

// A decoration following a moving unit rewrites its own bone; a bone another holder kept (a
// drawing still using it) is left as it was, and the node takes a new one.
TEST(HudTranslationBone, OwnBoneIsRewrittenOnlyWhileNobodyElseHoldsIt)
{
    halvex::draw::has_children_t node;
    std::shared_ptr<halvex::graphic::matrix_t> own;
    set_translation_bone(node, own, 1.0f, 2.0f);
    const auto* first = node.bone().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u) << "bones are 16-byte aligned";
    set_translation_bone(node, own, 3.0f, 4.0f);
    EXPECT_EQ(node.bone().get(), first) << "moved again: the same matrix written again";
    EXPECT_FLOAT_EQ(node.bone()->_41, 3.0f);
    EXPECT_FLOAT_EQ(node.bone()->_42, 4.0f);

    const halvex::graphic::shared_matrix kept = node.bone();
    set_translation_bone(node, own, 5.0f, 6.0f);
    EXPECT_NE(node.bone().get(), first) << "a held bone is not written over";
    EXPECT_FLOAT_EQ(kept->_41, 3.0f);
    EXPECT_FLOAT_EQ(node.bone()->_41, 5.0f);

    // A bone set by other means is not the node's own either.
    node.set_bone(make_translation_bone(7.0f, 8.0f));
    const auto* other = node.bone().get();
    set_translation_bone(node, own, 9.0f, 1.0f);
    EXPECT_NE(node.bone().get(), other);
    EXPECT_FLOAT_EQ(node.bone()->_41, 9.0f);

    set_translation_bone(node, own, 0.0f, 0.0f);
    EXPECT_EQ(node.bone().get(), global_camera_matrix().get()) << "no offset: the camera matrix, as before";
}

TEST(HudSharedString, LengthRules)
{
    EXPECT_TRUE(shared_string_from_chars(nullptr, 5).empty());
    EXPECT_TRUE(shared_string_from_chars("abc", 0).empty());
    EXPECT_TRUE(shared_string_from_chars("abc", -2).empty());
    EXPECT_EQ(shared_string_from_chars("abc", -1).str(), "abc");
    const auto part = shared_string_from_chars("abcdef", 2);
    EXPECT_EQ(part.str(), "ab");
    EXPECT_EQ(part.c_str()[2], '\0');
}

TEST(HudSolve3x3, FourthColumnHoldsTheSolution)
{
    // x + 2y + 3z = 14, 2x + 5y + 2z = 18, 3x + y + 4z = 17: (1, 2, 3).
    float m[12] = {1, 2, 3, 2, 5, 1, 3, 2, 4, 14, 18, 17};
    solve_3x3_in_place(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m[3 * c + r], r == c ? 1.0f : 0.0f, 1e-5f) << "row " << r << " column " << c;
    EXPECT_NEAR(m[9], 1.0f, 1e-5f);
    EXPECT_NEAR(m[10], 2.0f, 1e-5f);
    EXPECT_NEAR(m[11], 3.0f, 1e-5f);
}

TEST(HudWidgetMakers, DefaultsAndCompareThenMarkSetters)
{
    const auto text = widget::make_image_text(3, {193, 22});
    EXPECT_EQ(text->scale(), 1.0f);
    EXPECT_TRUE(text->round());
    const auto before = text->content_revision();
    widget::set_horizontal_align(*text, -1);
    EXPECT_EQ(text->horizontal_align(), -1);
    EXPECT_EQ(text->vertical_align(), 1);
    const auto after = text->content_revision();
    EXPECT_NE(after, before);
    widget::set_horizontal_align(*text, -1);
    EXPECT_EQ(text->content_revision(), after) << "storing the same alignment marks nothing";

    const auto gauge = widget::make_solid_gauge({136, 23, 252, 27}, widget::directional_t::right, 0xff36c100);
    EXPECT_EQ(gauge->alpha(), 1.0);
    EXPECT_EQ(gauge->color(), 0xff36c100u);
    const auto colour_rev = gauge->color_revision();
    gauge->set_color(0xff36c100);
    EXPECT_EQ(gauge->color_revision(), colour_rev);
    gauge->set_color(0xfff2be17);
    EXPECT_NE(gauge->color_revision(), colour_rev);
}

} // namespace
} // namespace halvex::Interface
