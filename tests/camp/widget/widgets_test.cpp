// The camp's widget makers and the distribute menu's cursor bar: what each starts with, and the
// bar laying itself out again only when its cell changes.
#include "camp/widget/widgets.h"
#include "graphics/device/application.h"
#include "menu/widget/font_text.h"
#include "menu/widget/line.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex;
using namespace halvex::camp;

TEST(CampWidgets, TheTextMakerPlacesAnOpaqueTextWithItsAlignment)
{
    const auto text = make_text_widget(20, {212, 611}, 1, -1, 0xFF000000);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->position().x, 212);
    EXPECT_EQ(text->position().y, 611);
    EXPECT_EQ(text->horizontal_align(), 1);
    EXPECT_EQ(text->vertical_align(), -1);
    EXPECT_EQ(text->color(), 0xFF000000u);
    EXPECT_EQ(text->alpha(), 1.0);
}

TEST(CampWidgets, TheLineMakerKeepsItsEndsColourAndWidth)
{
    const auto line = make_line_widget({10, 20}, {110, 20}, 0xFF4937EC, 2.5f);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->from().x, 10);
    EXPECT_EQ(line->to().x, 110);
    EXPECT_EQ(line->to().y, 20);
    EXPECT_EQ(line->color(), 0xFF4937ECu);
    EXPECT_EQ(line->width(), 2.5f);
    EXPECT_EQ(line->alpha(), 1.0);
}

class DistributeCursor : public testing::Test {
protected:
    void SetUp() override
    {
        app = D3DApplication::Create(nullptr, 64, 64);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        app->device->BeginScene();
    }
    void TearDown() override
    {
        if (app) app->device->EndScene();
        D3DApplication::Release();
    }
    D3DApplication* app = nullptr;
};

TEST_F(DistributeCursor, TheBarIsLaidOutAgainOnlyWhenItsCellChanges)
{
    distribute_cursor_appearance_t bar;
    EXPECT_EQ(bar.laid_column, 0);
    EXPECT_EQ(bar.laid_row, 0);
    EXPECT_EQ(bar.GetWidth(), 0) << "no cursor picture";
    int laid = 0;
    bar.relayout = [&](distribute_cursor_appearance_t& b) {
        ++laid;
        EXPECT_EQ(b.laid_row, b.GetCellRow()) << "the new cell is recorded before the menu lays it out";
    };
    const menu2::SPlacement at(0, 0);
    bar.SetCell(0, 0);
    bar.Draw(at);
    EXPECT_EQ(laid, 0) << "the cell it starts with";
    bar.SetCell(0, 2);
    bar.Draw(at);
    bar.Draw(at);
    EXPECT_EQ(laid, 1);
    bar.SetCell(1, 2);
    bar.Draw(at);
    EXPECT_EQ(laid, 2);
    EXPECT_EQ(bar.laid_column, 1);
}

} // namespace
