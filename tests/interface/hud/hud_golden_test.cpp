// The player's and the valets' panels drawn over the sample HUD pictures and tables on a
// headless device.
#include "base/log.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/floor/geometry.h"
#include "core/has_3d.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "hud_fixture.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/player_drawers.h"
#include "interface/hud/popups.h"
#include "interface/implement.h"
#include "menu/layer/scopes.h"
#include "menu/widget/frame_box.h"
#include "menu/widget/image_table.h"
#include "menu/widget/shapes.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>

namespace halvex::Interface {
namespace {

namespace fs = std::filesystem;

class HudGolden : public testing::hud_fixture {
protected:
    UINT width = 560, height = 170;

    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("hud");
        const std::string built = testing_env::binary_dir() + "/data/";
        fs::create_directories(dir_ + "/data");
        fs::create_directories(dir_ + "/bmp");
        for (const char* name : {"widget/btImage.dat", "widget/btChCode.dat", "config/btConfig.dat"})
            fs::copy_file(built + name, dir_ + "/data/" + fs::path(name).filename().string());
        fs::copy(testing_env::source_dir() + "/data/bmp/battle", dir_ + "/bmp/battle", fs::copy_options::recursive);
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
        unload_picture_tables();
        bt_config_unload();
        saved_scale_ = display_scale;
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "a headless device";
        device = app->device;
        device->BeginScene();
    }
    void TearDown() override
    {
        if (device) device->EndScene();
        D3DApplication::Release();
        display_scale = saved_scale_; // the device sets the canvas scale from its size
        unload_picture_tables();
        bt_config_unload();
        dp_total_slot().reset();
        halvex::paths::set_program_folder(L"");
    }
    std::vector<std::uint32_t> draw()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF405040, 1.0f, 0);
        menu2::draw_scope_t scope;
        core.draws.draw_all(draw::state_t{});
        return golden::back_buffer_pixels(device);
    }

    std::string dir_;
    double saved_scale_ = 1.0;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(HudGolden, PlayerAndValetPanels)
{
    // The player in a pinch (below btConfig 26's share), MP 3 of 5, and the DP panel behind
    // three valets at full, low and half HP.
    auto pc = make_pc_drawer(core, 0, 12, 30, 200, true);
    EXPECT_EQ(pc->gauge->color(), pc_drawer_t::layout_record.low_color);
    auto mp = make_mp_drawer(core, 3, 5, true);
    dp_total_slot() = 300;
    auto dp = make_dp_drawer(core, 1.0);
    dp->show(true);
    dp->set_value(150, true);
    std::vector<std::shared_ptr<vl_drawer_t>> valets;
    const double hp[] = {40, 5, 20};
    for (int i = 0; i < 3; ++i) {
        valets.push_back(make_vl_drawer(core, i + 1, 3 + i, hp[i], 40, true));
        valets.back()->place(i + 1, true);
    }
    step();
    EXPECT_TRUE(golden::matches("../interface/hud_panels", draw(), int(width), int(height)));
}

// At every reach the tier frames and their gauges, placed and shrunk as the tiers stack, lie on
// the DP plate of the sample pictures: none reaches into the valet row below it.
TEST_F(HudGolden, TheDpTiersStayOnTheirPlate)
{
    dp_total_slot() = 300;
    auto dp = make_dp_drawer(core, 1.0);
    draw::state_t state;
    dp->plate->prepare(state);
    const widget::rect_t plate = dp->plate->rect();
    ASSERT_GT(plate.bottom, plate.top) << "the plate picture is in the table";
    auto expect_inside = [&](auto& box) {
        box.prepare(state);
        const widget::rect_t& r = box.rect();
        EXPECT_GT(r.bottom, r.top);
        EXPECT_TRUE(r.left >= plate.left && r.top >= plate.top && r.right <= plate.right && r.bottom <= plate.bottom)
            << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ") leaves the plate ("
            << plate.left << ", " << plate.top << ")-(" << plate.right << ", " << plate.bottom << ")";
    };
    for (const std::int32_t value : {0, 100, 150, 300}) { // the first reach twice, the second, the third
        SCOPED_TRACE(value);
        dp->set_value(value, true);
        step();
        const std::int32_t reached = dp_drawer_t::reached_tier(value, dp->third);
        for (std::int32_t tier = 0; tier <= reached; ++tier) {
            SCOPED_TRACE(tier);
            expect_inside(*dp->frames[tier]);
            for (std::int32_t i = 0; i < 3; ++i)
                expect_inside(*dp->gauges[tier * 3 + i]);
        }
    }
}

