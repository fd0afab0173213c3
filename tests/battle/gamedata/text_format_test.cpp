#include "battle/battle_fixture.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/text/text_format.h"
#include "testing/temp_env.h"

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

// The sample's camp texts that take numbers fill with what the camp hands them.
TEST_F(TextFormatTest, TheSampleCampTextsFillWithoutAWarning)
{
    testing_env::write_file_bytes(dir_ + "/data/btText.dat",
                                  testing_env::read_file_bytes(testing_env::binary_dir() + "/data/text/btText.dat"));
    bt_text_reset();
    const std::vector<format_arg_t> count = {number(12)};
    const std::vector<format_arg_t> caption = {text("預ける"), number(3), number(100)};
    struct {
        int id;
        const std::vector<format_arg_t>& args;
    } const cases[] = {{174, count}, {175, count},   {176, count},  {177, count},
                       {258, count}, {202, caption}, {203, caption}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text 0/" << c.id);
        const std::size_t mark = log_text().size();
        const std::string raw = bt_text_get(0, c.id).str();
        ASSERT_FALSE(raw.empty());
        const std::string filled = format_floor_text(raw, c.args);
        EXPECT_NE(filled, raw);
        EXPECT_NE(filled.find(c.args.size() == 1 ? "12" : "3/100"), std::string::npos) << filled;
        EXPECT_EQ(log_text().substr(mark).find("format not used"), std::string::npos);
    }
    bt_text_reset();
}
