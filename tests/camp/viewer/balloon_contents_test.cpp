// The balloon's contents: the newest held one on top, the rebuild one frame after a change, the
// serial's wrap; and the splitting of a text into lines.
#include "camp/viewer/balloon_contents.h"

#include <gtest/gtest.h>

using namespace halvex::camp;

namespace {

TEST(BalloonText, SeparatorsEndPiecesAndOnlyALoneLineFeedAdvancesAQuarterLine)
{
    struct case_t {
        const char* name;
        std::string text;
        std::vector<balloon_piece_t> pieces;
    };
    const case_t cases[] = {
        {"empty: nothing", "", {}},
        {"no separator: one piece", "ab", {{"ab", 4}}},
        {"line feed", "a\nb", {{"a", 1}, {"b", 4}}},
        {"carriage return and line feed", "a\r\nb", {{"a", 4}, {"b", 4}}},
        {"lone carriage return", "a\rb", {{"a", 4}, {"b", 4}}},
        {"slash", "a/b", {{"a", 4}, {"b", 4}}},
        {"a trailing separator leaves an empty piece", "a/", {{"a", 4}, {"", 4}}},
        {"two-byte characters stay whole", "\x83\x5c/\x8e\x9a", {{"\x83\x5c", 4}, {"\x8e\x9a", 4}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_balloon_text(c.text), c.pieces);
    }
}

TEST(BalloonContents, TheNewestHeldContentIsShownAndRebuiltTheFrameAfterItChanged)
{
    balloon_contents_t contents;
    auto first = contents.begin_content();
    auto second = contents.begin_content();
    EXPECT_FALSE(contents.step()) << "the change is seen first";
    EXPECT_TRUE(contents.step()) << "and built on the next frame";
    EXPECT_EQ(contents.shown_serial, second.entry->serial) << "the second content begun is on top";
    EXPECT_FALSE(contents.step()) << "nothing changed since";

    const std::uint32_t first_serial = first.entry->serial;
    second.token.reset();
    EXPECT_FALSE(contents.step());
    EXPECT_TRUE(contents.step());
    EXPECT_EQ(contents.shown_serial, first_serial) << "dropping the top shows the one beneath again";

    first.token.reset();
    EXPECT_FALSE(contents.step());
    EXPECT_TRUE(contents.step()) << "no content: the widgets go";
    EXPECT_EQ(contents.top(), nullptr);
    EXPECT_EQ(contents.shown_serial, 0u);
}

TEST(BalloonContents, ContentsNoLongerHeldGoAndTheSerialNeverBecomesZero)
{
    balloon_contents_t contents;
    auto held = contents.begin_content();
    contents.begin_content(); // dropped at once
    contents.serial_counter = 0xFFFFFFFFu;
    const auto next = contents.begin_content();
    EXPECT_EQ(next.entry->serial, 1u) << "the counter wraps to 1";
    EXPECT_EQ(contents.entries.size(), 2u) << "only the held contents remain";
    EXPECT_EQ(contents.entries.rbegin()->first, 1) << "the new key is one past the largest left";
    EXPECT_EQ(contents.top(), next.entry);
}

} // namespace
