// The list menu widget: rows and their user data, layout under the draw transform, the replayed
// input and injected commands, the corner button and the pad-button rule, and pictures.
#include "app/cursor.h"
#include "menu/layer/item_text.h"
#include "menu/layer/scopes.h"
#include "menu/widget/menu.h"
#include "widget_fixture.h"

#include <cmath>

namespace {

using halvex::widget::menu::alignment;
using halvex::widget::menu::menu_t;
using menu2::CMenu2Item;

// NaN leaves a menu's width, or its place, to the widget.
const float unset_value = std::numeric_limits<float>::quiet_NaN();

halvex::draw::state_t scaled(float sx, float sy)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, sx, sy, 1);
    halvex::draw::state_t s;
    s.transform = std::make_shared<const D3DXMATRIX>(m);
    s.snap = 0;
    return s;
}

class MenuWidget : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        halvex::app::software_pointer_target.clear();
        display_scale = 1.0;
        open_device(1280, 720);
        use_sample_tables();
        halvex::widget::menu::set_default_edge_colour(0);
    }
    void TearDown() override
    {
        menu2::set_text_measurer(nullptr);
        halvex::widget::menu::set_input_device_kind_source(nullptr);
        halvex::widget::menu::set_default_edge_colour(0);
        halvex::widget::menu::forget_button_images();
        halvex::app::software_pointer_target.clear();
        WidgetTest::TearDown();
    }
    // Texts 10 pixels per byte, so that widths are known.
    void fixed_widths() { menu2::set_text_measurer(&fixed_widths_); }
    static std::shared_ptr<menu_t> make(bool two_columns = false, float width = unset_value, int rows = -1,
                                        D3DXVECTOR2 at = {640, 360}, alignment align = {0, 0})
    {
        return menu_t::create(0, 20, two_columns, at, width, rows, align);
    }
    void prepare(menu_t& m, halvex::draw::state_t state = {}) { m.prepare(state); }
    std::vector<std::uint32_t> draw_menu(menu_t& m)
    {
        clear_to_pattern();
        halvex::draw::state_t state;
        m.prepare(state);
        m.draw(state);
        return pixels();
    }

    struct inputter_state_t : halvex::inputter::state_t {
        halvex::inputter::pointer_t pointer_record;
        halvex::inputter::capture_t capture_record;
        inputter_state_t()
        {
            pointer = &pointer_record;
            capture = &capture_record;
        }
    };
    inputter_state_t input;
    menu_test::fixed_widths_t fixed_widths_;
};

// A row's '`' splits it into padded pieces; the byte after a CP932 lead byte is never one, or a
// name such as "チ" (83 60) would lose its first character and the colour of its line.
TEST(MenuRowTicks, FoundOutsideTwoByteCharacters)
{
    using halvex::widget::menu::find_row_tick;
    const std::size_t none = std::string_view::npos;
    struct {
        const char* text;
        std::size_t from, expected;
    } const cases[] = {
        {"a`b", 0, 1},
        {"a`b`c", 2, 3},
        {"\x83\x60\x83\x72", 0, none},   // "チビ"
        {"[ff8000]\x83\x60[]`x", 0, 12}, // a coloured "チ", then a real tick
        {"\x83", 0, none},               // a lead byte cut off at the end
        {"`", 1, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_row_tick(c.text, c.from), c.expected);
    }
}

