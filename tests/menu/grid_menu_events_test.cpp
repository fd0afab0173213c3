// The grid menu's events: clicks on cells and inside the menu, the drag distance, the thumb
// drag and its abandonment, hover, the wheel's pause before wrapping, the key-only switches,
// repeats, filters and the item balloon.
#include "grid_menu_fixture.h"

namespace {

using namespace menu_test;
using menu2::SInputEvent;

struct result_t {
    bool decided;
    bool has_cell;
    cell_t cell;
    bool by_pointer;
};

class GridMenuEvents : public GridMenuTest {
protected:
    // A menu at (100, 100), 200 × 96 (four rows of 24 in view), of `rows` items.
    std::shared_ptr<CMenu2> menu(int rows, std::vector<std::uint32_t> flags = {})
    {
        auto m = make(200, 96, [this](CMenu2&, bool decided, const cell_t* cell, bool by_pointer) {
            results.push_back({decided, cell != nullptr, cell ? *cell : cell_t{}, by_pointer});
        });
        flags.resize(std::size_t(rows), 0);
        fill(*m, {flags});
        root().FrontWidget(); // the root sorts: the menu is front and focused
        return m;
    }
    static std::uint32_t send(CMenu2& m, int id, std::uint32_t flags, int x, int y, std::uint32_t state = 0)
    {
        return m.HandleEvent(SInputEvent{id, flags, x, y}, state);
    }
    static std::uint32_t move(CMenu2& m, int x, int y) { return send(m, menu2::INPUT_POINTER_MOVED, 0, x, y); }
    static void click(CMenu2& m, int button, int x, int y, int release_x, int release_y)
    {
        send(m, menu2::INPUT_LEFT_CLICK + button, menu2::EVENT_PRESSED, x, y);
        send(m, menu2::INPUT_LEFT_CLICK + button, 0, release_x, release_y);
    }
    static std::uint32_t input(CMenu2& m, int id, bool repeat = false)
    {
        return send(m, id, repeat ? menu2::EVENT_KIND_MASK : menu2::EVENT_PRESSED, 0, 0);
    }
    // The centre of row r's cell.
    static int row_y(int r) { return 112 + 24 * r; }

    std::vector<result_t> results;
};

TEST_F(GridMenuEvents, ClickingAnItemDecidesItOnlyWhenReleasedOnIt)
{
    auto m = menu(10);
    EXPECT_EQ(move(*m, 200, row_y(2)) & menu2::HANDLE_POINTER_OVER, menu2::HANDLE_POINTER_OVER);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 2})) << "hovering selects";
    click(*m, 0, 200, row_y(2), 200, row_y(2));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].decided);
    EXPECT_TRUE(results[0].has_cell);
    EXPECT_EQ(results[0].cell, (cell_t{0, 2}));
    EXPECT_TRUE(results[0].by_pointer);

    move(*m, 200, row_y(1));
    click(*m, 0, 200, row_y(1), 200, row_y(3));
    EXPECT_EQ(results.size(), 1u) << "pressed on one item and released on another";
    EXPECT_FALSE(m->HasPressRecord());

    // Past the drag distance, but released on the pressed cell: still a decision.
    click(*m, 0, 200, row_y(1) - 6, 206, row_y(1) + 5);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].cell, (cell_t{0, 1}));
}

