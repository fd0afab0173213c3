// Keyframe selection, the six interpolations and the compound value decodings, with values
// worked out by hand.
#include "sprite/bone/pose.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using articulated::detail::CPose;
using articulated::detail::key_selection_t;
using articulated::detail::SelectKeys;

struct attribute_builder {
    SsAttribute attribute;
    attribute_builder& key(int time, int ip, any::CAny value, std::initializer_list<float> curve = {})
    {
        auto k = std::make_unique<SsKeyframe>();
        k->time = time;
        k->ipType = ip;
        k->value = std::move(value);
        int i = 0;
        for (float c : curve)
            k->curve[i++] = c;
        attribute.keyframes.push_back(std::move(k));
        attribute.RebuildTimeMap();
        return *this;
    }
    float at(int frame) const
    {
        key_selection_t keys;
        EXPECT_TRUE(SelectKeys(attribute, frame, keys));
        if (!keys.interpolates()) return keys.left->value.real_value();
        return CPose::InterpolateValue(keys);
    }
};

any::CAny object(std::initializer_list<std::pair<const std::string, any::CAny>> members)
{
    return any::CAny(any::CAny::object_t(members));
}

TEST(BoneKeyframes, InterpolationsFollowTheirCurves)
{
    struct {
        const char* name;
        int ip;
        std::initializer_list<float> curve;
        int frame;
        float expected;
        float tolerance;
    } cases[] = {
        {"linear halfway", ss::ip_linear, {}, 5, 50.0f, 0},
        {"linear at the right key", ss::ip_linear, {}, 10, 100.0f, 0},
        {"linear after the last key", ss::ip_linear, {}, 12, 100.0f, 0},
        {"none holds the left value", ss::ip_none, {}, 9, 0.0f, 0},
        {"acceleration", ss::ip_acceleration, {}, 5, 25.0f, 0},
        {"deceleration", ss::ip_deceleration, {}, 5, 75.0f, 0},
        // h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125: 50 + 0.125 × 10 − 0.125 × (0 − 100).
        {"hermite", ss::ip_hermite, {0, 10, 0, 0}, 5, 63.75f, 1e-4f},
        // Zero offsets: close to linear, within the bisection's 1/512 of the parameter.
        {"bezier without offsets", ss::ip_bezier, {0, 0, 0, 0}, 3, 30.0f, 0.3f},
        {"bezier ends", ss::ip_bezier, {0, 0, 0, 0}, 10, 100.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        attribute_builder a;
        a.key(0, c.ip, 0.0f, c.curve).key(10, ss::ip_none, 100.0f);
        EXPECT_NEAR(a.at(c.frame), c.expected, c.tolerance);
    }

    // A bezier whose start value offset lifts the curve: at t = 0.5 (u = 0.5 for zero time
    // offsets) the value is 0.125·0 + 0.375·(0 + 40) + 0.375·100 + 0.125·100 = 65.
    attribute_builder lifted;
    lifted.key(0, ss::ip_bezier, 0.0f, {0, 40, 0, 0}).key(10, ss::ip_none, 100.0f);
    EXPECT_NEAR(lifted.at(5), 65.0f, 0.5f);
    EXPECT_EQ(SsInterpolate(7, nullptr, 0.5f, 3.0f, 9.0f), 3.0f) << "an unknown kind keeps the start";
}

TEST(BoneKeyframes, KeysBeforeTheFirstAreTheFirstAndOutOfRange)
{
    attribute_builder a;
    a.key(5, ss::ip_linear, 7.0f).key(10, ss::ip_none, 9.0f);
    key_selection_t keys;
    ASSERT_TRUE(SelectKeys(a.attribute, 0, keys));
    EXPECT_EQ(keys.left, keys.right) << "both are the key at 5";
    EXPECT_FALSE(keys.in_range);
    EXPECT_EQ(a.at(0), 7.0f);
    ASSERT_TRUE(SelectKeys(a.attribute, 5, keys));
    EXPECT_TRUE(keys.in_range);
    SsAttribute empty;
    EXPECT_FALSE(SelectKeys(empty, 0, keys));
}

TEST(BoneKeyframes, ColourKeysDecodeAndInterpolate)
{
    const auto hex = CPose::DecodeColorKey(
        object({{"target", "whole"}, {"blendType", "mul"}, {"color", object({{"rgba", "ff00ff00"}, {"rate", 0.5f}})}}));
    EXPECT_EQ(hex.target, 0);
    EXPECT_EQ(hex.blend, 4) << "the player's multiply code";
    EXPECT_EQ(hex.colors[0].r, 0.0f);
    EXPECT_FLOAT_EQ(hex.colors[0].g, 1.0f);
    EXPECT_EQ(hex.colors[0].b, 0.0f);
    EXPECT_FLOAT_EQ(hex.colors[0].a, 1.0f);
    EXPECT_EQ(hex.colors[0].rate, 0.5f);

    const auto digits = CPose::DecodeColorKey(object({{"color", object({{"rgba", 0.0f}})}}));
    EXPECT_EQ(digits.colors[0].r, 1.0f) << "a real rgba (all digits in the file) leaves the default";
    EXPECT_EQ(digits.blend, 0);

    // Whole colour 0 towards a vertex colour whose largest channels are r 1 (RT), a 1 (LB).
    attribute_builder a;
    a.key(0, ss::ip_linear, object({{"target", "whole"}, {"color", object({{"rgba", "00000000"}, {"rate", 0.0f}})}}))
        .key(10, ss::ip_none,
             object({{"target", "vertex"},
                     {"LT", object({{"rgba", "00000000"}, {"rate", 1.0f}})},
                     {"RT", object({{"rgba", "00ff0000"}, {"rate", 0.0f}})},
                     {"LB", object({{"rgba", "ff000000"}, {"rate", 0.0f}})},
                     {"RB", object({{"rgba", "00000000"}, {"rate", 0.0f}})}}));
    key_selection_t keys;
    SelectKeys(a.attribute, 5, keys);
    const auto mixed = CPose::InterpolateColor(keys);
    EXPECT_EQ(mixed.target, 0);
    EXPECT_FLOAT_EQ(mixed.colors[0].r, 0.5f);
    EXPECT_FLOAT_EQ(mixed.colors[0].g, 0.0f);
    EXPECT_FLOAT_EQ(mixed.colors[0].a, 0.5f);
    EXPECT_FLOAT_EQ(mixed.colors[0].rate, 0.5f);
    EXPECT_EQ(mixed.colors[1].r, 1.0f) << "colours beyond the first keep 1.0";
}

TEST(BoneKeyframes, VertexKeysNeedTheirFirstCorner)
{
    const auto text = CPose::DecodeVertexKey(object({{"LT", "1 2"}, {"RT", "4 -3"}}));
    ASSERT_TRUE(text.valid());
    const float expected[8] = {1, -2, 4, 3, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(text.offsets[i], expected[i]) << i;
    const auto list =
        CPose::DecodeVertexKey(object({{"LT", any::CAny::array_t{1.5f, 2.0f}}, {"RB", any::CAny::array_t{3}}}));
    EXPECT_EQ(list.offsets[1], -2.0f);
    EXPECT_EQ(list.offsets[6], 3.0f);
    EXPECT_EQ(list.offsets[7], 0.0f);
    EXPECT_FALSE(CPose::DecodeVertexKey(object({{"RT", "4 0"}})).valid()) << "no LT member: no value";

    attribute_builder a;
    a.key(0, ss::ip_linear, object({{"LT", "0 0"}, {"RT", "8 0"}})).key(10, ss::ip_none, object({{"RT", "0 0"}}));
    key_selection_t keys;
    SelectKeys(a.attribute, 5, keys);
    EXPECT_EQ(CPose::InterpolateVertex(keys).offsets[2], 8.0f) << "only the left key holds a value";
}

TEST(BoneKeyframes, CellKeysGiveAMapIndexAndAName)
{
    struct {
        const char* name;
        any::CAny value;
        int map;
        const char* cell;
    } cases[] = {
        {"reals from the file", object({{"mapId", 1.0f}, {"name", 1.0f}}), 1, "1"},
        {"a fraction", object({{"mapId", 0}, {"name", 2.5f}}), 0, "2.5"},
        {"six significant digits", object({{"mapId", 0u}, {"name", 1234567.0f}}), 0, "1.23457e+06"},
        {"text", object({{"mapId", "2"}, {"name", "arm"}}), 2, "arm"},
        {"a flag", object({{"name", true}}), -1, "true"},
        {"not an object", any::CAny("arm"), -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int map = 99;
        std::string cell = "x";
        CPose::DecodeCellKey(c.value, map, cell);
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(cell, c.cell);
    }
}

} // namespace
