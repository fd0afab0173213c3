// The grid menu's model and cursor: items and columns, colours and revisions, callbacks that
// drop the menu, and cursor moves over unselectable items, headers, wrapping and pages.
#include "grid_menu_fixture.h"

namespace {

using namespace menu_test;
using menu2::Input_ID;

TEST_F(GridMenuTest, ANewMenuHasOneEmptyColumn)
{
    auto m = make();
    EXPECT_EQ(m->GetColumnCount(), 1u);
    EXPECT_EQ(m->GetRowCount(), 0);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
    EXPECT_EQ(m->FindItemAt({0, 0}), nullptr);

    fill(*m, {{0, 0}});
    m->SetEditingColumn(-1);
    m->AddItem(CMenu2Item(0, "header 0"));
    m->AddItem(CMenu2Item(0, "header 1"));
    m->AddItem(CMenu2Item(0, "header 2"));
    EXPECT_EQ(m->GetRowCount(), 3) << "the header column counts as well";
    EXPECT_EQ(m->FindItemAt({-2, 0}), nullptr);
    EXPECT_EQ(m->FindItemAt({1, 0}), nullptr);
    EXPECT_EQ(m->FindItemAt({0, 2}), nullptr);
    ASSERT_NE(m->FindItemAt({-1, 2}), nullptr);
    EXPECT_EQ(m->FindItemAt({-1, 2})->text, "header 2");
}

TEST_F(GridMenuTest, TheColumnCountKeepsTheEditingColumn)
{
    auto m = make();
    ASSERT_TRUE(m->SetColumnCount(4));
    m->SetEditingColumn(3);
    EXPECT_FALSE(m->SetColumnCount(3));
    EXPECT_EQ(m->GetColumnCount(), 4u);
    m->SetEditingColumn(-1);
    EXPECT_TRUE(m->SetColumnCount(0));
    EXPECT_EQ(m->GetColumnCount(), 1u) << "0 counts as 1";
    {
        CMenu2::editing_column_guard_t guard(*m, 2);
        m->SetEditingColumn(0);
    }
    EXPECT_EQ(m->GetEditingColumn(), 0) << "column 2 is gone, so the guard leaves it";
}

TEST_F(GridMenuTest, ItemColoursRevisionsAndUserValues)
{
    CMenu2Item item(0, "a", 0xFF80FF03);
    EXPECT_EQ(item.colours[2], 0xFF407F01u) << "red, green and blue halved, rounded down";
    item.SetColor(0x7FFFFFFF);
    EXPECT_EQ(item.colours[0], 0x7FFFFFFFu);
    EXPECT_EQ(item.colours[2], 0x7F7F7F7Fu);
    item.revision = 0xFFFFFFFF;
    item.SetText("b");
    EXPECT_EQ(item.revision, 1u) << "the revision skips 0";
    const auto before = item.revision;
    item.SetText("b");
    EXPECT_EQ(item.revision, before) << "an unchanged text is no change";

    EXPECT_EQ(item.GetUserInt(), 0);
    item.SetUserInt(-5);
    EXPECT_EQ(item.user.tag(), any::CAny::tag_uint64);
    EXPECT_EQ(item.GetUserInt(), -5);
    item.user = any::CAny(0x100000007LL);
    item.SetUserInt(9);
    EXPECT_EQ(item.user.int64_value(), 0x100000009LL) << "only the low 32 bits change";
    item.user = any::CAny("text");
    EXPECT_EQ(item.GetUserInt(), 0);

    item.layout_cache = std::make_unique<menu2::item_layout_cache_t>();
    CMenu2Item copy(item);
    EXPECT_EQ(copy.layout_cache, nullptr) << "a copy measures its text itself";
    EXPECT_EQ(copy.user.string_value(), "text");
    item = copy;
    EXPECT_EQ(item.layout_cache, nullptr) << "a reassigned item drops its cache";
}

TEST_F(GridMenuTest, AResultCallbackMayDropTheLastReference)
{
    std::shared_ptr<CMenu2> owner;
    int calls = 0;
    owner = make(200, 96, [&](CMenu2& menu, bool decided, const cell_t* cell, bool) {
        owner.reset();
        ++calls;
        // Still alive while the callback runs.
        EXPECT_TRUE(decided);
        EXPECT_EQ(cell, nullptr);
        EXPECT_EQ(menu.GetColumnCount(), 1u);
        menu.on_result = nullptr;
    });
    fill(*owner, {{0, 0}});
    std::weak_ptr<CMenu2> watch = owner;
    owner->decide_without_cell = true;
    EXPECT_FALSE(owner->ProcessInput(menu2::INPUT_DECIDE, false, false)) << "deciding answers false";
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.expired()) << "the menu went once the callback returned";
}

