#include "battle/battle_fixture.h"
#include "battle/text/text_format.h"

#include <vector>

using namespace halvex::battle;

using TextFormatTest = battle_fixture;

namespace {
format_arg_t text(const char* s)
{
    return {true, s, 0};
}
format_arg_t number(std::int64_t n)
{
    return {false, {}, n};
}
} // namespace

// The camp's quantity rows, notices and captions: unsigned counts beside texts and prices.
TEST_F(TextFormatTest, FillsUnsignedCountsAndRefusesWhatDoesNotFit)
{
    struct {
        const char* name;
        const char* format;
        std::vector<format_arg_t> args;
        const char* expected;
        bool warns;
    } const cases[] = {
        {"count and price", "    %u %6d", {number(3), number(250)}, "    3    250", false},
        {"caption", "%s %u/%u", {text("買う"), number(9), number(15)}, "買う 9/15", false},
        {"widths", "%-4u|%04u|%3u", {number(7), number(7), number(1234)}, "7   |0007|1234", false},
        {"past 32 bits", "%u", {number(4294967295)}, "4294967295", false},
        {"left over argument", "%u個", {number(2), number(5)}, "2個", false},
        {"percent", "%u%%", {number(50)}, "50%", false},
        {"negative unsigned", "%u", {number(-1)}, "%u", true},
        {"text for a count", "%u個", {text("二")}, "%u個", true},
        {"count for a text", "%s", {number(2)}, "%s", true},
        {"missing argument", "%u/%u", {number(2)}, "%u/%u", true},
        {"length modifier", "%lu", {number(2)}, "%lu", true},
        {"pointer written", "%n", {number(2)}, "%n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t mark = log_text().size();
        EXPECT_EQ(format_floor_text(c.format, c.args), c.expected);
        EXPECT_EQ(log_text().substr(mark).find("warning: battle text format not used.") != std::string::npos, c.warns);
    }
}
