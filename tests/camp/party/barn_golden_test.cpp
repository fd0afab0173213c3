// The barn's pictures on a headless device over the sample data: the youkon list with its
// pop-up and panels, the grid mid-distribution with its preview, the white flash halfway, the
// youriki rank submenu previewing a raise and the build-up level submenu previewing one level.
#include "../system/picture_device.h"
#include "barn_fixture.h"
#include "battle/info/tables.h"
#include "camp/flash/solid_flash.h"
#include "golden/golden.h"
#include "menu/balloon/balloon.h"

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
        barn_fixture::TearDown();
        device.close();
    }
    // The camp's draws and widgets, then the pop-up balloons, as the frame driver draws them.
    std::vector<std::uint32_t> picture()
    {
        draw::state_t state;
        state.snap = 0;
        IDirect3DDevice9* d = device.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF304048, 1.0f, 0);
        {
            menu2::draw_scope_t scope;
            running_system()->draws.draw_all(state);
            widget_root().DrawWidgets();
            widget_root().AdvanceDrawFrame();
        }
        DrawBalloons();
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
    // Rank 1 in reach (its price on the panel, the pop-up's blue rank), rank 2 short of youriki,
    // nothing to reset.
    data::game_records().vyriki.edit()[buildup_valet] = 10;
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
