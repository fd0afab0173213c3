// The barn's pictures on a headless device over the sample data, drawn through the menus' frame
// hooks: the youkon list with its pop-up and panels, the grid mid-distribution with its preview,
// the white flash halfway, the youriki rank submenu previewing a raise and the build-up level
// submenu previewing one level; and where the pop-up sits on other letterboxes.
#include "../system/picture_device.h"
#include "app/hooks.h"
#include "barn_fixture.h"
#include "battle/info/tables.h"
#include "camp/flash/solid_flash.h"
#include "camp/viewer/level_popups.h"
#include "golden/golden.h"
#include "menu/balloon/balloon.h"
#include "menu/shell_hooks.h"

namespace {

using namespace party_test;
namespace fs = std::filesystem;

constexpr UINT barn_picture_width = 1280, barn_picture_height = 720;
constexpr std::int32_t sample_valet = 0x20000100;

class BarnPictures : public barn_fixture {
protected:
    void SetUp() override
    {
        barn_fixture::SetUp();
        app::clear_frame_hooks();
        menu::register_with_shell();
        ASSERT_TRUE(device.open(dir_, barn_picture_width, barn_picture_height));
        fs::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat");
        // The sample's level table (the experience to the next level), whatever an earlier test loaded.
        info::level_table().unload();
        info::difficulty_table().unload();
        battle::set_bt_text_source(nullptr);
        set_valet(sample_valet, 5, {0, 10, 5, 0});
        set_valet(buildup_valet, 3, {0, 0, 0, 0});
    }
    void TearDown() override
    {
        app::clear_frame_hooks();
        barn_fixture::TearDown();
        device.close();
    }
    // One frame as the frame driver draws it, through the menus' own frame hooks: the balloons
    // undrawn at its start, the camp's draws, the widgets, then the pop-up balloons and the
    // top-level entries (the flash) over all.
    std::vector<std::uint32_t> picture()
    {
        const app::frame_args_t args;
        app::run_frame_slot(app::frame_slot::balloons_reset, args);
        draw::state_t state;
        state.snap = 0;
        IDirect3DDevice9* d = device.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF304048, 1.0f, 0);
        {
            menu2::draw_scope_t scope;
            running_system()->draws.draw_all(state);
        }
        app::run_frame_slot(app::frame_slot::widgets_draw, args);
        app::run_frame_slot(app::frame_slot::balloons_draw, args);
        return golden::back_buffer_pixels(d);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            run_camp_frame();
        widget_root().FrontWidget();
    }

    camp_test::picture_device_t device;
};

TEST_F(BarnPictures, TheYoukonListWithItsPopUpAndPanels)
{
    const auto list = open_youkon_list();
    ASSERT_TRUE(list && list->widget);
    frames(3);
    picture();
    EXPECT_TRUE(
        golden::matches("../camp/barn_youkon_list", picture(), int(barn_picture_width), int(barn_picture_height)));
}

TEST_F(BarnPictures, TheGridMidDistributionWithItsPreview)
{
    const auto grid = open_grid(sample_valet);
    ASSERT_TRUE(grid && grid->widget);
    grid_input(*grid, menu2::INPUT_WHEEL_FORWARD);
    grid_input(*grid, menu2::INPUT_WHEEL_FORWARD);
    frames(3);
    picture();
    EXPECT_TRUE(
        golden::matches("../camp/barn_distribute_grid", picture(), int(barn_picture_width), int(barn_picture_height)));
}

TEST_F(BarnPictures, ThePopUpsAnchorFollowsTheLetterboxInUse)
{
    struct case_t {
        const char* name;
        int width, height;
        int x, y;
    };
    const case_t cases[] = {
        {"the canvas as it is", 1280, 720, 192, 396},
        {"half the size", 640, 360, 96, 198},
        // Scale 1.5 and 160 pixels of bars on each side.
        {"letterboxed", 2240, 1080, 448, 594},
        {"back to the canvas", 1280, 720, 192, 396},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        update_canvas_metrics(c.width, c.height);
        const auto popup = youkon_popup(sample_valet, 4, nullptr, 0);
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->anchor_x, c.x);
        EXPECT_EQ(popup->anchor_y, c.y);
    }
}

TEST_F(BarnPictures, TheWhiteFlashHalfway)
{
    const auto list = open_youkon_list();
    ASSERT_TRUE(list);
    const auto flash = make_solid_flash(*running_system());
    ASSERT_TRUE(flash);
    flash->elapsed = flash->duration * 0.5;
    picture();
    EXPECT_TRUE(
        golden::matches("../camp/barn_white_flash", picture(), int(barn_picture_width), int(barn_picture_height)));
}

TEST_F(BarnPictures, TheYourikiRankSubmenuPreviewingARaise)
{
    // The three states: rank 1 acquired, rank 2 in reach (its price on the panel, the pop-up's
    // blue rank) and rank 3 short of youriki; the reset row is white.
    data::game_records().vyriki.edit()[buildup_valet] = 30;
    data::game_records().ryriki.edit()[buildup_valet] = 1;
    data::set_signed_variable(data::signed_index::money, 685);
    const auto list = open_barn_list(party_text::youriki_list);
    ASSERT_TRUE(list && list->widget);
    lists.push_back(list);
    const auto ranks = open_sub_menu<youriki_menu_t>(*list, buildup_valet);
    ASSERT_TRUE(ranks && ranks->widget);
    frames(3);
    picture();
    EXPECT_TRUE(
        golden::matches("../camp/barn_youriki_ranks", picture(), int(barn_picture_width), int(barn_picture_height)));
}

TEST_F(BarnPictures, TheBuildUpSubmenuPreviewingOneLevel)
{
    // From level 3 the money pays three levels of 200; the cursor's one level shows its price.
    data::game_records().bexp.edit()[buildup_valet] = info::level_exp(3);
    data::game_records().dvalet.edit()[buildup_valet].level.experience = info::level_exp(3);
    data::set_signed_variable(data::signed_index::money, 685);
    const auto list = open_barn_list(party_text::buildup_list);
    ASSERT_TRUE(list && list->widget);
    lists.push_back(list);
    const auto levels = open_sub_menu<buildup_menu_t>(*list, buildup_valet);
    ASSERT_TRUE(levels && levels->widget);
    frames(3);
    picture();
    EXPECT_TRUE(
        golden::matches("../camp/barn_buildup_levels", picture(), int(barn_picture_width), int(barn_picture_height)));
}

} // namespace