// The whole canvas: the cockpit of a level 12 player with three valets.
class CockpitGolden : public HudGolden {
protected:
    CockpitGolden() { width = 1280, height = 720; }
    void SetUp() override
    {
        HudGolden::SetUp();
        dp_total_slot() = 300;
        implement = make_pre_shared<implement_t>(core, nullptr, nullptr, nullptr, nullptr);
        cockpit_t& cockpit = *implement->cockpit;
        cockpit.set_player(0, 12, {150.0, 3, 42}, {200.0, 5, 99}, 7);
        cockpit.dp_value = 200;
        const double hp[] = {40, 5, 20};
        for (std::int32_t i = 0; i < 3; ++i) {
            std::int32_t kind_id = i + 1;
            cockpit.add_valet_drawer(kind_id, 3 + i, hp[i], 40, true);
            cockpit.bind_valet_drawer(10 + i, {std::uint32_t(i), false}, kind_id, true);
        }
        run(3.0); // the layout at the first advance, then the slides and the DP count
    }
    void TearDown() override
    {
        implement.reset();
        widget::set_frame_backdrop(false);
        HudGolden::TearDown();
    }

    std::shared_ptr<implement_t> implement;
};

TEST_F(CockpitGolden, CockpitWithThreeValets)
{
    EXPECT_TRUE(golden::matches("../interface/hud_cockpit", draw(), int(width), int(height)));
}

// A quarter of a second into the HUD loss: the numbers, gauges and pips at half their alpha,
// the plates and portraits as they were.
TEST_F(CockpitGolden, TheHudHalfFaded)
{
    implement->cockpit->show_loss(true, false);
    run(0.25);
    EXPECT_NEAR(implement->cockpit->hud_visibility(), 0.5, 0.02);
    EXPECT_TRUE(golden::matches("../interface/hud_half_faded", draw(), int(width), int(height)));
}

// The kotodama picture a second into its pop-up (risen, full size and opaque) beside the
// exclamation 0.12 s into its spring, on a 10 × 8 floor seen straight from above.
class PopupGolden : public HudGolden {
protected:
    PopupGolden() { width = 1280, height = 720; }
};

TEST_F(PopupGolden, APicturePopUpAndTheExclamationMidSpring)
{
    const auto saved_dimensions = stratum::dimensions;
    const auto saved_camera = core::current_camera();
    stratum::set_dimensions(10, 8);
    auto& camera = core::current_camera();
    camera.viewport = {0, 0, width, height, 0.0f, 1.0f};
    camera.view_projection = graphic::identity_matrix();
    camera.view_projection._11 = 1.0f / 40.0f; // the floor's x and z straight onto the screen
    camera.view_projection._22 = 0.0f;
    camera.view_projection._32 = 1.0f / 30.0f;
    camera.view_projection._33 = 0.0f;
    camera.view_projection._43 = 0.5f;

    POP_ANY::make_pop_any(core, {3, 4}, std::make_unique<POP_ANY::image_shape_t>(core, 1017));
    for (int i = 0; i < 22; ++i)
        step(1.0 / 25.0);
    auto mark = std::make_shared<pop_exclamation_t>(core, stratum::grid_point_t{7, 4});
    core.advancers.add(mark);
    core.suiciders.add(mark);
    step(0.12);
    const auto pixels = draw();
    stratum::dimensions = saved_dimensions;
    core::current_camera() = saved_camera;
    EXPECT_TRUE(golden::matches("../interface/popups", pixels, int(width), int(height)));
}

} // namespace
} // namespace halvex::Interface