TEST_F(MenuWidget, RowsCarryTheirUserDataAndTheWidgetsMarks)
{
    auto m = make(true, unset_value, -1, {unset_value, unset_value});
    EXPECT_EQ(m->position().x, 640);
    EXPECT_EQ(m->position().y, 360);
    halvex::widget::menu::set_default_edge_colour(0xFF000000);
    auto black = make(true);
    black->add_two_column_row("a`b", "x", any::CAny(10), 0xFFFFFFFF, 0);
    black->add_text_row("plain", any::CAny(20), 0xFFFFFFFF, 0);
    black->add_count_row("count", any::CAny(30));

    EXPECT_EQ(black->item_count(), 3);
    const any::CAny* second = black->user_data_at(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->low32(), 20);
    EXPECT_EQ(black->user_data_at(3), nullptr);
    EXPECT_EQ(black->user_data_at(-1), nullptr);

    auto& grid = *black->grid();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(grid.FindItemAt({0, row})->GetUserInt(), row + 1);
        EXPECT_EQ(grid.FindItemAt({1, row})->GetUserInt(), row + 1);
        EXPECT_EQ(grid.FindItemAt({0, row})->edge_colour, 0xFF000000u);
    }
    EXPECT_NE(grid.FindItemAt({0, 0})->flags & menu_t::flag_backquote, 0u) << "the column-0 item of a`b";
    EXPECT_EQ(grid.FindItemAt({1, 0})->flags & menu_t::flag_backquote, 0u) << "never on column 1";
    EXPECT_EQ(grid.FindItemAt({0, 1})->flags & menu_t::flag_backquote, 0u);
    EXPECT_EQ(grid.FindItemAt({0, 1})->text, "  plain  ");
    EXPECT_EQ(grid.FindItemAt({1, 2})->text, "-1  ") << "the count row shows -1 whatever its text";
    EXPECT_NE(grid.FindItemAt({1, 2})->flags & menu_t::flag_second_column, 0u);

    int visited = 0;
    black->for_each_row([&](any::CAny& data, CMenu2Item& item, CMenu2Item* column1) {
        EXPECT_EQ(data.low32(), (visited + 1) * 10);
        EXPECT_EQ(item.GetUserInt(), visited + 1);
        EXPECT_TRUE(column1);
        return ++visited < 2;
    });
    EXPECT_EQ(visited, 2) << "stops when the visitor says so";
}

TEST_F(MenuWidget, LayoutFollowsFontSizeWidthScaleAndAlignment)
{
    fixed_widths();
    // Width 300 under a horizontal scale of 1.5: 450 wide, cells 225 in two columns.
    auto two = make(true, 300, 5, {640, 360});
    two->add_two_column_row("a", "b", {}, 0xFFFFFFFF, 0);
    two->set_title("T", 0xFFFFFFFF);
    prepare(*two, scaled(1.5f, 1.0f));
    EXPECT_EQ(two->grid()->GetSize().x, 450);
    EXPECT_EQ(two->grid()->GetSize().y, 144) << "p 20, h 24: a title row and 5 rows";
    EXPECT_EQ(two->grid()->GetCellSize().x, 225);

    // 450 x 144 centred on (640, 360) under no transform.
    auto one = make(false, 450, 5, {640, 360}, {0, 0});
    one->add_text_row("a", {}, 0xFFFFFFFF, 0);
    one->set_title("T", 0xFFFFFFFF);
    prepare(*one);
    EXPECT_EQ(one->grid()->x, 415);
    EXPECT_EQ(one->grid()->y, 288);
    auto untitled = make(false, 450, 5);
    prepare(*untitled);
    EXPECT_EQ(untitled->grid()->GetSize().y, 120);

    // Automatic width: the widest row is 180 + 90 measured, plus half the pixel size between.
    auto measured = make(true, unset_value, -1);
    measured->add_two_column_row(std::string(16, 'x'), std::string(7, 'y'), {}, 0xFFFFFFFF, 0);
    measured->add_two_column_row("short", "1", {}, 0xFFFFFFFF, 0);
    prepare(*measured);
    EXPECT_EQ(measured->grid()->GetSize().x, 280);
    EXPECT_EQ(measured->grid()->GetCellSize().x, 140);

    // A negative current index puts the cursor on the last row; the value column in two columns.
    measured->current_index = -1;
    prepare(*measured);
    EXPECT_EQ(measured->grid()->GetCursor().row, 1);
    EXPECT_EQ(measured->grid()->GetCursor().column, 1);
    EXPECT_EQ(measured->current_index, menu_t::no_index);
}

