// The battle log driven by a test clock: one sub-step of 1/59 s per core update.
#include "battle/text/bt_text.h"
#include "core/core.h"
#include "interface/log/cockpit_log.h"
#include "interface/log/dynamic_log.h"
#include "interface/log/stable_log.h"
#include "menu/layer/input_event.h"
#include "menu/widget/font_text.h"
#include "menu/widget/menu.h"
#include "menu/widget/shapes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace halvex::Interface {
namespace {

class log_fixture : public ::testing::Test {
protected:
    log_fixture() : log(&core)
    {
        log.sound_player = [this](const char* name, float) { sounds.push_back(name); };
        // The log's battle texts come from here: a test that read the program's table, with no
        // data beside it, would leave that table loaded empty for later tests.
        battle::set_bt_text_source(&texts);
    }
    ~log_fixture() override { battle::set_bt_text_source(nullptr); }

    // Runs whole sub-steps for about `seconds` of game time.
    void run(double seconds)
    {
        core::frame_context_t frame;
        frame.elapsed = core::core_t::sub_step_seconds;
        for (int i = int(std::lround(seconds / core::core_t::sub_step_seconds)); i > 0; --i)
            core.update(frame);
    }
    void add(const char* text, std::uint64_t serial = 0, const std::weak_ptr<void>& keep = {})
    {
        log.add_dynamic_log(serial, basic_string_t<char>(text), keep);
    }
    std::shared_ptr<dynamic_log_t> shown() { return log.dynamic_log.lock(); }
    // "text@row" of every shown line, oldest first.
    std::string rows()
    {
        std::string s;
        auto d = shown();
        if (!d) return "(no log)";
        for (const auto& line : d->lines) {
            char row[16];
            std::snprintf(row, sizeof row, "%.1f", line.row);
            s += (s.empty() ? "" : " ") + line.text->text().str() + "@" + row;
        }
        return s;
    }

