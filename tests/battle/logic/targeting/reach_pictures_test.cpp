// The reach of the sample ranges drawn on a small floor, one unit standing in it: a room, a
// passage leaving it east, and a closed cell in that passage two cells from the unit. Each
// picture boxes the cells the menus' target query gives the unit (for the ray, the cells it flies
// over to where it lands) and outlines the unit's own cell; the test states the same cells.
#include "battle/data/indexed_variables.h"
#include "battle/floor/floor_fixture.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/system/field_picture.h"
#include "battle/system/floor_load.h"
#include "battle/system/system_fixture.h"
#include "graphics/camera/camera.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace halvex::battle;
using halvex::stratum::grid_point_t;
using logic::cell_list_t;

constexpr std::int32_t spear_range = 0x22100010, burst_range = 0x22100011, room_wide_range = 0x22100012,
                       ray_range = 0x22100013;
constexpr std::int32_t east = 2, west = 6;
constexpr grid_point_t stand{5, 3}, closed_cell{7, 3};

struct picture_map : floor_fixture {
    using floor_fixture::ascii_map;
};

class reach_pictures : public field_picture_t<system_fixture> {
protected:
    // The sample floor's battle and field, on this floor instead of the sample layout.
    void enter()
    {
        ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
        btl_initialize(true, false);
        b = current_battle();
        const halvex::info::floorinf_t* record = halvex::info::find_floorinf(halvex::data::signed_variable_at(7));
        ASSERT_NE(record, nullptr);
        const xorshift128_state_t state{};
        ASSERT_TRUE(b->floor_holder.create(
            &state, &b->advancers, &b->draws,
            picture_map::ascii_map({"#############", // x 0 to 12
                                    "#11111#######", "#11111#######",
                                    "#11111...####", // the spear's line
                                    "#11111##....#", "#11111#####.#", "###########.#", "#############"})));
        halvex::stratum::set_dimensions(13, 8);
        // Closed before the field is built, so that it stands as rock in the picture too.
        b->floor_holder.floor->map->tile(closed_cell.x, closed_cell.z).carved = 0;
        ASSERT_TRUE(b->load_floor_environment(floor_record_view_t::field_name(*record), 2, false));
        ASSERT_TRUE(b->set_player(10, {stand.x, stand.z}, east).ok);
        player = b->get_player_unit();
        ASSERT_TRUE(player);
        ASSERT_EQ(player->area(), (logic::area_t{stand.x, stand.z, stand.x + 1, stand.z + 1}));
        look_at(*b, halvex::stratum::int_point_world(stand), 1.4f);
    }
    // The menus' query of a record naming the range, aimed at the other side and grouped as one
    // hit over the whole reach; it never reaches along lines only.
    logic::skill_targets_t preview(std::int32_t range, std::int32_t direction)
    {
        halvex::info::skillinf_t s{};
        s.set<std::int32_t>(0, 0x22000500);
        s.set<std::int32_t>(12, range);
        s.set<std::int32_t>(16, logic::target_id::whole_floor);
        s.set<std::uint8_t>(80, 0x04);
        s.set<std::uint8_t>(84, 0x20);
        return logic::skill_targets_preview(s, *player, direction);
    }
    // The cells boxed and the unit's cell outlined, compared with the golden `name`.
    bool shows(const cell_list_t& cells, const std::string& name)
    {
        auto& floor = *b->floor_holder.floor;
        const auto outline = floor.find_drawer(0xff40ffff, {stand});
        const auto boxes = floor.make_grid_box(cells);
        boxes->near_drawer()->factor = boxes->far_drawer()->factor = 0.5; // a fixed phase of the pulse
        // The first frame sets up the field's camera; the grid drawers project with it from then on.
        draw_frame(*b);
        const auto& eye = scene_camera.eye;
        halvex::core::refresh_current_camera({0, 0, 320, 180, 0, 1}, scene_camera.view_projection,
                                             {eye.x, eye.y, eye.z});
        return frame_matches(*b, name);
    }
    static cell_list_t rect_cells(int x0, int z0, int x1, int z1) { return logic::rect_cells({x0, z0, x1, z1}); }

    std::shared_ptr<system_t> b;
    std::shared_ptr<unit::unit_t> player;
};

TEST_F(reach_pictures, TheSpearTheBurstAndTheRoomWideRangeShowTheirCells)
{
    enter();
    struct case_t {
        const char* why;
        std::int32_t range;
        cell_list_t cells;
        bool any_direction;
        const char* golden;
    };
    const case_t cases[] = {
        {"the spear's thrust ends on the closed cell; the third cell behind it is gone", spear_range,
         cell_list_t{{6, 3}, closed_cell}, false, "reach_spear"},
        {"the burst is 3 x 3, walls and the passage's mouth included: it has no open bit", burst_range,
         rect_cells(4, 2, 7, 5), true, "reach_burst"},
        {"the room-wide range reaches every cell of the room and none of the passage", room_wide_range,
         rect_cells(1, 1, 6, 6), true, "reach_room_wide"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.why);
        const logic::skill_targets_t t = preview(c.range, east);
        EXPECT_EQ(t.reach, c.cells);
        EXPECT_EQ(t.any_direction, c.any_direction);
        EXPECT_TRUE(shows(t.reach, c.golden));
    }
}

TEST_F(reach_pictures, TheRayLandsOnTheLastOpenCellBeforeTheWall)
{
    enter();
    const logic::skill_targets_t t = preview(ray_range, west);
    EXPECT_TRUE(t.ray);
    EXPECT_EQ(t.reach, (cell_list_t{{1, 3}})) << "the room's west wall stops the flight";
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].aim, (logic::area_t{1, 3, 2, 4}));
    // Its ten cells run west from the unit; the picture shows those it flies over to the landing.
    logic::range_request_t request;
    request.id = ray_range;
    const cell_list_t line = logic::reach_cells_for(request, *player, false, west, false);
    ASSERT_EQ(line.size(), 10u);
    cell_list_t flown;
    std::copy_if(line.begin(), line.end(), std::back_inserter(flown), [](const grid_point_t& c) { return c.x >= 1; });
    EXPECT_EQ(flown, rect_cells(1, 3, 5, 4));
    EXPECT_TRUE(shows(flown, "reach_ray"));
}

} // namespace
