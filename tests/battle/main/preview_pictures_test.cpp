// The reach previews of the dungeon's menus drawn headless on the first sample floor: a 3 × 3
// skill around the player with an enemy beside it (the reach in yellow, the enemy filled), and
// the same reach as an item action (the reach in orange, the enemy's cell, its aim, in yellow).
// The player stands in the floor's largest room, so a changed sample floor moves the pictures
// but not what they show.
#include "battle/act/act_fixture.h"
#include "battle/floor/floor.h"
#include "battle/main/reach_preview.h"
#include "battle/system/field_picture.h"
#include "graphics/camera/camera.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace halvex::battle;
namespace stratum = halvex::stratum;

constexpr std::int32_t burst = 0x22100011, sample_enemy = 101, east = 2;

class preview_pictures_test : public field_picture_t<act_fixture> {
protected:
    // The player in the middle of the largest room facing east, an enemy on the cell east of it.
    void stage()
    {
        enter(false);
        const auto& rooms = b->floor_holder.floor->rooms;
        const auto area = [](const stratum::grid_rect_t& r) { return (r.x1 - r.x0) * (r.z1 - r.z0); };
        const stratum::grid_rect_t room = *std::max_element(
            rooms.begin(), rooms.end(), [&](const auto& p, const auto& q) { return area(p) < area(q); });
        at = {(room.x0 + room.x1) / 2, (room.z0 + room.z1) / 2};
        ASSERT_TRUE(b->set_player(10, {at.x, at.z}, east).ok);
        player = b->get_player_unit();
        ASSERT_TRUE(player);
        place_enemy(sample_enemy, {at.x + 1, at.z}, 6);
        skill.set<std::int32_t>(0, 0x22000500);
        skill.set<std::int32_t>(12, burst);
        skill.set<std::uint8_t>(80, 0x04);
        skill.set<std::uint8_t>(84, 0x20);
        look_at(*b, stratum::int_point_world(at), 1.4f);
    }
    // The lists drawn by their drawers, the fill at a fixed phase of its pulse.
    bool shows(const reach_lists_t& lists, const std::string& name)
    {
        const auto handle = draw_reach(*b, lists);
        auto fill = b->floor_holder.floor->make_grid_box(lists.fill);
        fill->near_drawer()->factor = fill->far_drawer()->factor = 0.5;
        draw_frame(*b);
        const auto& eye = scene_camera.eye;
        halvex::core::refresh_current_camera({0, 0, 320, 180, 0, 1}, scene_camera.view_projection,
                                             {eye.x, eye.y, eye.z});
        return frame_matches(*b, name);
    }
    cells_t around() const
    {
        cells_t out;
        for (std::int32_t z = at.z - 1; z <= at.z + 1; ++z)
            for (std::int32_t x = at.x - 1; x <= at.x + 1; ++x)
                out.push_back({x, z});
        return out;
    }

    stratum::grid_point_t at;
    halvex::info::skillinf_t skill{};
};

TEST_F(preview_pictures_test, ASkillShowsItsReachInYellowAndFillsTheEnemy)
{
    stage();
    const reach_lists_t lists = reach_lists(*b, *player, skill, nullptr, false);
    EXPECT_EQ(lists.yellow, around());
    EXPECT_TRUE(lists.orange.empty());
    EXPECT_EQ(lists.fill, (cells_t{{at.x + 1, at.z}}));
    EXPECT_TRUE(shows(lists, "preview_skill"));
}

TEST_F(preview_pictures_test, AnItemActionShowsItsReachInOrangeAndItsAimInYellow)
{
    stage();
    const reach_lists_t lists = reach_lists(*b, *player, skill, nullptr, true);
    cells_t orange = around();
    std::erase(orange, stratum::grid_point_t{at.x + 1, at.z});
    EXPECT_EQ(lists.orange, orange);
    EXPECT_EQ(lists.yellow, (cells_t{{at.x + 1, at.z}}));
    EXPECT_TRUE(shows(lists, "preview_item_action"));
}

} // namespace
