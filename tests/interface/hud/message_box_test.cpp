// The notice and question boxes: their rows, how they close and what they report. Confirm and
// cancel reach a box as the widget layer hands them over (the menu's queued commands), Y and N
// through the input layer and the menu's per-frame update.
#include "battle/text/bt_text.h"
#include "box_input.h"
#include "interface/hud/message_box.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <cmath>

namespace halvex::Interface {
namespace {

class message_box_fixture : public testing::box_input_fixture {
protected:
    void SetUp() override
    {
        box_input_fixture::SetUp();
        texts.set(0, 15, {"Yes"});
        texts.set(0, 16, {"No"});
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        widget::menu::set_default_edge_colour(0);
        box_input_fixture::TearDown();
    }
    // What the widget layer hands a menu for a Return (decide) or an Escape (cancel) key.
    static void queue(widget::menu::menu_t& menu, menu2::Input_ID id)
    {
        auto& grid = *menu.grid();
        grid.final_filter(grid, id, false, false, false);
    }
    static std::string row_text(widget::menu::menu_t& menu, int row)
    {
        const auto* item = menu.grid()->GetItemAt(0, row);
        return item ? item->text.substr(2, item->text.size() - 4) : "(none)";
    }
    static std::uint32_t row_flags(widget::menu::menu_t& menu, int row)
    {
        const auto* item = menu.grid()->GetItemAt(0, row);
        return item ? item->flags & 0xFFFF : 0;
    }

    battle::bt_text_table_t texts;
};

TEST(notice_lines, split_at_line_feeds_by_characters)
{
    struct {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF, LF, an empty line and a last line", "A\r\n+B\n\nC", {"A", "+B", "", "C"}},
        {"a closing line feed adds no row", "A\n", {"A"}},
        {"a lone carriage return stays", "A\rB", {"A\rB"}},
        // 0x81 leads a double-byte character, which takes the next byte whatever it is.
        {"a double-byte character is never split", "\x81\n\n+", {"\x81\n", "+"}},
        {"a trail byte that looks like a break is not one", "\x83\x5c\nX", {"\x83\x5c", "X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notice_lines(c.text), c.lines);
    }
}

TEST_F(message_box_fixture, a_notice_shows_its_lines_as_rows_and_closes_on_confirm)
{
    int closed = 0;
    std::weak_ptr<notice_msgbox_t> weak = notice_msgbox_t::create(&core, "A\r\n+B\n\nC", [&] { ++closed; });
    auto box = weak.lock();
    ASSERT_TRUE(box);
    auto& menu = *box->menu;
    ASSERT_EQ(menu.item_count(), 4);
    const std::pair<const char*, std::uint32_t> rows[] = {{"A", 0x1a}, {"B", 0x41a}, {"", 0x1a}, {"C", 0x1a}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row_text(menu, i), rows[i].first);
        EXPECT_EQ(row_flags(menu, i), rows[i].second);
    }
    EXPECT_EQ(menu.key(), 0x7fffff83);
    EXPECT_EQ(menu.order(), std::int32_t(0x80000003u));
    EXPECT_EQ(menu.current_index, -1) << "on the last row";
    EXPECT_EQ(menu.position(), (D3DXVECTOR2{640, 360}));
    EXPECT_TRUE(menu.grid()->decide_without_cell) << "a confirm anywhere closes it";
    EXPECT_FALSE(menu.grid()->GetCursorAppearance()) << "nothing to choose: no cursor";
    EXPECT_EQ(core.suiciders.size(), 1u);

    auto probe = std::make_shared<testing::input_probe_t>();
    core.inputters.add(probe);
    queue(menu, menu2::INPUT_DECIDE);
    box.reset();
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(played(), std::vector<std::string>{"se001"});
    EXPECT_TRUE(weak.expired()) << "the box and its menu leave the registries";
    EXPECT_EQ(probe->heard, 0) << "the confirm is taken";
    EXPECT_TRUE(core.input_blocked());
}

TEST_F(message_box_fixture, a_notice_cancelled_plays_the_cancel_sound_and_closes_too)
{
    int closed = 0;
    auto box = notice_msgbox_t::create(&core, "Only line", [&] { ++closed; }).lock();
    ASSERT_TRUE(box);
    queue(*box->menu, menu2::INPUT_CANCEL);
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(played(), std::vector<std::string>{"se002"});
    EXPECT_FALSE(box->attached());
}

TEST_F(message_box_fixture, an_empty_notice_shows_nothing_and_never_calls_back)
{
    int closed = 0;
    auto weak = notice_msgbox_t::create(&core, "", [&] { ++closed; });
    EXPECT_TRUE(weak.expired()) << "only its maker held it";
    EXPECT_EQ(core.suiciders.size(), 0u);
    frame({"key down Return"});
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(played().empty());
}

TEST_F(message_box_fixture, a_notice_moves_sideways_by_its_share_of_half_the_canvas)
{
    auto box = notice_msgbox_t::create(&core, "Keys", {}, 0.25f).lock();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->menu->position(), (D3DXVECTOR2{800, 360}));
    auto tie = notice_msgbox_t::create(&core, "Keys", {}, 1.0f / 1280.0f).lock();
    EXPECT_EQ(tie->menu->position().x, 640.0f) << "640.5 rounds to the even neighbour";
}

TEST_F(message_box_fixture, a_question_offers_yes_and_no_under_its_header)
{
    auto box = query_msgbox_t::create_default(&core, "Go down?", {}, true).lock();
    ASSERT_TRUE(box);
    auto& menu = *box->menu;
    const auto* header = menu.grid()->ColumnHeader(0);
    ASSERT_TRUE(header);
    EXPECT_NE(header->text.find("Go down?"), std::string::npos);
    EXPECT_EQ(header->colours[0], 0xFF00FFFFu);
    EXPECT_EQ(header->edge_colour, 0xFF000000u) << "white-on-black edges for every box text";
    ASSERT_EQ(menu.item_count(), 2);
    EXPECT_EQ(row_text(menu, 0), "Yes");
    EXPECT_EQ(row_text(menu, 1), "No");
    const any::CAny* yes = menu.user_data_at(0);
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->int64_value(), 1);
    EXPECT_EQ(menu.current_index, 0) << "the cursor starts on yes";