TEST_F(MenuWidget, AnInjectedDecideReachesTheHandlerOnTheThirdInputStep)
{
    auto m = make();
    for (int i = 0; i < 3; ++i)
        m->add_text_row("row " + std::to_string(i), any::CAny(100 + i), 0xFFFFFFFF, 0);
    std::vector<std::int32_t> decided;
    m->on_decide = [&](halvex::inputter::state_t&, CMenu2Item* item, const any::CAny* data, bool by_pointer) {
        EXPECT_TRUE(item);
        EXPECT_FALSE(by_pointer);
        decided.push_back(data ? data->low32() : -1);
        return true;
    };
    prepare(*m);
    m->grid()->SetCursor(0, 2, false);
    m->inject_decide();

    m->input(input);
    EXPECT_EQ(m->current_index, 0) << "the first step hands the index to the next prepare";
    EXPECT_TRUE(decided.empty());
    prepare(*m);
    EXPECT_EQ(m->grid()->GetCursor().row, 0);
    m->input(input);
    EXPECT_TRUE(decided.empty()) << "the second step queues the decide";
    m->input(input);
    EXPECT_EQ(decided, std::vector<std::int32_t>{100}) << "the third step processes it on row 0";
    EXPECT_EQ(input.accepts_input, 0) << "the handled decide takes the input";
    input.accepts_input = 1;
    m->input(input);
    EXPECT_EQ(decided.size(), 1u);
}

TEST_F(MenuWidget, InputQueuedByTheGridIsReplayedInTheWidgetsTurnOnly)
{
    auto m = make();
    m->add_text_row("a", any::CAny(1), 0xFFFFFFFF, 0);
    m->add_text_row("b", any::CAny(2), 0xFFFFFFFF, 0);
    int cancels = 0;
    m->on_cancel = [&](halvex::inputter::state_t&, CMenu2Item* item, const any::CAny*, bool) {
        EXPECT_EQ(item, nullptr) << "a cancel carries no cell";
        return ++cancels, true;
    };
    prepare(*m);
    auto& grid = *m->grid();
    EXPECT_EQ(grid.final_filter(grid, menu2::INPUT_DOWN, false, false, false), menu2::Input_ID(-1))
        << "the grid menu does nothing now";
    EXPECT_EQ(grid.GetCursor().row, 0);
    // The hook may replace the id; 0 keeps the first one.
    std::vector<int> hooked;
    m->input_hook = [&](halvex::inputter::state_t&, menu2::CMenu2&, menu2::Input_ID& id, bool&, bool&) {
        hooked.push_back(int(id));
        id = menu2::Input_ID(0);
        return false;
    };
    m->input(input);
    EXPECT_EQ(hooked, std::vector<int>{menu2::INPUT_DOWN});
    EXPECT_EQ(grid.GetCursor().row, 1) << "replayed with its first id";

    // Input already taken by a node before: the queue is dropped.
    grid.final_filter(grid, menu2::INPUT_CANCEL, false, false, false);
    input.accepts_input = 0;
    m->input(input);
    input.accepts_input = 1;
    m->input(input);
    EXPECT_EQ(cancels, 0);
    grid.final_filter(grid, menu2::INPUT_CANCEL, false, false, false);
    m->input(input);
    EXPECT_EQ(cancels, 1);
}

