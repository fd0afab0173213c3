#pragma once
// Grid menus for tests: columns built from item flags, texts measured at a fixed width per
// byte, and no pointer glide left over between tests.
#include "app/cursor.h"
#include "app/settings.h"
#include "device_fixture.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/item_text.h"

#include <string>
#include <vector>

namespace menu_test {

using menu2::cell_t;
using menu2::CMenu2;
using menu2::CMenu2Item;

// Each inner list is a column; each value the flags of one item named "c<column>r<row>".
inline void fill(CMenu2& menu, const std::vector<std::vector<std::uint32_t>>& columns)
{
    menu.SetColumnCount(unsigned(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        menu.SetEditingColumn(int(c));
        for (std::size_t r = 0; r < columns[c].size(); ++r)
            menu.AddItem(CMenu2Item(columns[c][r], "c" + std::to_string(c) + "r" + std::to_string(r)));
    }
    menu.SetEditingColumn(0);
}

inline std::string text_of(const cell_t& c)
{
    return "(" + std::to_string(c.column) + ", " + std::to_string(c.row) + ")";
}

template <class Base> class grid_fixture_t : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        halvex::app::software_pointer_target.clear();
        display_scale = 1.0; // a device test before may have left another; frames take it
        menu2::set_text_measurer(&fixed_widths_);
    }
    void TearDown() override
    {
        menu2::set_text_measurer(nullptr);
        halvex::app::software_pointer_target.clear();
        Base::TearDown();
    }
    // A menu at (100, 100) of the given size; no pointer warps unless a test asks.
    std::shared_ptr<CMenu2> make(float w = 200, float h = 96, CMenu2::result_callback_t result = {})
    {
        auto m = CMenu2::Create(D3DXVECTOR2{100, 100}, D3DXVECTOR2{w, h}, std::move(result));
        m->SetHeaderSize(0, 0);
        return m;
    }

    // Texts measured by the fonts, as the program does.
    void measure_with_fonts() { menu2::set_text_measurer(nullptr); }

private:
    menu_test::fixed_widths_t fixed_widths_;
};

using GridMenuTest = grid_fixture_t<MenuLayerTest>;

// With a headless device the size of the canvas: fonts and pictures load.
class GridMenuDeviceTest : public grid_fixture_t<DeviceTest> {
protected:
    void SetUp() override
    {
        grid_fixture_t<DeviceTest>::SetUp();
        menu2::ReleaseFramePictures(); // made on another device
        menu2::ResetFrameLayout();     // read again from this test's program folder
        open(1280, 720);
    }
    void TearDown() override
    {
        menu2::ReleaseFramePictures();
        grid_fixture_t<DeviceTest>::TearDown();
        menu2::ResetFrameLayout();
    }
    // The pixels of a part of the back buffer, row by row.
    std::vector<std::uint32_t> crop(int left, int top, int w, int h)
    {
        const auto all = pixels();
        std::vector<std::uint32_t> out;
        for (int y = top; y < top + h; ++y)
            out.insert(out.end(), all.begin() + y * int(width) + left, all.begin() + y * int(width) + left + w);
        return out;
    }
};

} // namespace menu_test
