// The grid menu's geometry against hand-computed values: cells and headers, automatic sizes,
// centring, clamping and snapping of the scroll offset, EnsureVisible and ScrollToCell.
#include "grid_menu_fixture.h"

#include <cstring>

namespace {

using namespace menu_test;

TEST_F(GridMenuTest, CellsShareTheWidthAndTheLineHeightSetsTheirHeight)
{
    auto m = make(200, 100);
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    m->Update();
    const auto& g = m->Geometry();
    EXPECT_EQ(g.cell, (D3DXVECTOR2{200, 24}));
    EXPECT_EQ(g.visible, (D3DXVECTOR2{200, 100}));
    EXPECT_EQ(g.content, (D3DXVECTOR2{200, 240}));
    EXPECT_TRUE(m->VerticallyScrollable());
    EXPECT_FALSE(m->HorizontallyScrollable());
    EXPECT_EQ(g.content_rect, (menu2::SRect{100, 100, 300, 200}));

    // A row header with text takes one cell of the width.
    m->SetEditingColumn(-1);
    m->AddItem(CMenu2Item(0, "head"));
    m->Update();
    EXPECT_EQ(g.cell.x, 100.0f);
    EXPECT_EQ(g.row_header_cell.x, 100.0f);
    EXPECT_EQ(g.visible.x, 100.0f);
    EXPECT_EQ(g.content_rect.left, 200.0f);
    const RECT header_clip{100, 100, 200, 200};
    EXPECT_EQ(std::memcmp(&g.header_column_clip, &header_clip, sizeof(RECT)), 0);
}

TEST_F(GridMenuTest, AColumnHeaderTakesOneRow)
{
    auto m = make(200, 100);
    fill(*m, {{0, 0}, {0, 0}});
    m->SetColumnHeader(CMenu2Item(0, "name"), 1);
    EXPECT_FALSE(m->SetColumnHeader(CMenu2Item(0, "none"), 2));
    m->Update();
    const auto& g = m->Geometry();
    EXPECT_EQ(g.column_header_cell, (D3DXVECTOR2{100, 24}));
    EXPECT_EQ(g.visible.y, 76.0f);
    EXPECT_EQ(m->GetCellRect({1, 0}), (menu2::SRect{200, 124, 300, 148}));
}

TEST_F(GridMenuTest, TheScrollOffsetIsClampedAndSnapped)
{
    auto m = make(200, 100);
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    const struct {
        float requested, applied;
    } vertical[] = {{37, 48}, {35, 24}, {-5, 0}, {12, 24}, {11.9f, 0}, {500, 144}};
    for (const auto& c : vertical) {
        SCOPED_TRACE("requested " + std::to_string(c.requested));
        m->SetScroll(0, c.requested);
        EXPECT_EQ(m->GetAppliedScroll().y, c.applied);
    }
    EXPECT_EQ(m->GetScroll().y, 140.0f) << "the request itself is clamped, not snapped";

    auto wide = make(200, 100);
    fill(*wide, {{0}, {0}, {0}});
    wide->SetCellSize(D3DXVECTOR2{100, 0});
    wide->SetScroll(12.5f, 0);
    EXPECT_EQ(wide->GetAppliedScroll().x, 13.0f) << "without snapping, halves round away from zero";
    wide->snap_horizontal = true;
    wide->SetScroll(60, 0);
    EXPECT_EQ(wide->GetAppliedScroll().x, 100.0f);
}

TEST_F(GridMenuTest, TheScrollCallbackSeesRequestAndApplication)
{
    auto m = make(200, 100);
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    std::vector<std::pair<float, float>> seen;
    m->on_scroll = [&](CMenu2&, const D3DXVECTOR2& requested, const D3DXVECTOR2& applied) {
        seen.push_back({requested.y, applied.y});
    };
    EXPECT_TRUE(m->SetScroll(0, 37));
    EXPECT_FALSE(m->SetScroll(0, 37)) << "the same request changes nothing";
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{37, 48}}));
}

