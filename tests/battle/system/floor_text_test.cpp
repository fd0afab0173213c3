#include "battle/battle_fixture.h"
#include "battle/system/floor_text.h"

#include <climits>

using namespace halvex::battle;

using FloorTextTest = battle_fixture;

TEST_F(FloorTextTest, FormatsTakeOnlyTheExpectedConversions)
{
    struct {
        const char* format;
        const char* expected;
        bool warns;
    } const cases[] = {
        {"%s %dF", "Cave 3F", false},   {"%s B%2dF", "Cave B 3F", false},   {"%s B%02dF", "Cave B03F", false},
        {"%-6s|%d", "Cave  |3", false}, {"%s %d%%", "Cave 3%", false},      {"%s", "Cave", false},
        {"no args", "no args", false},  {"%d %s", "%d %s", true},           {"%s %s", "%s %s", true},
        {"%s %d %d", "%s %d %d", true}, {"%s %n", "%s %n", true},           {"%s %x", "%s %x", true},
        {"%s %", "%s %", true},         {"%s %99999d", "%s %99999d", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::size_t mark = log_text().size();
        EXPECT_EQ(floor_name_ex_of("Cave", c.format, 3), c.expected);
        EXPECT_EQ(log_text().substr(mark).find("warning: battle text format not used.") != std::string::npos, c.warns);
    }
    EXPECT_EQ(floor_name_of("Cave", true, "%s - last"), "Cave - last");
    EXPECT_EQ(floor_name_of("Cave", false, "%s - last"), "Cave");
    EXPECT_EQ(floor_name_of("", true, "%s - last"), "");
    EXPECT_EQ(floor_name_ex_of("Cave", "", 3), "Cave");
}

TEST(FloorDirection, OppositeDirTowardsThePlayer)
{
    const std::array<std::int32_t, 4> player{12, 12, 13, 13}; // script cell (10, 10)
    struct {
        std::int32_t x, z, size, expected;
    } const cases[] = {
        {10, 11, 0, 0},  {10, 9, 0, 4}, {9, 10, 0, 2},       {11, 10, 0, 6},      {9, 9, 0, 3},
        {10, 10, 0, -1}, {9, 9, 3, -1}, {INT_MIN, 10, 0, 4}, {10, INT_MIN, 0, 4}, {INT_MIN, INT_MIN, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.x << ", " << c.z << " size " << c.size);
        EXPECT_EQ(opposite_dir_to(c.x, c.z, c.size, player), c.expected);
    }
}
