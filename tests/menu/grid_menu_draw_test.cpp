// The grid menu's drawing on a headless device: which decorations show, the scroll-bar
// position, the hooks, the mask pass, that only visible cells are visited, row headers of a
// scrolled menu, and a golden picture of a framed menu with scroll bar, arrows and cursor.
#include "grid_menu_fixture.h"
#include "menu/balloon/balloon.h"

namespace {

using namespace menu_test;

class GridMenuDrawing : public GridMenuDeviceTest {
protected:
    struct drawn_t {
        int column, row;
    };
    // Records every item the menu asks to draw instead of drawing it.
    void record(CMenu2& m)
    {
        m.draw_item = [this](const CMenu2&, const CMenu2Item::SDrawParam& p) { drawn.push_back({p.column, p.row}); };
    }
    std::vector<drawn_t> drawn;
};

TEST_F(GridMenuDrawing, ArrowsShowWhereTheMenuCanScroll)
{
    auto m = make(200, 96); // 4 of 10 rows
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    root().FrontWidget();
    const struct {
        const char* name;
        bool wrap;
        float scroll;
        bool up, down;
    } cases[] = {
        {"at the top", false, 0, false, true},
        {"at the bottom", false, 144, true, false},
        {"in the middle", false, 72, true, true},
        {"wrapping, at the top", true, 0, true, true},
        {"wrapping, at the bottom", true, 144, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->SetWrap(false, c.wrap);
        m->SetScroll(0, c.scroll);
        m->UpdateDecorations();
        EXPECT_EQ(m->ArrowVisible(0), c.up);
        EXPECT_EQ(m->ArrowVisible(2), c.down);
        EXPECT_FALSE(m->ArrowVisible(1));
        EXPECT_FALSE(m->ArrowVisible(3));
        EXPECT_TRUE(m->ScrollBarVisible(0));
        EXPECT_FALSE(m->ScrollBarVisible(1));
    }
    m->SetScroll(0, 72);
    m->UpdateDecorations();
    EXPECT_EQ(m->ScrollBar(0).appearance->GetPosition(), 500) << "half the scroll range";

    auto behind = make();
    root().BringToFront(behind.get());
    root().FrontWidget();
    m->UpdateDecorations();
    EXPECT_FALSE(m->ArrowVisible(0) || m->ArrowVisible(2)) << "a menu behind the front group shows no arrows";
}

TEST_F(GridMenuDrawing, OnlyVisibleCellsAreVisited)
{
    auto m = make(200, 100);
    fill(*m, {std::vector<std::uint32_t>(999, 0), std::vector<std::uint32_t>(999, 0)});
    record(*m);
    m->SetScroll(0, 24 * 500);
    m->Draw(false);
    // 100 pixels show four rows and part of a fifth: five rows of two columns.
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn.front().row, 500);
    EXPECT_EQ(drawn.back().column, 1);
    EXPECT_EQ(drawn.back().row, 504);
}

TEST_F(GridMenuDrawing, RowHeadersOfAScrolledMenuKeepTheirRowNumbers)
{
    auto m = make(200, 96);
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    m->SetEditingColumn(-1);
    for (int r = 0; r < 10; ++r)
        m->AddItem(CMenu2Item(0, "row " + std::to_string(r)));
    m->SetColumnHeader(CMenu2Item(0, "items"), 0);
    record(*m);
    m->SetScroll(0, 72);
    m->Draw(false);
    std::vector<int> headers, column_headers;
    for (const drawn_t& d : drawn) {
        if (d.column == -1) headers.push_back(d.row);
        if (d.row == -1) column_headers.push_back(d.column);
    }
    EXPECT_EQ(headers, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(column_headers, (std::vector<int>{0}));
}

TEST_F(GridMenuDrawing, HooksAndTheMaskPass)
{
    auto m = make(200, 96);
    fill(*m, {{0, 0}});
    record(*m);
    std::vector<std::string> hooks;
    bool allow = false;
    m->pre_draw = [&](const CMenu2&, bool stencil_only) {
        hooks.push_back(stencil_only ? "pre mask" : "pre");
        return allow;
    };
    m->post_draw = [&](const CMenu2&, bool stencil_only) { hooks.push_back(stencil_only ? "post mask" : "post"); };
    clear_to_pattern();
    const auto before = pixels();
    m->Draw(false);
    EXPECT_EQ(pixels(), before) << "a pre hook answering false suppresses everything, the frame too";
    EXPECT_TRUE(drawn.empty());
    allow = true;
    m->Draw(true);
    EXPECT_TRUE(drawn.empty()) << "the mask pass draws no items";
    EXPECT_NE(pixels(), before) << "but the frame";
    m->Draw(false);
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(hooks, (std::vector<std::string>{"pre", "pre mask", "post mask", "pre", "post"}));
}

TEST_F(GridMenuDrawing, AnItemWithoutTextOrAlphaDrawsNothing)
{
    auto m = make(200, 96);
    fill(*m, {{0}});
    clear_to_pattern();
    m->frame_shown = false;
    m->cursor_active = false;
    const auto before = pixels();
    CMenu2Item* item = m->GetItemAt(0, 0);
    for (std::uint32_t align : {0x100000u, 0u}) {
        SCOPED_TRACE(align ? "at the corner" : "aligned");
        item->SetFlags(align);
        item->SetText("");
        m->Draw(false);
        EXPECT_EQ(pixels(), before);
        item->SetText("text");
        item->SetColor(0x00FFFFFF);
        m->Draw(false);
        EXPECT_EQ(pixels(), before);
        item->SetColor(0xFFFFFFFF);
    }
    m->Draw(false);
    EXPECT_NE(pixels(), before) << "with text and colour it does draw";
}

TEST_F(GridMenuDrawing, HoldingTheDownArrowScrollsARowPerRepeat)
{
    auto m = make(200, 96);
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    root().FrontWidget();
    m->SetCursor(0, 3, true);
    m->UpdateDecorations();
    ASSERT_TRUE(m->ArrowVisible(2));
    const auto& arrow = m->Arrow(2);
    const menu2::SRect box = arrow.appearance->GetBounds(arrow.state.placement);
    ASSERT_LT(box.left, box.right) << "the arrow picture is there";
    const int ax = int((box.left + box.right) / 2), ay = int((box.top + box.bottom) / 2);
    EXPECT_EQ(m->HitTest(D3DXVECTOR2{float(ax), float(ay)}, false), (cell_t{-5, 2}));
    auto press = [&](std::uint32_t flags) {
        m->HandleEvent(menu2::SInputEvent{menu2::INPUT_LEFT_CLICK, flags, ax, ay}, 0);
        return m->GetScroll().y;
    };
    EXPECT_EQ(press(menu2::EVENT_PRESSED), 24.0f);
    EXPECT_EQ(press(menu2::EVENT_KIND_MASK), 48.0f);
    EXPECT_EQ(press(menu2::EVENT_KIND_MASK), 72.0f);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 6}));
    m->HandleEvent(menu2::SInputEvent{menu2::INPUT_LEFT_CLICK, 0, ax, ay}, 0);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 6})) << "releasing on the arrow decides nothing";
}

