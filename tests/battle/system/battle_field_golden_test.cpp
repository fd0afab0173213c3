#include "battle/data/game_records.h"
#include "battle/system/floor_load.h"
#include "core/has_3d.h"
#include "field_picture.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "graphics/field/field_set.h"
#include "system_fixture.h"

using namespace halvex::battle;

class BattleFieldPicture : public field_picture_t<system_fixture> {};

TEST_F(BattleFieldPicture, TheFirstSampleFloorIsDrawnThroughTheBattlesHook)
{
    ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
    btl_initialize(true, false);
    const auto b = current_battle();
    ASSERT_TRUE(b->load_stratum(false));
    const auto& hook = *b->hook_3d();
    ASSERT_NE(hook.field(), nullptr) << "the cave field was built";
    EXPECT_NE(hook.camera->v[5], 11.0f) << "the camera was refitted to the field";
    EXPECT_NE(hook.field_perspective->fov, 11.0f);

    EXPECT_TRUE(frame_matches(*b, "battle_floor_field"));
}

TEST_F(BattleFieldPicture, ThePlacedPartyAndTheSpawnedEnemiesAreMarkedOnTheField)
{
    ASSERT_EQ(btl_init_floor(0x25000003, 0, 0, false), 0x25000003);
    halvex::data::game_records().avalet.edit() = {0x20000100};
    btl_initialize(true, false);
    const auto b = current_battle();
    ASSERT_TRUE(b->load_stratum(false));
    ASSERT_TRUE(b->set_player(10, {INT32_MIN, INT32_MIN}, 4).ok);
    b->population().reserve_zako = true;
    const auto enemies = b->population().spawn_wandering_enemies({INT32_MIN, INT32_MIN}, 4, 2, true, 0.0);
    ASSERT_EQ(enemies.size(), 2u);

    const auto cells_of = [&](auto&& units) {
        std::vector<halvex::stratum::grid_point_t> cells;
        for (const auto& u : units)
            cells.push_back({u->area()[0], u->area()[1]});
        return cells;
    };
    std::vector<std::shared_ptr<unit::unit_t>> party{b->get_player_unit()};
    b->party().walk_valets([&](const auto& u) {
        party.push_back(u);
        return false;
    });
    ASSERT_EQ(party.size(), 2u) << "the player and the sample valet";
    auto& floor = *b->floor_holder.floor;
    const auto outline = floor.find_drawer(0xff40ffff, cells_of(party));
    const auto boxes = floor.make_grid_box(cells_of(enemies));
    boxes->near_drawer()->factor = boxes->far_drawer()->factor = 0.5; // a fixed phase of the pulse

    // The field's camera looks at the player.
    look_at(*b, halvex::stratum::int_point_world({party[0]->area()[0], party[0]->area()[1]}),
            1.8f); // the enemies keep their distance

    IDirect3DDevice9* device = app_->device;
    const D3DVIEWPORT9 viewport{0, 0, 320, 180, 0, 1};
    // The first frame sets up the field's camera; the grid drawers project with it from then on.
    const auto frame = [&] {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101418, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        device->SetViewport(&viewport);
        b->draw();
        ASSERT_EQ(device->EndScene(), S_OK);
    };
    frame();
    const auto& eye = scene_camera.eye;
    halvex::core::refresh_current_camera(viewport, scene_camera.view_projection, {eye.x, eye.y, eye.z});
    frame();
    EXPECT_FALSE(outline->visible().empty()) << "the party's outline reaches the screen";
    EXPECT_TRUE(golden::matches("../battle/battle_floor_party", golden::back_buffer_pixels(device), 320, 180, 8));
}
