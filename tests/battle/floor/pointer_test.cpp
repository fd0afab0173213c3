#include "battle/floor/pointer.h"
#include "graphics/camera/camera.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace halvex;

namespace {
// A 40 x 30 floor seen from above (north up the screen) or from the side, on the canvas.
class PointerPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        stratum::set_dimensions(40, 30);
        saved_viewport_ = global_viewport;
        saved_matrix_ = global_view_projection;
        global_viewport = {0, 0, 1280, 720, 0.0f, 1.0f};
        look({0, 100, 0}, {0, 0, 0}, {0, 0, 1});
    }
    void TearDown() override
    {
        stratum::set_dimensions(0, 0);
        global_viewport = saved_viewport_;
        global_view_projection = saved_matrix_;
    }
    void look(D3DXVECTOR3 eye, D3DXVECTOR3 at, D3DXVECTOR3 up)
    {
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1280.0f / 720.0f, 1.0f, 1000.0f);
        D3DXMatrixMultiply(&global_view_projection, &view, &projection);
    }
    // Puts the cursor over a world point of the ground.
    void point_at(float x, float z)
    {
        const D3DXVECTOR3 ground(x, 0, z);
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &ground, &global_viewport, nullptr, nullptr, &global_view_projection);
        cursor.x = screen.x;
        cursor.y = screen.y;
        ++cursor.changes;
    }
    input_info::input_inf_t::cursor_t cursor;
    battle::pointer_t pointer;
    // The player stands on cell (20, 14), whose centre is the world origin.
    const stratum::grid_rect_t player{20, 14, 21, 15};

private:
    D3DVIEWPORT9 saved_viewport_;
    D3DXMATRIX saved_matrix_;
};
} // namespace

TEST_F(PointerPicking, CellsAndDirectionsFromThePlayersCell)
{
    struct {
        const char* name;
        float x, z;
        int cell_x, cell_y, dir;
    } cases[] = {
        {"the centre of the player's own cell", 0.0f, 0.0f, 20, 14, -1},
        {"a quarter cell to the right", 1.25f, 0.0f, 20, 14, 2},
        {"two cells up and one right: the cells decide", 5.0f, 10.0f, 21, 12, 1},
        {"one cell down", 0.0f, -5.0f, 20, 15, 4},
        {"three cells left", -15.0f, 0.4f, 17, 14, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        point_at(c.x, c.z);
        pointer.pick(cursor, &player);
        EXPECT_EQ(cursor.last_seen, cursor.changes);
        EXPECT_EQ(pointer.cell.x, c.cell_x);
        EXPECT_EQ(pointer.cell.y, c.cell_y);
        EXPECT_EQ(pointer.dir, c.dir);
        EXPECT_TRUE(pointer.on_canvas);
        EXPECT_NEAR(pointer.world.x, c.x, 1e-3);
        EXPECT_NEAR(pointer.world.z, c.z, 1e-3);
    }
    point_at(0, 0);
    pointer.pick(cursor, &player);
    EXPECT_TRUE(std::isnan(pointer.angle));
    EXPECT_EQ(pointer.origin.x, 20.0f);
    EXPECT_EQ(pointer.offset_cells.x, 0);
}

TEST_F(PointerPicking, CanvasEdgesAndPlayerlessPicks)
{
    cursor.x = 1280.0f;
    cursor.y = 10.0f;
    pointer.pick(cursor, &player);
    EXPECT_FALSE(pointer.on_canvas) << "x = 1280 lies past the canvas";
    cursor.captured = true;
    pointer.pick(cursor, &player);
    EXPECT_TRUE(pointer.on_canvas) << "unless the cursor is captured";
    cursor.captured = false;
    cursor.x = NAN;
    pointer.pick(cursor, &player);
    EXPECT_FALSE(pointer.on_canvas);

    point_at(5.0f, 10.0f);
    pointer.pick(cursor, nullptr);
    EXPECT_EQ(pointer.cell.x, 21) << "the cell is still found";
    EXPECT_EQ(pointer.dir, -1);
    EXPECT_TRUE(std::isnan(pointer.origin.x));
    EXPECT_EQ(pointer.offset.x, 0.0f);
}