    battle::bt_text_table_t texts;
    core::core_t core;
    cockpit_log_t log;
    std::vector<std::string> sounds;
};

TEST_F(log_fixture, one_line_waits_rises_fades_and_leaves)
{
    add("hit");
    auto d = shown();
    ASSERT_TRUE(d);
    auto text = d->lines.front().text;
    EXPECT_EQ(text->position().y, 0.0f) << "the newest line sits on the bottom edge";
    EXPECT_EQ(d->alpha(), 0.0) << "a new log fades in from nothing";
    run(0.1);
    EXPECT_NEAR(d->alpha(), 0.5, 0.05) << "the log fades in at five units per second";

    run(1.8); // 1.9 s
    EXPECT_EQ(rows(), "hit@5.0") << "the line holds its slot for two seconds";
    run(1.0); // 2.9 s
    EXPECT_NEAR(d->lines.front().row, 4.1, 0.05) << "then it rises a row per second";
    EXPECT_EQ(text->alpha(), 1.0);
    run(3.0); // 5.9 s
    EXPECT_NEAR(d->lines.front().row, 1.1, 0.05);
    EXPECT_EQ(text->alpha(), 1.0) << "fully opaque until it passes slot 1";
    run(0.6); // 6.5 s
    EXPECT_NEAR(d->lines.front().row, 0.5, 0.05);
    EXPECT_NEAR(text->alpha(), 0.5, 0.05) << "above slot 1 it fades over one second";
    EXPECT_NEAR(text->position().y, (0.5 - 5) * 24, 1.5);
    EXPECT_NEAR(d->band->rect().top, -144.0f, 0.01f) << "the band covers the five slots at least";
    const double group = d->alpha();
    run(0.6); // 7.1 s
    EXPECT_TRUE(d->lines.empty()) << rows();
    EXPECT_FALSE(d->attached()) << "the log removed itself with its last line";
    EXPECT_LT(d->alpha(), group) << "the band faded with the lines";
    d.reset();
    EXPECT_FALSE(shown()) << "the cockpit holds the log only weakly";

    add("again");
    ASSERT_TRUE(shown());
    EXPECT_NE(shown().get(), nullptr);
    EXPECT_EQ(shown()->alpha(), 0.0) << "the next line makes a new log";
}

TEST_F(log_fixture, at_most_five_lines_are_shown)
{
    for (const char* t : {"a", "b", "c", "d", "e", "f"})
        add(t);
    EXPECT_EQ(rows(), "b@1.0 c@2.0 d@3.0 e@4.0 f@5.0") << "the first line is gone";
    std::vector<float> ys;
    for (const auto& line : shown()->lines)
        ys.push_back(line.text->position().y);
    EXPECT_EQ(ys, (std::vector<float>{-96, -72, -48, -24, 0}));
}

TEST_F(log_fixture, a_new_line_renews_live_lines_but_not_dying_ones)
{
    add("old");
    run(2.5); // "old" has risen half a row
    add("mid");
    run(1.5);
    add("new");
    EXPECT_EQ(shown()->lines[1].life, dynamic_log_t::line_life) << "a live line gets two more seconds";
    EXPECT_LT(shown()->lines[0].life, 0.0) << "a dying line keeps dying";
    run(1.9);
    EXPECT_EQ(rows(), "old@0.6 mid@4.0 new@5.0") << "the renewed line still holds its slot";
}

TEST_F(log_fixture, a_kept_line_never_dies_and_stops_the_lines_under_it)
{
    auto keep = std::make_shared<int>(0);
    add("above");
    add("kept", 0, keep);
    add("under");
    run(10.0);
    EXPECT_EQ(rows(), "kept@4.0 under@5.0") << "the dying line rises only to the slot under the kept one";
    EXPECT_EQ(shown()->lines.back().text->alpha(), 1.0);
    keep.reset();
    run(8.0);
    EXPECT_EQ(rows(), "(no log)") << "without its keep object the line dies like the others";
}

TEST_F(log_fixture, blank_texts_show_nothing_unless_kept)
{
    const char* blanks[] = {"", "   ", "\x81\x40\x81\x40", " \t\x81\x40 "};
    for (const char* text : blanks) {
        SCOPED_TRACE(text);
        add(text);
        EXPECT_FALSE(shown());
        EXPECT_TRUE(log.log_history.empty());
    }
    auto keep = std::make_shared<int>(0);
    add("\x81\x40", 0, keep);
    ASSERT_TRUE(shown()) << "a kept blank line takes a row";
    EXPECT_EQ(shown()->lines.size(), 1u);
    EXPECT_TRUE(log.log_history.empty()) << "but is not recorded";
}

TEST_F(log_fixture, texts_are_trimmed_by_whole_characters)
{
    struct {
        const char* name;
        std::string text, trimmed;
    } cases[] = {
        {"ASCII", "  hit \r\n", "hit"},
        {"full-width spaces", "\x81\x40hit\x81\x40", "hit"},
        // 0x83 0x81 is one character: its trail byte followed by '@' is not a full-width space.
        {"trail byte 0x81", "\x83\x81\x40", "\x83\x81\x40"},
        {"inner blanks stay", "a \x81\x40 b", "a \x81\x40 b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(trim_blank(c.text)), c.trimmed);
    }
    add(" hit ", 1);
    add("hit", 2);
    ASSERT_EQ(log.log_history.size(), 2u);
    EXPECT_EQ(log.log_history[0].text.c_str(), log.log_history[1].text.c_str()) << "equal lines share one string";
    EXPECT_EQ(log.text_pool.size(), 1u);
    // A pooled text is handed out as the pool's block; another is a copy that pools nothing.
    EXPECT_EQ(log.pooled_or_copy("hit").c_str(), log.log_history[0].text.c_str());
    EXPECT_EQ(log.pooled_or_copy(" hit ").str(), " hit ");
    EXPECT_EQ(log.text_pool.size(), 1u);

    // A wide battle text reaches the log in CP932; its full-width spaces are trimmed there.
    log.add_dynamic_log(3, std::wstring_view(L"\u3000\u65ac\u3063\u305f\u3000"), {});
    ASSERT_EQ(log.log_history.size(), 3u);
    EXPECT_EQ(log.log_history[2].text.str(), "\x8e\x61\x82\xc1\x82\xbd");
}

TEST_F(log_fixture, history_and_dump_sort_stably_by_serial)
{
    add("third", 3);
    add("[FF0000]first[]", 1);
    add("third again", 3);
    add("second", 2);
    EXPECT_EQ(log.log_history_dirty, 1);
    std::ostringstream out;
    log.dump_log(out);
    EXPECT_EQ(out.str(), "1: first\r\n2: second\r\n3: third\r\n3: third again\r\n");
    EXPECT_EQ(log.log_history_dirty, 0);

    add("zeroth", 0);
    add("third last", 3);
    std::vector<std::string> order;
    for (const auto& e : log.sorted_history())
        order.push_back(e.text.str());
    EXPECT_EQ(order,
              (std::vector<std::string>{"zeroth", "[FF0000]first[]", "second", "third", "third again", "third last"}));
}

TEST_F(log_fixture, the_window_lists_the_sorted_history_and_closes_on_cancel)
{
    bool closed = false;
    EXPECT_TRUE(log.open_stable_log(1, [&] { closed = true; }).expired()) << "no history, no window";
    EXPECT_EQ(core.suiciders.size(), 0u);

    texts.set(0, 33, {"History (%d)"});
    add("late", 9);
    add("early", 4);
    auto window = log.open_stable_log(0, [&] { closed = true; }).lock();
    ASSERT_TRUE(window);
    auto& menu = *window->menu;
    EXPECT_EQ(menu.item_count(), 2);
    ASSERT_TRUE(menu.grid()->ColumnHeader(0));
    EXPECT_NE(menu.grid()->ColumnHeader(0)->text.find("History (2)"), std::string::npos);
    EXPECT_NE(menu.grid()->GetItemAt(0, 0)->text.find("early"), std::string::npos);
    EXPECT_NE(menu.grid()->GetItemAt(0, 1)->text.find("late"), std::string::npos);
    EXPECT_EQ(menu.current_index, -1) << "opened on the newest line";
    EXPECT_EQ(menu.key(), 0x7fff800f);
    EXPECT_FALSE(menu.grid()->GetCursorAppearance()) << "a list to read: no cursor";

    inputter::state_t state;
    ASSERT_TRUE(menu.on_cancel);
    EXPECT_TRUE(menu.on_cancel(state, nullptr, nullptr, false));
    EXPECT_TRUE(closed);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_FALSE(window->attached());

    auto at_top = log.open_stable_log(1, {}).lock();
    EXPECT_EQ(at_top->menu->current_index, 0);
}

// Rows are built a chunk at a time; walking the whole history with the list's own up and down
// commands meets every line in order, the rows growing on the side the cursor nears.
TEST_F(log_fixture, the_window_builds_its_rows_as_the_cursor_walks)
{
    constexpr int lines = 200;
    for (int i = 0; i < lines; ++i)
        add(("line " + std::to_string(i)).c_str(), std::uint64_t(i));
    auto window = log.open_stable_log(0, {}).lock();
    ASSERT_TRUE(window);
    auto& menu = *window->menu;
    auto& grid = *menu.grid();
    EXPECT_EQ(menu.item_count(), stable_log_t::row_chunk) << "only the newest chunk is built at first";
    grid.SetCursor(0, menu.item_count() - 1, false);
    auto press = [&](menu2::Input_ID id) {
        inputter::state_t state;
        bool repeat = false, by_pointer = false;
        EXPECT_TRUE(menu.input_hook(state, grid, id, repeat, by_pointer));
        EXPECT_EQ(int(id), -1) << "the hook consumes the command";
    };
    auto line_at_cursor = [&] {
        const auto* item = grid.GetCursorItem();
        return item ? item->text.substr(2, item->text.size() - 4) : std::string("(none)");
    };
    for (int i = lines - 1; i > 0; --i) {
        ASSERT_EQ(line_at_cursor(), "line " + std::to_string(i));
        press(menu2::INPUT_UP);
    }
    EXPECT_EQ(line_at_cursor(), "line 0");
    EXPECT_EQ(menu.item_count(), lines);
    press(menu2::INPUT_UP);
    EXPECT_EQ(line_at_cursor(), "line 0") << "the cursor does not wrap";
    press(menu2::INPUT_DOWN);
    EXPECT_EQ(line_at_cursor(), "line 1");

    auto top = log.open_stable_log(1, {}).lock();
    EXPECT_EQ(top->menu->item_count(), stable_log_t::row_chunk);
    top->build_rows_around_cursor(false, true);
    EXPECT_EQ(top->menu->item_count(), lines) << "a jump to the end builds every line";
}

// The title is a data file's text: only a format whose one conversion takes an int is used as
// one; anything else (a string, a second number, a width from the arguments) gets the count
// appended and never reaches printf.
TEST(history_title, uses_the_text_as_a_format_only_when_safe)
{
    struct {
        const char* format;
        const char* title;
    } cases[] = {
        {"History (%d)", "History (7)"},
        {"%03i lines, 100%%", "007 lines, 100%"},
        {"%-4u|", "7   |"},
        {"%x", "7"},
        {"History", "History7"},
        {"%s", "%s7"},
        {"%d of %d", "%d of %d7"},
        {"%s %d", "%s %d7"},
        {"%n%d", "%n%d7"},
        {"%ld", "%ld7"},
        {"%*d", "%*d7"},
        {"%.999d", "%.999d7"},
        {"100%", "100%7"},
        {"%%d", "%%d7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(history_title(c.format, 7), c.title);
    }
}

TEST_F(log_fixture, an_unsafe_title_text_is_shown_with_the_count_appended)
{
    texts.set(0, 33, {"%s%s%n"});
    add("one", 1);
    auto window = log.open_stable_log(1, {}).lock();
    ASSERT_TRUE(window);
    const auto* title = window->menu->grid()->ColumnHeader(0);
    ASSERT_TRUE(title);
    EXPECT_NE(title->text.find("%s%s%n1"), std::string::npos) << title->text;
}

} // namespace
} // namespace halvex::Interface