TEST_F(GridMenuTest, DestructionCallsTheDestroySlotFirst)
{
    auto m = make();
    fill(*m, {{0}});
    std::vector<std::string> seen;
    m->on_destroy = [&](CMenu2& menu) { seen.push_back("destroy with " + std::to_string(menu.GetRowCount())); };
    m.reset();
    EXPECT_EQ(seen, std::vector<std::string>{"destroy with 1"});
    EXPECT_TRUE(root().Empty());
}

struct move_case_t {
    const char* name;
    std::vector<std::vector<std::uint32_t>> columns;
    bool wrap_horizontal, wrap;
    cell_t start;
    int id;
    bool repeat;
    cell_t expected;
};

TEST_F(GridMenuTest, CursorMovesSkipUnselectableItemsAndWrapOnlyWhenAllowed)
{
    constexpr std::uint32_t X = CMenu2Item::flag_unselectable;
    const move_case_t cases[] = {
        {"down over an unselectable item", {{0, X, 0}}, false, false, {0, 0}, 2, false, {0, 2}},
        {"up over an unselectable item", {{0, X, 0}}, false, false, {0, 2}, 1, false, {0, 0}},
        {"down at the bottom stays", {{0, 0, 0, 0, 0}}, false, false, {0, 4}, 2, false, {0, 4}},
        {"down at the bottom wraps", {{0, 0, 0, 0, 0}}, false, true, {0, 4}, 2, false, {0, 0}},
        {"a repeated down does not wrap", {{0, 0, 0, 0, 0}}, false, true, {0, 4}, 2, true, {0, 4}},
        {"up at the top wraps", {{0, 0, 0}}, false, true, {0, 0}, 1, false, {0, 2}},
        {"wrapping up skips a heading at the end", {{0, 0, X}}, false, true, {0, 0}, 1, false, {0, 1}},
        {"horizontal wrap alone does not wrap", {{0}, {0}, {0}}, true, false, {0, 0}, 3, false, {0, 0}},
        {"both wrap switches wrap left", {{0}, {0}, {0}}, true, true, {0, 0}, 3, false, {2, 0}},
        {"both wrap switches wrap right", {{0}, {0}, {0}}, true, true, {2, 0}, 4, false, {0, 0}},
        {"onto the empty cell of a short column", {{0, 0, 0, 0, 0}, {0, 0, 0}}, false, false, {0, 4}, 4, false, {1, 4}},
        {"right over an unselectable column", {{0}, {X}, {0}}, false, false, {0, 0}, 4, false, {2, 0}},
        {"headings stop the walk up", {{X, 0, 0}}, false, false, {0, 1}, 1, false, {0, 1}},
        {"to the last row past headings", {{0, 0, 0, X}}, false, false, {0, 0}, 14, false, {0, 2}},
        {"to the first row past headings", {{X, 0, 0, 0}}, false, false, {0, 3}, 13, false, {0, 1}},
        {"to the last column", {{0}, {0}, {0}}, false, false, {0, 0}, 16, false, {2, 0}},
        {"to the first column", {{0}, {0}, {0}}, false, false, {2, 0}, 15, false, {0, 0}},
        {"down keeping the screen", {{0, X, 0}}, false, false, {0, 0}, 6, false, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = make(300, 240);
        fill(*m, c.columns);
        m->SetWrap(c.wrap_horizontal, c.wrap);
        m->SetCursor(c.start, false);
        ASSERT_EQ(m->GetCursor(), c.start);
        m->ProcessInput(Input_ID(c.id), c.repeat, false);
        const cell_t got = m->GetCursor();
        EXPECT_EQ(got, c.expected) << "the cursor went to " << text_of(got) << ", expected " << text_of(c.expected);
    }
}

TEST_F(GridMenuTest, AColumnWithoutSelectableItemsKeepsTheCursor)
{
    constexpr std::uint32_t X = CMenu2Item::flag_unselectable;
    auto m = make();
    fill(*m, {{X, X}});
    int moves = 0;
    m->on_cursor_moved = [&](CMenu2&, const cell_t&) { ++moves; };
    for (int row : {0, 1, 5}) {
        EXPECT_FALSE(m->SetCursor(0, row, false)) << "row " << row;
        EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
    }
    EXPECT_EQ(moves, 0);
}

TEST_F(GridMenuTest, WrappingDownScrollsBackToTheTop)
{
    auto m = make(200, 48); // two rows visible
    fill(*m, {{0, 0, 0, 0, 0}});
    m->SetWrap(false, true);
    m->SetCursor(0, 4, true);
    EXPECT_EQ(m->GetScroll().y, 72.0f) << "the last row is in view";
    EXPECT_TRUE(m->ProcessInput(menu2::INPUT_DOWN, false, false));
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
    EXPECT_EQ(m->GetScroll().y, 0.0f);
    EXPECT_TRUE(m->ProcessInput(menu2::INPUT_UP, false, false));
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 4}));
    EXPECT_EQ(m->GetScroll().y, 72.0f) << "wrapping up shows the last row";
}

