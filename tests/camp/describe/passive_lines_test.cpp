// The passive lines of an item's description: each visitor's test and text, one line for a
// passive listed twice, the describer's order and forwarding, names through the checking
// formatter, and the status viewer's bonus sums over records that data may make unsound.
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "camp/describe/passive_lines.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using namespace halvex::camp;

constexpr std::int32_t none = std::numeric_limits<std::int32_t>::min();
const float nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t potion = 0x21000001, nameless = 0x21000099;

info::passiveinf_t record(std::int32_t kind, std::int32_t p0 = none, std::int32_t p1 = none, float r0 = nan,
                          float r1 = nan)
{
    info::passiveinf_t r{};
    r.set<std::int32_t>(0, 0x21000080);
    r.set<std::int32_t>(12, kind);
    r.set<std::int32_t>(16, p0);
    r.set<std::int32_t>(20, p1);
    r.set<std::int32_t>(24, none);
    r.set<std::int32_t>(28, none);
    r.set<float>(32, r0);
    r.set<float>(36, r1);
    r.set<float>(40, nan);
    return r;
}

std::vector<std::string> strings(const line_list_t& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.str());
    return out;
}

class PassiveLines : public testing::Test {
protected:
    void SetUp() override
    {
        const std::pair<int, const char*> lines[] = {
            {295, "anything"},       {306, "Hums"},    {314, "Sees traps"}, {315, "Less hunger"}, {316, "More hunger"},
            {319, "More XP"},        {320, "Less XP"}, {321, "Strikes %s"}, {322, "Spares %s"},   {323, "Hurt by %s"},
            {324, "Guards from %s"}, {325, "Slow"},    {326, "Fast"},       {334, "Wakeful"},     {303, "Unhungry"},
            {304, "Finds %s"},       {335, "Lucky"},   {305, "Quiet"},      {336, "Swift"},
        };
        for (const auto& [id, text] : lines)
            texts.set(0, id, {text});
        texts.set(1, potion, {"Potion"});
        texts.set(0, 313, {"Mends", "itself"}); // shown as its whole entry
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override { battle::set_bt_text_source(nullptr); }

    battle::bt_text_table_t texts;
};

TEST_F(PassiveLines, EachVisitorAddsItsTextOnlyWhenItsValuesCallForIt)
{
    struct case_t {
        const char* name;
        info::passiveinf_t record;
        std::vector<std::string> lines;
    };
    const case_t cases[] = {
        {"21 always", record(21), {"Hums"}},
        {"9 raised", record(9, none, none, nan, 0.5f), {"More XP"}},
        {"9 lowered", record(9, none, none, nan, -0.5f), {"Less XP"}},
        {"9 none", record(9), {}},
        {"63 raised on anything", record(63, none, none, nan, 0.2f), {"Strikes anything"}},
        {"63 lowered on a name", record(63, potion, none, nan, -0.2f), {"Spares Potion"}},
        {"63 rate 0 with a name", record(63, potion, none, nan, 0.0f), {}},
        {"63 no rate", record(63, potion), {}},
        {"63 empty name", record(63, nameless, none, nan, 0.2f), {}},
        {"72 raised", record(72, potion, none, nan, 1.0f), {"Hurt by Potion"}},
        {"72 lowered", record(72, none, none, nan, -1.0f), {"Guards from anything"}},
        {"72 empty name", record(72, nameless, none, nan, -1.0f), {}},
        {"10 raised", record(10, none, 2), {"Less hunger"}},
        {"10 lowered", record(10, none, -1), {"More hunger"}},
        {"10 none is no change", record(10), {}},
        {"15 on", record(15, none, none, 0.5f), {"Sees traps"}},
        {"15 off", record(15, none, none, -0.5f), {}},
        {"13 slow", record(13, none, none, -0.1f), {"Slow"}},
        {"13 fast", record(13, none, none, 0.1f), {"Fast"}},
        {"13 zero", record(13, none, none, 0.0f), {}},
        {"79 first up, second 0", record(79, none, none, 0.5f, 0.0f), {"Wakeful"}},
        {"79 first 0, second down", record(79, none, none, 0.0f, -0.5f), {"Wakeful"}},
        {"79 both 0", record(79, none, none, 0.0f, 0.0f), {}},
        {"79 both up", record(79, none, none, 0.5f, 0.5f), {}},
        {"8 forwards elsewhere", record(8, 1, 1, 1.0f, 1.0f), {}},
        {"19, 64, 20 and 82 always", record(19), {"Unhungry"}},
        {"64", record(64), {"Lucky"}},
        {"20", record(20), {"Quiet"}},
        {"82", record(82), {"Swift"}},
        {"57 on a name by its second value", record(57, potion, none, 0.0f, 0.5f), {"Finds Potion"}},
        {"57 neither value up", record(57, potion, none, 0.0f, -0.5f), {}},
        {"57 empty name", record(57, nameless, none, 1.0f, 1.0f), {}},
        {"12 its whole entry", record(12), {"Mends"}},
        {"16 without its text", record(16), {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        line_list_t lines;
        EXPECT_FALSE(visit_passive_line(c.record.kind(), c.record, lines)) << "a walk visits every record";
        EXPECT_EQ(strings(lines), c.lines);
    }
}

TEST_F(PassiveLines, ANamePatternThatDoesNotFitShowsAsItStands)
{
    // The text is data: a pattern asking for a number gets no name pushed into it.
    texts.set(0, 321, {"Strikes %d times"});
    texts.set(0, 324, {"Guards %s from %s"});
    line_list_t lines;
    visit_passive_line(63, record(63, potion, none, nan, 0.2f), lines);
    visit_passive_line(72, record(72, potion, none, nan, -0.2f), lines);
    EXPECT_EQ(strings(lines), (std::vector<std::string>{"Strikes %d times", "Guards %s from %s"}));
}

TEST_F(PassiveLines, EqualLinesAreAddedOnce)
{
    line_list_t lines;
    EXPECT_TRUE(basic_string_vector_add_unique(lines, "Fast"));
    EXPECT_FALSE(basic_string_vector_add_unique(lines, battle::bt_text_t(std::string("Fast"))));
    EXPECT_TRUE(basic_string_vector_add_unique(lines, "Slow"));
    EXPECT_EQ(strings(lines), (std::vector<std::string>{"Fast", "Slow"}));
}

TEST_F(PassiveLines, TheDescriberRunsTheKindsInItsOrderAndForwardsTheRest)
{
    const info::passiveinf_t records[] = {
        record(79, none, none, 0.5f, 0.0f),
        record(13, none, none, 0.1f),
        record(13, none, none, 0.1f),
        record(10, none, 1),
        record(72, potion, none, nan, 1.0f),
        record(9, none, none, nan, 1.0f),
        record(8, 7),
        record(62, 3),
        record(3, 4),
        record(115, 5),
        record(105, 6),
        record(97, 8),
        record(15, none, none, 1.0f),
        record(21),
        record(63, none, none, nan, 1.0f),
    };
    data::passive_set_t set;
    for (const auto& r : records)
        set.emplace(info::passive(r.kind()), std::pair{data::passive_t{r.key(), 1, &r}, 1u});
    passive_describer_t describer;
    const auto forward = [](const char* tag) {
        return [tag](const info::passiveinf_t& r, line_list_t& lines) {
            lines.push_back(std::string(tag) + std::to_string(r.arg(0)));
        };
    };
    describer.percentage = forward("pct");
    describer.second = forward("two");
    describer.third = forward("three");
    describer.fourth = forward("four");
    describer.condition_texts = {{0x24000001, 400}, {0x24000002, 401}};
    describer.condition_line = [](const info::passiveinf_t& r, std::int32_t condition, std::int32_t text,
                                  line_list_t& lines) {
        lines.push_back("cond" + std::to_string(r.kind()) + ":" + std::to_string(condition & 0xFF) + ":" +
                        std::to_string(text));
    };
    EXPECT_EQ(strings(describer.describe(set)),
              (std::vector<std::string>{"Hums", "cond62:1:400", "cond62:2:401", "cond3:1:400", "cond3:2:401", "pct7",
                                        "two8", "More XP", "Strikes anything", "Hurt by Potion", "three5",
                                        "Less hunger", "Sees traps", "four6", "Fast", "Wakeful"}));

    // Without the formatters the forwarding kinds add nothing.
    EXPECT_EQ(strings(passive_describer_t{}.describe(set)),
              (std::vector<std::string>{"Hums", "More XP", "Strikes anything", "Hurt by Potion", "Less hunger",
                                        "Sees traps", "Fast", "Wakeful"}));
}

TEST(BonusSums, OnlySoundRecordsAddTheirTruncatedPercentage)
{
    struct case_t {
        const char* name;
        std::int32_t index, flag;
        float rate;
        std::int32_t expected[3];
    };
    const float inf = std::numeric_limits<float>::infinity();
    const case_t cases[] = {
        {"adds to its index", 1, 1, 0.155f, {0, 15, 0}},
        {"truncates toward zero", 2, 1, -0.159f, {0, 0, -15}},
        {"needs param[1] 1", 1, 0, 0.5f, {0, 0, 0}},
        {"index past the array", 3, 1, 0.5f, {0, 0, 0}},
        {"negative index", -1, 1, 0.5f, {0, 0, 0}},
        {"index none", none, 1, 0.5f, {0, 0, 0}},
        {"rate none", 0, 1, nan, {0, 0, 0}},
        {"rate infinite", 0, 1, inf, {0, 0, 0}},
        {"rate past the int range", 0, 1, 3e7f, {0, 0, 0}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t sums[3] = {};
        const bonus_sum_visitor_t visit{sums};
        EXPECT_FALSE(visit(record(bonus_sum_visitor_t::kind, c.index, c.flag, nan, c.rate)));
        EXPECT_EQ(std::vector<std::int32_t>(sums, sums + 3), std::vector<std::int32_t>(c.expected, c.expected + 3));
    }
    std::int32_t sums[1] = {std::numeric_limits<std::int32_t>::max() - 10};
    bonus_sum_visitor_t{sums}(record(5, 0, 1, nan, 1.0f));
    EXPECT_EQ(sums[0], std::numeric_limits<std::int32_t>::max()) << "a full sum stays at the int range's end";
}

} // namespace