TEST_F(GridMenuDrawing, AFramedMenuWithScrollBarArrowsAndCursor)
{
    auto m = CMenu2::Create(D3DXVECTOR2{40, 28}, D3DXVECTOR2{220, 168}, {});
    std::vector<std::uint32_t> rows(30, 0);
    rows[2] = CMenu2Item::flag_unselectable;
    fill(*m, {rows, rows});
    for (int c = 0; c < 2; ++c) {
        m->SetEditingColumn(c);
        for (auto it = m->ItemsBegin(); it != m->ItemsEnd(); ++it)
            (*it)->SetEdgeColor(0x202060);
    }
    m->GetItemAt(0, 2)->SetColor(0xFFFFD040);
    m->SetCursor(1, 3, true);
    m->SetScroll(0, 48);
    measure_with_fonts();
    clear_to_pattern();
    frame();
    EXPECT_TRUE(m->ArrowVisible(0) && m->ArrowVisible(2));
    EXPECT_TRUE(golden::matches("../menu/grid_menu", crop(0, 0, 320, 240), 320, 240));
}

} // namespace

TEST_F(GridMenuDrawing, TheBalloonFactoryLoadsAtFullSizeAndSetsTheTail)
{
    texture_downscale = 0;
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        menu2::balloon_ptr_t balloon = menu2::MakeBalloonFactory("a balloon", kind)(300, 200);
        ASSERT_TRUE(balloon);
        EXPECT_EQ((balloon->flags & CBalloon::flag_tail_up) != 0, kind == 1);
        EXPECT_EQ((balloon->flags & CBalloon::flag_tail_never_up) != 0, kind == 2);
        EXPECT_EQ(texture_downscale, 1) << "a divisor of 0 comes back as 1";
    }
}
