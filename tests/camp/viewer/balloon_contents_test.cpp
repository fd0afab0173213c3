// The balloon's contents: the newest held one on top, the rebuild one frame after a change, the
// serial's wrap; and the splitting of a text into lines.
#include "camp/viewer/balloon_contents.h"
#include "graphics/device/application.h"
#include "menu/widget/font_text.h"
#include "menu/widget/line.h"

#include <gtest/gtest.h>

using namespace halvex;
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

// The texts' lines, positions and looks as the balloon draws them.
struct built_text_t {
    std::string text;
    float x, y;
    std::int32_t edge;
    bool tags;
    bool operator==(const built_text_t&) const = default;
};

std::vector<built_text_t> build_texts(const balloon_contents_t::entry_t& entry)
{
    draw::has_children_t root;
    balloon_contents_t::widget_list_t widgets;
    for (const auto& part : entry.parts)
        part->build(root, widgets);
    std::vector<built_text_t> texts;
    for (const auto& widget : widgets)
        if (const auto* text = dynamic_cast<const widget::font_text_t*>(widget.get())) {
            EXPECT_EQ(text->flags() & 0x800u, 0u) << text->text().c_str();
            texts.push_back({std::string(text->text().c_str()), text->position().x, text->position().y,
                             text->edge_mode(), (text->flags() & 0x2000000u) != 0});
        }
    return texts;
}

TEST(BalloonContents, TextsTakeTheirLinesFromTheSeparatorsAndTheirLookFromTheStyle)
{
    balloon_contents_t contents;
    const auto content = contents.begin_content();
    const balloon_contents_t::text_style_t camp{}, dungeon{nullptr, true};
    EXPECT_EQ(balloon_contents_t::add_text(content, 1, -1, "Title", false, true, 0, camp), 5);
    EXPECT_EQ(balloon_contents_t::add_text(content, 5, -1, "a\nb/c", true, false, 2, dungeon), 14);
    EXPECT_EQ(balloon_contents_t::add_text(content, 14, -1, "", true, false, 0, camp), 14) << "nothing to split";
    EXPECT_EQ(balloon_contents_t::add_text(content, 14, -1, "", false, false, 0, camp), 18) << "one empty text";
    // Every text reads its colour spans, with tags or without.
    const std::vector<built_text_t> expected = {
        {"Title", 0, 23, 0, true},                         // 16.25 + 7 rounds to 23
        {"a", 20, 51, 3, true},    {"b", 20, 58, 3, true}, // a line feed: a quarter line lower
        {"c", 20, 86, 3, true},                            // a slash: a whole line lower
        {"", 0, 114, 0, true},
    };
    EXPECT_EQ(build_texts(*content.entry), expected);

    EXPECT_EQ(balloon_contents_t::add_text({}, 7, -1, "x", false, false, 0, camp), 7) << "no entry takes nothing";
}

TEST(BalloonContents, AnUnderLineRunsUnderItsQuarterLine)
{
    const canvas_metrics_t saved = canvas_metrics();
    update_canvas_metrics(2560, 1440); // twice the canvas, no letterbox
    balloon_contents_t contents;
    const auto content = contents.begin_content();
    balloon_contents_t::add_under_line(content, 9, 2, 30, 2);
    balloon_contents_t::add_under_line({}, 9, 2, 30, 2);
    draw::has_children_t root;
    balloon_contents_t::widget_list_t widgets;
    for (const auto& part : content.entry->parts)
        part->build(root, widgets);
    ASSERT_EQ(widgets.size(), 1u);
    const auto* line = dynamic_cast<const widget::line_segment_t*>(widgets[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->from(), (D3DXVECTOR2{20, 83}));
    EXPECT_EQ(line->to(), (D3DXVECTOR2{300, 83}));
    EXPECT_EQ(line->width(), 4.0f) << "two pixels at scale 1";
    update_canvas_metrics(saved.back_buffer_width, saved.back_buffer_height);
}

} // namespace