TEST_F(GridMenuEvents, AnAdvanceCallbackThatReplacesItselfRunsToItsEnd)
{
    auto m = menu(1);
    std::vector<std::string> calls;
    // Its captured state is read after the slot no longer holds it.
    const auto name = std::make_shared<std::string>("first");
    m->on_advance = [&calls, name](CMenu2& g, double) {
        g.on_advance = [&calls](CMenu2&, double seconds) { calls.push_back("second " + std::to_string(int(seconds))); };
        calls.push_back(*name);
    };
    m->Advance(1.0);
    m->Advance(2.0);
    m->on_advance = nullptr;
    m->Advance(3.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second 2"}));
    EXPECT_EQ(name.use_count(), 1) << "the replaced callback is released";
}

TEST_F(GridMenuEvents, ARightClickInsideTheMenuCancelsWithoutACell)
{
    auto m = menu(2); // rows 2 and 3 of the view are empty
    click(*m, 0, 200, row_y(3), 200, row_y(3));
    EXPECT_TRUE(results.empty()) << "a left click off the items does nothing";
    click(*m, 1, 200, row_y(3), 200, row_y(3));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].decided);
    EXPECT_FALSE(results[0].has_cell);
    click(*m, 1, 200, row_y(0), 200, row_y(0));
    EXPECT_EQ(results.size(), 2u) << "on an item too";
    click(*m, 1, 200, row_y(3), 210, row_y(3));
    EXPECT_EQ(results.size(), 2u) << "moved past the drag distance it no longer cancels";
}

TEST_F(GridMenuEvents, DraggingTheThumbScrollsAndMovesTheCursorUntilAbandoned)
{
    auto m = menu(10);
    m->Update();
    m->UpdateDecorations();
    ASSERT_TRUE(m->ScrollBarVisible(0));
    auto& bar = *m->ScrollBar(0).appearance;
    const menu2::SRect thumb = bar.GetThumbRect(m->ScrollBar(0).state.placement);
    const int tx = int((thumb.left + thumb.right) / 2), ty = int(thumb.top + 20);
    EXPECT_EQ(m->HitTest(D3DXVECTOR2{float(tx), float(ty)}, false), (cell_t{-2, 0}));

    // The track less the thumb maps onto the scroll range (240 − 96).
    const float usable = bar.GetLength() * m->FrameScale() * (1 - bar.GetPage());
    const int dy = int(usable / 2 + 0.5f);
    send(*m, menu2::INPUT_LEFT_CLICK, menu2::EVENT_PRESSED, tx, ty);
    const std::uint32_t dragged = move(*m, tx, ty + dy);
    EXPECT_EQ(dragged & 0xB, 0xBu);
    EXPECT_NEAR(m->GetScroll().y, 144 * float(dy) / usable, 0.01f);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 3})) << "three rows for 72 pixels of scrolling";

    const std::uint32_t away = move(*m, tx - 100, ty + dy);
    EXPECT_EQ(away & 0x2, 0x2u);
    EXPECT_EQ(m->GetScroll().y, 0.0f) << "far from the bar the drag is undone";
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
    move(*m, tx, ty + dy);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 3})) << "and back near it, it goes on";
    send(*m, menu2::INPUT_LEFT_CLICK, 0, tx, ty + dy);
    EXPECT_FALSE(m->HasPressRecord());
    EXPECT_TRUE(results.empty()) << "a thumb release decides nothing";
}

TEST_F(GridMenuEvents, FiltersSeeTheThumbDragAsSteps)
{
    auto m = menu(10);
    std::vector<int> seen;
    m->final_filter = [&](CMenu2&, menu2::Input_ID id, bool, bool by_pointer, bool from_drag) {
        if (from_drag) seen.push_back(int(id));
        EXPECT_TRUE(by_pointer);
        return seen.size() >= 2 && from_drag ? menu2::INPUT_CANCEL : menu2::Input_ID(0);
    };
    m->UpdateDecorations();
    auto& bar = *m->ScrollBar(0).appearance;
    const menu2::SRect thumb = bar.GetThumbRect(m->ScrollBar(0).state.placement);
    const int tx = int((thumb.left + thumb.right) / 2), ty = int(thumb.top + 20);
    const float usable = bar.GetLength() * m->FrameScale() * (1 - bar.GetPage());
    send(*m, menu2::INPUT_LEFT_CLICK, menu2::EVENT_PRESSED, tx, ty);
    move(*m, tx, ty + int(usable / 2 + 0.5f));
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 2})) << "one down step per row";
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 1})) << "only the first step was let through";
    EXPECT_EQ(m->GetAppliedScroll().y, 24.0f);
}