TEST_F(GridMenuTest, MovingUpOntoOnlyHeadingsRevealsThem)
{
    constexpr std::uint32_t X = CMenu2Item::flag_unselectable;
    auto m = make(200, 48);
    fill(*m, {{X, X, 0, 0, 0}});
    m->SetCursor(0, 4, true);
    m->SetCursor(0, 2, true);
    ASSERT_EQ(m->GetScroll().y, 48.0f);
    EXPECT_FALSE(m->ProcessInput(menu2::INPUT_UP, false, false));
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 2}));
    EXPECT_EQ(m->GetScroll().y, 24.0f) << "scrolled as far up as the cursor allows";
}

TEST_F(GridMenuTest, PageDownMovesAndScrollsByOnePage)
{
    auto m = make(200, 96); // 4 of 10 rows
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    EXPECT_EQ(m->GetPageSize(), (cell_t{1, 4}));
    EXPECT_TRUE(m->ProcessInput(menu2::INPUT_PAGE_DOWN, false, false));
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 4}));
    EXPECT_EQ(m->GetScroll().y, 96.0f);
    EXPECT_TRUE(m->ProcessInput(menu2::INPUT_PAGE_DOWN, false, false));
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 8}));
    EXPECT_EQ(m->GetScroll().y, 144.0f) << "clamped to the end of the content";
    m->SetPageSize(1, 3);
    EXPECT_EQ(m->GetPageSize(), (cell_t{1, 3}));
}

TEST_F(GridMenuTest, TheResultCallbackGetsTheCellByTheItemFlags)
{
    struct result_t {
        bool decided;
        bool has_cell;
        cell_t cell;
    };
    std::vector<result_t> results;
    auto m = make(200, 96, [&](CMenu2&, bool decided, const cell_t* cell, bool) {
        results.push_back({decided, cell != nullptr, cell ? *cell : cell_t{}});
    });
    fill(*m, {{0, CMenu2Item::flag_decide_without_cell, CMenu2Item::flag_cancel_without_cell}});
    m->cancel_without_cell = false;
    for (int row : {0, 1, 2}) {
        m->SetCursor(0, row, false);
        m->ProcessInput(menu2::INPUT_DECIDE, false, false);
        m->ProcessInput(menu2::INPUT_CANCEL, false, false);
    }
    ASSERT_EQ(results.size(), 6u);
    const bool expected_cell[6] = {true, true, false, true, true, false};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("result " + std::to_string(i));
        EXPECT_EQ(results[i].decided, i % 2 == 0);
        EXPECT_EQ(results[i].has_cell, expected_cell[i]);
    }
    m->cancel_without_cell = true;
    m->SetCursor(0, 0, false);
    m->ProcessInput(menu2::INPUT_CANCEL, false, false);
    EXPECT_FALSE(results.back().has_cell) << "cancelling reports no cell by default";
}