TEST_F(GridMenuTest, EnsureVisibleHasAOnePixelTolerance)
{
    auto m = make(200, 100);
    fill(*m, {std::vector<std::uint32_t>(10, 0)});
    m->snap_vertical = false;
    m->SetCellSize(D3DXVECTOR2{0, 24.5f});
    const struct {
        float scroll;
        int row;
        float expected;
    } cases[] = {
        {25, 1, 25},    // the row's top is half a pixel above the view: left alone
        {27, 1, 24.5f}, // two and a half pixels: scrolled up to it
        {0, 4, 22.5f},  // below the view: its bottom at the view's bottom
        {22, 4, 22},    // the bottom half a pixel out: left alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scroll " + std::to_string(c.scroll) + " row " + std::to_string(c.row));
        m->SetScroll(0, c.scroll);
        m->EnsureVisible({0, c.row});
        EXPECT_EQ(m->GetScroll().y, c.expected);
    }
}

TEST_F(GridMenuDeviceTest, AutomaticSizesAreMeasuredAndAnUnplacedMenuIsCentred)
{
    auto m = CMenu2::Create(D3DXVECTOR2{CMenu2::automatic, CMenu2::automatic},
                            D3DXVECTOR2{CMenu2::automatic, CMenu2::automatic}, {});
    m->SetHeaderSize(20.5f, 0);
    m->AddItem(CMenu2Item(0, std::string(15, 'w'))); // 150 pixels wide
    m->AddItem(CMenu2Item(0, "short"));
    m->ResolveAutoSize();
    ASSERT_TRUE(m->GetFont());
    EXPECT_EQ(m->GetSize().x, 171.0f) << "150 + 20.5 + 0.9, truncated";
    EXPECT_EQ(m->GetSize().y, 48.0f) << "two lines of 24";
    EXPECT_EQ(m->x, float(int((1280 - 171) * 0.5f + 0.5f)));
    EXPECT_EQ(m->y, 336.0f);

    auto placed = CMenu2::Create(D3DXVECTOR2{CMenu2::automatic, CMenu2::automatic}, D3DXVECTOR2{300, 200}, {});
    placed->SetHeaderSize(0, 0);
    placed->ResolveAutoSize();
    EXPECT_EQ(placed->x, 490.0f);
    EXPECT_EQ(placed->y, 260.0f);
}

TEST_F(GridMenuDeviceTest, MeasuredHeadersTakeTheWidestRowHeader)
{
    auto m = make(300, 100);
    m->SetHeaderSize(CMenu2::automatic, CMenu2::automatic);
    fill(*m, {{0, 0}});
    m->SetEditingColumn(-1);
    m->AddItem(CMenu2Item(0, "abc"));
    m->AddItem(CMenu2Item(0, "abcdefgh"));
    m->ResolveAutoSize();
    ASSERT_TRUE(m->GetFont());
    m->Update();
    EXPECT_EQ(m->Geometry().row_header_cell.x, 80.0f);
    EXPECT_EQ(m->Geometry().column_header_cell.y, 0.0f) << "no column header has text";
    EXPECT_EQ(m->Geometry().visible.x, 220.0f);
}

TEST_F(GridMenuTest, ScrollToCellKeepsAMarginAroundTheCell)
{
    auto m = make(200, 240); // 10 rows in view
    fill(*m, {std::vector<std::uint32_t>(40, 0)});
    EXPECT_TRUE(m->ScrollToCell({0, 20}, 0.2f));
    EXPECT_EQ(m->GetScroll().y, 384.0f) << "half a view past the edge it came in at, in whole rows";
    EXPECT_EQ(m->GetCellRect({0, 20}).top - m->GetLayoutRect().top, 96.0f);
    EXPECT_FALSE(m->ScrollToCell({0, 20}, 0.2f)) << "already clear of the margins";
}

TEST_F(GridMenuTest, TheCursorColumnHeaderFollowsHorizontalScrolling)
{
    auto m = make(200, 100);
    fill(*m, {{0}, {0}, {0}, {0}});
    m->SetCellSize(D3DXVECTOR2{100, 0});
    m->snap_horizontal = true;
    m->SetColumnHeader(CMenu2Item(0, "third"), 2);
    m->SetCursor(2, 0, true);
    ASSERT_EQ(m->GetAppliedScroll().x, 100.0f);
    const menu2::SRect header = m->GetCursorColumnHeaderRect();
    const menu2::SRect cell = m->GetCursorRect();
    EXPECT_EQ(header.left, cell.left) << "the header stands above the cursor's column";
    EXPECT_EQ(header.right, cell.right);
    EXPECT_EQ(header.top, 100.0f);
    EXPECT_EQ(header.bottom, 124.0f);
}

} // namespace