TEST_F(GridMenuEvents, HoverSkipsUnselectableItemsAndReportsOnlyHits)
{
    auto m = menu(4, {0, CMenu2Item::flag_unselectable, CMenu2Item::flag_no_pointer_hit});
    EXPECT_EQ(move(*m, 200, row_y(1)), 0u) << "an unselectable item is not hovered";
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
    EXPECT_EQ(move(*m, 200, row_y(2)), 0u) << "no hit reported";
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 2})) << "but the cursor moved there";
    EXPECT_EQ(move(*m, 50, 50), 0u) << "outside the menu";
    EXPECT_EQ(send(*m, menu2::INPUT_POINTER_MOVED, menu2::EVENT_SYNTHETIC, 200, row_y(3)), menu2::HANDLE_POINTER_OVER);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 2})) << "a re-sent position does not select";
}

TEST_F(GridMenuEvents, ASingleColumnPagesWithLeftAndRight)
{
    auto m = menu(10);
    EXPECT_EQ(input(*m, menu2::INPUT_RIGHT) & 0x3, 0x3u);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 4}));
    input(*m, menu2::INPUT_LEFT);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
    input(*m, menu2::INPUT_LAST_COLUMN);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 9})) << "the last column is the last row";
}

TEST_F(GridMenuEvents, DecideKeysOnlyIgnoresOtherDecideInputs)
{
    auto m = menu(3);
    m->decide_keys_only = true;
    input(*m, menu2::INPUT_DECIDE);
    EXPECT_TRUE(results.empty()) << "no decide key is held";
    key(DIK_RETURN, true);
    input(*m, menu2::INPUT_DECIDE);
    EXPECT_EQ(results.size(), 1u);
    key(DIK_RETURN, false);
    move(*m, 200, row_y(1));
    click(*m, 0, 200, row_y(1), 200, row_y(1));
    EXPECT_EQ(results.size(), 2u) << "a click still decides";

    m->cancel_keys_only = true;
    input(*m, menu2::INPUT_CANCEL);
    EXPECT_EQ(results.size(), 2u);
    key(DIK_ESCAPE, true);
    input(*m, menu2::INPUT_CANCEL);
    EXPECT_EQ(results.size(), 3u);
    key(DIK_ESCAPE, false);
}

TEST_F(GridMenuEvents, RepeatsActOnlyUpToTheLimit)
{
    auto m = menu(4, {CMenu2Item::flag_no_repeat_decide});
    input(*m, menu2::INPUT_DECIDE, true);
    EXPECT_TRUE(results.empty()) << "decide lies above the repeat limit of 18";
    m->repeat_limit = 20;
    input(*m, menu2::INPUT_DECIDE, true);
    EXPECT_TRUE(results.empty()) << "no repeated decide on this item";
    input(*m, menu2::INPUT_DOWN, true);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 1}));
    input(*m, menu2::INPUT_DECIDE, true);
    EXPECT_EQ(results.size(), 1u) << "another item decides on a repeat";
    m->repeat_limit = 1;
    input(*m, menu2::INPUT_DOWN, true);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 1})) << "down lies above the limit now";
}

TEST_F(GridMenuEvents, TheWheelWrapsOnlyAfterAPause)
{
    auto m = menu(5);
    m->SetWrap(false, true);
    m->SetCursor(0, 3, true);
    auto wheel = [&](double at) {
        scripted().now = at;
        send(*m, menu2::INPUT_WHEEL_BACKWARD, menu2::EVENT_PRESSED, 0, 0);
        send(*m, menu2::INPUT_WHEEL_BACKWARD, 0, 0, 0);
        return m->GetCursor().row;
    };
    EXPECT_EQ(wheel(100.0), 4);
    EXPECT_EQ(wheel(100.1), 4) << "still spinning";
    EXPECT_EQ(wheel(100.3), 4) << "0.2 s after the last step";
    EXPECT_EQ(wheel(100.7), 0) << "after a pause it wraps";
    EXPECT_EQ(wheel(100.8), 1) << "steps that do not wrap are never held back";
}