    auto labelled = query_msgbox_t::create(&core, "Leave?", "Leave now", {}, false).lock();
    EXPECT_EQ(row_text(*labelled->menu, 0), "Leave now");
    EXPECT_EQ(labelled->menu->current_index, 1) << "the cursor starts on no";
}

// Confirm on each row, cancel, and Y or N with the cursor on either row.
TEST_F(message_box_fixture, a_question_reports_the_confirmed_row_and_plays_its_sound)
{
    struct {
        const char* name;
        int cursor_row;
        const char* key; // null: the menu's own command
        menu2::Input_ID command;
        bool answer;
    } cases[] = {
        {"confirm on yes", 0, nullptr, menu2::INPUT_DECIDE, true},
        {"confirm on no", 1, nullptr, menu2::INPUT_DECIDE, false},
        {"cancel on yes", 0, nullptr, menu2::INPUT_CANCEL, false},
        {"Y on yes", 0, "Y", menu2::INPUT_DECIDE, true},
        {"Y on no confirms the no row", 1, "Y", menu2::INPUT_DECIDE, false},
        {"N on yes cancels", 0, "N", menu2::INPUT_CANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        played().clear();
        std::vector<bool> answers;
        auto box = query_msgbox_t::create_default(
                       &core, "Go down?", [&](bool yes) { answers.push_back(yes); }, true)
                       .lock();
        ASSERT_TRUE(box);
        auto& grid = *box->menu->grid();
        grid.SetCursor(0, c.cursor_row, false);
        if (c.key) {
            frame({(std::string("key down ") + c.key).c_str()});
            EXPECT_TRUE(answers.empty()) << "the key waits for the menu's update";
            // The menu's update, as the widget layer runs it every frame. The box's own poll
            // takes the key, so a second update queues nothing more.
            grid.Advance(1.0 / 60);
            grid.Advance(1.0 / 60);
            frame({(std::string("key up ") + c.key).c_str()});
        } else {
            queue(*box->menu, c.command);
            frame();
        }
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_EQ(played(), std::vector<std::string>{c.answer ? "se001" : "se002"});
        EXPECT_FALSE(box->attached());
        for (int i = 0; i < 20; ++i)
            frame(); // the input block after the answer runs out
    }
}

TEST_F(message_box_fixture, y_and_n_do_nothing_while_another_menu_is_in_front)
{
    std::vector<bool> answers;
    auto box = query_msgbox_t::create_default(
                   &core, "Go down?", [&](bool yes) { answers.push_back(yes); }, true)
                   .lock();
    ASSERT_TRUE(box);
    auto front = widget::menu::menu_t::create(0, 20, false, {640, 360}, NAN, -1, {0, 0});
    front->attach();
    frame({"key down Y"});
    box->menu->grid()->Advance(1.0 / 60);
    frame();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(box->attached());
}

TEST_F(message_box_fixture, a_core_cleared_by_force_runs_no_callback_and_plays_nothing)
{
    int closed = 0;
    std::vector<bool> answers;
    auto gone = std::make_unique<core::core_t>();
    auto notice = notice_msgbox_t::create(gone.get(), "Bye", [&] { ++closed; });
    auto query = query_msgbox_t::create_default(
        gone.get(), "Stay?", [&](bool yes) { answers.push_back(yes); }, true);
    gone.reset();
    EXPECT_TRUE(notice.expired());
    EXPECT_TRUE(query.expired());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(played().empty());
}

} // namespace
} // namespace halvex::Interface