TEST_F(GridMenuTest, PreviousAndNextMenuMoveTheFocusWithinTheGroup)
{
    auto a = make();
    auto b = make();
    auto c = make();
    root().Focus(a.get());
    ASSERT_EQ(root().FrontWidget(), a.get());
    EXPECT_TRUE(a->ProcessInput(menu2::INPUT_NEXT_MENU, false, true));
    EXPECT_EQ(root().FrontWidget(), b.get());
    EXPECT_TRUE(b->ProcessInput(menu2::INPUT_PREVIOUS_MENU, false, true));
    EXPECT_EQ(root().FrontWidget(), a.get());
    b.reset();
    c.reset();
    EXPECT_FALSE(a->ProcessInput(menu2::INPUT_NEXT_MENU, false, true)) << "alone, no other menu takes it";
}

TEST_F(GridMenuTest, TheCursorAppearanceFollowsTheCursorAndTheFocus)
{
    auto m = make();
    fill(*m, {{0, 0, 0}});
    root().FrontWidget(); // the root tells the menu it is in front and focused
    ASSERT_TRUE(m->focused);
    m->Update();
    const auto& cursor = m->GetCursorAppearance();
    ASSERT_TRUE(cursor);
    m->SetCursor(0, 2, false);
    EXPECT_EQ(cursor->GetCellRow(), 2);
    m->Update();
    EXPECT_EQ(cursor->GetState(), 0);
    EXPECT_FALSE(cursor->IsInactive());
    auto other = make();
    root().FrontWidget();
    m->Update();
    EXPECT_EQ(cursor->GetState(), 1) << "in the front group, not focused";
    EXPECT_TRUE(cursor->IsInactive());
    root().BringToFront(other.get());
    root().FrontWidget();
    m->Update();
    EXPECT_EQ(cursor->GetState(), 2) << "behind the front group";
    EXPECT_EQ(m->CursorPlacement().y, 100.0f + 48.0f) << "the cursor's target is its cell";
}

} // namespace

TEST_F(GridMenuTest, ThePointerGlidesOntoTheCursorCell)
{
    auto m = make(200, 96);
    fill(*m, {{0, 0, 0}});
    m->SetCursor(0, 1, false);
    auto& target = halvex::app::software_pointer_target;
    EXPECT_TRUE(m->MoveMouseToCursor(false, false));
    // Six pixels in from the cell's right end, two above its bottom.
    EXPECT_EQ(target.x, 294);
    EXPECT_EQ(target.y, 145);
    EXPECT_EQ(target.gx, -1.0);
    EXPECT_EQ(m->mouse_move_request, 0);
    EXPECT_EQ(m->HitTest(D3DXVECTOR2{200, 136}, false), (cell_t{-1, 0})) << "nothing is hovered while it glides";

    target.clear();
    halvex::app::shell_settings().CursorAutoMove = 0;
    m->mouse_move_request = 1;
    m->MoveMouseToCursor(false, false);
    EXPECT_FALSE(target.pending()) << "the switch is off";
    EXPECT_EQ(m->mouse_move_request, 1);
    m->MoveMouseToCursor(false, true);
    EXPECT_FALSE(target.pending()) << "forced, the pointer jumps instead of gliding";
    EXPECT_EQ(m->mouse_move_request, 0);
    EXPECT_EQ(m->HitTest(D3DXVECTOR2{200, 136}, false), (cell_t{0, 1}));
}