TEST_F(GridMenuEvents, FiltersReplaceInputs)
{
    auto m = menu(5);
    m->pre_filter = [](CMenu2&, menu2::Input_ID id, bool, bool, bool) {
        return id == menu2::INPUT_UP ? menu2::INPUT_LAST_ROW : menu2::Input_ID(0);
    };
    input(*m, menu2::INPUT_UP);
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 4}));
    m->final_filter = [](CMenu2&, menu2::Input_ID id, bool, bool, bool) {
        return id == menu2::INPUT_PAGE_UP ? menu2::INPUT_FIRST_ROW : menu2::Input_ID(0);
    };
    input(*m, menu2::INPUT_LEFT); // left pages up in one column, then the final filter
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 0}));
}

TEST_F(GridMenuEvents, TheItemBalloonIsAskedForOncePerCell)
{
    auto m = menu(3);
    m->GetItemAt(0, 1)->SetBalloonText("about the second item");
    move(*m, 200, row_y(1));
    const unsigned handle = m->BalloonHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(root().BalloonPending());
    move(*m, 210, row_y(1) + 3);
    EXPECT_EQ(m->BalloonHandle(), handle) << "moving within the cell keeps the request and its delay";
    m->AddItem(CMenu2Item(0, "new"));
    EXPECT_FALSE(root().BalloonPending()) << "changing the items closes a balloon still waiting";
    EXPECT_EQ(m->BalloonHandle(), 0u);
    move(*m, 200, row_y(0));
    EXPECT_EQ(m->BalloonHandle(), 0u) << "an item without balloon text asks for none";
}

} // namespace

TEST_F(GridMenuEvents, TheLayerDrivesTheMenuWithKeysWheelAndPointer)
{
    auto m = menu(6);
    frame(); // drawn once: from now on it takes input
    key(DIK_DOWN, true);
    frame();
    key(DIK_DOWN, false);
    frame();
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 1}));
    scripted().di.mouse_state.wheel = -120;
    frame();
    scripted().di.mouse_state.wheel = 0;
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 2})) << "a wheel notch down";
    EXPECT_TRUE(halvex::app::software_pointer_target.pending()) << "the new menu called the pointer onto its cursor";
    halvex::app::software_pointer_target.clear(); // the shell's glide arrived
    scripted().pointer = POINT{200, row_y(3)};
    frame();
    EXPECT_EQ(m->GetCursor(), (cell_t{0, 3})) << "hovered";
    di().mouse_state.buttons[0] = 0x80;
    frame();
    di().mouse_state.buttons[0] = 0;
    frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].cell, (cell_t{0, 3}));
    EXPECT_TRUE(results[0].by_pointer);
    key(DIK_ESCAPE, true);
    frame();
    key(DIK_ESCAPE, false);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].decided);
}

TEST_F(GridMenuEvents, APartlyScrolledInRowIsHitWhereItShows)
{
    auto m = menu(10);
    m->snap_vertical = false;
    m->SetScroll(0, 12); // row 0 shows from 100 to 112, row 1 is the first visible one
    ASSERT_EQ(m->GetCellRect({0, 0}).bottom, 112.0f);
    EXPECT_EQ(m->HitTest(D3DXVECTOR2{200, 105}, false), (cell_t{0, 0}));
    EXPECT_EQ(m->HitTest(D3DXVECTOR2{200, 113}, false), (cell_t{0, 1}));
}

TEST_F(GridMenuEvents, HoveringAMenuBehindInTheGroupFocusesItWithoutSplittingTheGroup)
{
    auto left = menu(3);
    auto right = make(200, 96);
    right->SetPosition(320, 100);
    fill(*right, {{0, 0, 0}});
    root().FrontWidget();
    ASSERT_EQ(root().FrontWidget(), right.get());
    // The right menu saw the move first, so the left one gets "not first".
    send(*left, menu2::INPUT_POINTER_MOVED, 0, 200, row_y(1), menu2::HANDLE_NOT_FIRST);
    EXPECT_EQ(root().FrontWidget(), left.get());
    EXPECT_EQ(left->GetCursor(), (cell_t{0, 1}));
    EXPECT_TRUE(left->IsInFrontGroup() && right->IsInFrontGroup()) << "both still take input";
}