TEST_F(MenuWidget, HeldPadButtonsDropNonPointerInputsOnlyForAPad)
{
    auto m = make();
    m->add_text_row("a", any::CAny(1), 0xFFFFFFFF, 0);
    int decides = 0;
    m->on_decide = [&](halvex::inputter::state_t&, CMenu2Item*, const any::CAny*, bool) { return ++decides, true; };
    prepare(*m);
    auto& grid = *m->grid();
    menu_test::scripted().di.pad_state.state.rgbButtons[0] = 0x80;

    struct case_t {
        const char* name;
        int kind;
        bool by_pointer;
        int decides;
    } cases[] = {
        {"keyboard device, pad held", 0, false, 1},
        {"pad device, pad held", 1, false, 0},
        {"pad device, from the pointer", 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct fixed_kind_t final : halvex::widget::menu::input_device_kind_source_t {
            int value = 0;
            int kind() override { return value; }
        };
        static fixed_kind_t kind;
        kind.value = c.kind;
        halvex::widget::menu::set_input_device_kind_source(&kind);
        decides = 0;
        grid.final_filter(grid, menu2::INPUT_DECIDE, false, c.by_pointer, false);
        m->input(input);
        input.accepts_input = 1;
        EXPECT_EQ(decides, c.decides);
    }
}

TEST_F(MenuWidget, TheCornerButtonCancelsWithItsValueOnceOnAReleaseInside)
{
    auto m = make(false, 200, 3, {640, 360});
    m->add_text_row("a", any::CAny(1), 0xFFFFFFFF, 0);
    m->make_button(any::CAny(77));
    std::vector<std::int32_t> cancelled;
    m->on_cancel = [&](halvex::inputter::state_t&, CMenu2Item* item, const any::CAny* value, bool by_pointer) {
        EXPECT_EQ(item, nullptr);
        EXPECT_TRUE(by_pointer);
        cancelled.push_back(value ? value->low32() : -1);
        return true;
    };
    draw_menu(*m);
    const auto hit = m->button_hit_rect();
    ASSERT_FALSE(std::isnan(hit.left)) << "the drawer places the button";
    EXPECT_EQ(hit.right - hit.left, 24);
    auto& mouse = menu_test::scripted().di.mouse_state;
    auto step = [&](float x, float y, bool down) {
        mouse.buttons_prev[0] = mouse.buttons[0];
        mouse.buttons[0] = down ? 0x80 : 0;
        input.pointer_record.x = x, input.pointer_record.y = y;
        input.accepts_input = 1;
        m->input(input);
    };
    const float cx = (hit.left + hit.right) / 2, cy = (hit.top + hit.bottom) / 2;
    step(cx, cy, false);
    EXPECT_EQ(m->button_state(), 1) << "hover";
    step(cx, cy, true);
    EXPECT_EQ(m->button_state(), 2) << "pressed inside";
    EXPECT_EQ(input.capture_record.node.lock(), nullptr) << "no serving node given: nothing captured";
    step(hit.right + 5, cy, true);
    EXPECT_EQ(m->button_state(), 3) << "pressed, pointer outside";
    step(cx, cy, true);
    step(cx, cy, false);
    EXPECT_EQ(cancelled, std::vector<std::int32_t>{77});
    EXPECT_EQ(m->button_state(), 1);
    step(cx, cy, false);
    EXPECT_EQ(cancelled.size(), 1u) << "once";

    step(cx, cy, true);
    step(hit.right + 5, cy, true);
    step(hit.right + 5, cy, false);
    EXPECT_EQ(cancelled.size(), 1u) << "released outside: nothing";
}

TEST_F(MenuWidget, TheCaptionAndTheTopRowEndBeforeTheCornerButton)
{
    // An item's name over its commands ran under the button.
    fixed_widths();
    struct case_t {
        const char* name;
        std::uint32_t flags; // of the top row
        bool title;
    };
    const case_t cases[] = {
        {"a left-aligned top row", 0, false},
        {"a centred top row", menu2::ALIGN_CENTRE, false},
        {"a caption", 0, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = make(false, unset_value, -1, {640, 360}, {-1, -1});
        if (c.title) m->set_title("Cave moss", 0xFF00FFFF);
        m->add_aligned_text_row(2, "Healing potion", {}, 0xFF00FFFF, c.flags);
        m->add_text_row("Use", any::CAny(1), 0xFFFFFFFF, 0);
        m->make_button(any::CAny(58));
        draw_menu(*m);
        const auto hit = m->button_hit_rect();
        ASSERT_FALSE(std::isnan(hit.left));
        menu2::CMenu2& grid = *m->grid();
        const menu2::SRect& content = grid.Geometry().content_rect;
        const CMenu2Item* top = c.title ? grid.ColumnHeader(0) : grid.FindItemAt({0, 0});
        ASSERT_TRUE(top);
        const float w = float(top->text.size() * 10);
        const float end =
            (top->flags & menu2::ALIGN_CENTRE) ? (content.left + content.right + w) / 2 : content.left + w;
        EXPECT_LE(end, hit.left) << "the text ends at " << end << ", the button starts at " << hit.left;
    }
    // A menu of its own width keeps it.
    auto fixed = make(false, 100, -1, {640, 360}, {-1, -1});
    fixed->add_aligned_text_row(2, "Healing potion", {}, 0xFF00FFFF, 0);
    fixed->make_button(any::CAny(58));
    prepare(*fixed);
    EXPECT_EQ(fixed->grid()->GetSize().x, 100.0f);
}

TEST_F(MenuWidget, AttachedMenusLeaveTheirDrawingToTheRoot)
{
    auto a = make(false, 200, 2);
    prepare(*a);
    halvex::draw::state_t state;
    a->draw(state);
    EXPECT_FALSE(a->grid()->visible) << "drawn by the widget, hidden from the root";
    EXPECT_FALSE(halvex::widget::menu::attached_menus_alive());
    {
        auto b = make(false, 200, 2);
        b->attach();
        EXPECT_TRUE(halvex::widget::menu::attached_menus_alive());
        a->draw(state);
        EXPECT_TRUE(a->grid()->visible) << "the root draws it in its group order";
    }
    EXPECT_FALSE(halvex::widget::menu::attached_menus_alive()) << "the token goes with the last attached menu";
}

TEST_F(MenuWidget, Pictures)
{
    menu2::draw_scope_t scope;
    {
        auto m = make(false, 240, 3, {320, 180}, {0, 0});
        m->set_title("Title", 0xFFFFFF80);
        for (const char* row : {"First", "Second", "Third"})
            m->add_text_row(row, {}, 0xFFFFFFFF, 0);
        EXPECT_TRUE(golden::matches("../menu/menu_widget_titled", draw_menu(*m), int(width), int(height)));
    }
    {
        halvex::widget::menu::set_default_edge_colour(0xFF000000);
        auto m = make(true, 320, 3, {100, 100}, {-1, -1});
        m->set_two_column_titles("Name", "Value");
        m->add_two_column_row("Strength", "12", {}, 0xFFFFFFFF, 0);
        m->add_two_column_row("Speed", "7", {}, 0xFFFFFFFF, 0);
        m->add_two_column_row("Luck", "3", {}, 0xFFFFFFFF, 0);
        EXPECT_TRUE(golden::matches("../menu/menu_widget_two_columns", draw_menu(*m), int(width), int(height)));
    }
    {
        auto m = make(false, 200, 2, {640, 360}, {0, 0});
        m->add_text_row("a", {}, 0xFFFFFFFF, 0);
        m->make_button(any::CAny(1));
        draw_menu(*m);
        const auto hit = m->button_hit_rect();
        auto& mouse = menu_test::scripted().di.mouse_state;
        const char* names[] = {"menu_widget_button_normal", "menu_widget_button_hover", "menu_widget_button_pressed"};
        for (int state = 0; state < 3; ++state) {
            SCOPED_TRACE(names[state]);
            mouse.buttons_prev[0] = mouse.buttons[0];
            mouse.buttons[0] = state == 2 ? 0x80 : 0;
            input.pointer_record.x = state == 0 ? 0 : hit.left + 2;
            input.pointer_record.y = state == 0 ? 0 : hit.top + 2;
            input.accepts_input = 1;
            m->input(input);
            ASSERT_EQ(m->button_state(), state);
            clear_to_pattern();
            halvex::draw::state_t ds;
            m->prepare(ds);
            m->draw(ds);
            const auto all = pixels();
            // The corner around the button only.
            const int x0 = int(hit.left) - 8, y0 = int(hit.top) - 8, w = 40, h = 40;
            std::vector<std::uint32_t> cut;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    cut.push_back(all[std::size_t(y) * width + std::size_t(x)]);
            EXPECT_TRUE(golden::matches(std::string("../menu/") + names[state], cut, w, h));
        }
    }
}

} // namespace
