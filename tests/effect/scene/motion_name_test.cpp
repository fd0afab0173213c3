// Motion names of a family by direction: the trailing "%d" becomes the number as text, the
// name is never read as a format, and the result keeps to 31 characters.
#include "effect/scene/motion_name.h"

#include <gtest/gtest.h>

namespace {

using namespace tarquen;

TEST(MotionName, TheTrailingPlaceholderTakesTheNumberAndNothingElseIsRead)
{
    const struct {
        const char* name;
        int number;
        const char* expected;
        bool directional;
    } cases[] = {
        {"RUN_%d", 1, "RUN_1", true},
        {"STAND", 3, "STAND", false},
        {"%d", 7, "7", true},
        {"ATTACK10_%d", -2, "ATTACK10_-2", true},
        // Other percent signs stay as they are: a name is no format.
        {"A%s%n%x_%d", 3, "A%s%n%x_3", true},
        {"X%d%d", 5, "X%d5", true},
        {"RUN_%D", 1, "RUN_%D", false},
        {"RUN_%", 1, "RUN_%", false},
        {"d", 1, "d", false},
        {"", 1, "", false},
        // 31 characters at most: the number goes first when the name is long.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabc_%d", 12, "ABCDEFGHIJKLMNOPQRSTUVWXYZabc_1", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDirectionalMotion(c.name), c.directional);
        EXPECT_EQ(FormatMotionName(c.name, c.number), c.expected);
    }
}

TEST(MotionName, PrefixesCompareWithoutCaseAndNeverPastAnEnd)
{
    EXPECT_TRUE(SameMotionPrefix("run_1", "RUN_3", 3));
    EXPECT_FALSE(SameMotionPrefix("run_1", "RUN_3", 5));
    EXPECT_FALSE(SameMotionPrefix("RU", "RUN_3", 3)) << "the shorter name has no third character";
    EXPECT_TRUE(SameMotionPrefix("", "RUN", 0));
    EXPECT_TRUE(SameMotionName("Stand_1", "STAND_1"));
    EXPECT_FALSE(SameMotionName("STAND_1", "STAND_10"));
}

} // namespace
