// Pictures of the key target list in both modes (the keyboard's first page, and the pad's
// whole list with its button names rewritten for a chosen pad), drawn headless over the sample
// frame pictures and tables at half the canvas size.
#include "../system/sample_pictures.h"
#include "base/path.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "interface/half_canvas.h"
#include "key_target_fixture.h"
#include "menu/layer/appearance.h"
#include "menu/layer/scopes.h"
#include "menu/layer/widgets.h"
#include "menu/widget/image_table.h"
#include "platform/win32/file.h"

#include <filesystem>

namespace {

using namespace keycfg_test;

constexpr UINT picture_width = 640, picture_height = 360;

class KeyTargetPictures : public key_target_fixture {
protected:
    void SetUp() override
    {
        key_target_fixture::SetUp();
        dir_ = testing_env::make_temp_dir("camp_keycfg");
        std::filesystem::create_directories(dir_ + "/data");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        camp_test::copy_sample_pictures(dir_);
        unload_picture_tables();
        saved_scale_ = display_scale;
        app = D3DApplication::Create(nullptr, picture_width, picture_height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
        device->BeginScene();
    }
    void TearDown() override
    {
        key_target_fixture::TearDown();
        widget::menu::set_default_edge_colour(0);
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        if (device) device->EndScene();
        D3DApplication::Release();
        display_scale = saved_scale_;
        unload_picture_tables();
        paths::set_program_folder(L"");
    }
    std::vector<std::uint32_t> picture(std::int32_t mode)
    {
        EXPECT_TRUE(open_targets(mode));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF304050, 1.0f, 0);
        // The first pass lays the menus out; the second is the picture.
        draw_camp();
        draw_camp();
        return golden::back_buffer_pixels(device);
    }
    void draw_camp()
    {
        const draw::state_t state = Interface::testing::half_canvas_state();
        menu2::draw_scope_t scope;
        running_system()->draws.draw_all(state);
        widget_root().DrawWidgets();
        widget_root().AdvanceDrawFrame();
    }

    std::string dir_;
    double saved_scale_ = 1.0;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(KeyTargetPictures, TheKeyboardsList)
{
    const auto pixels = picture(key_mode_keyboard);
    EXPECT_TRUE(golden::matches("../camp/key_targets_keyboard", pixels, int(picture_width), int(picture_height)));
}

TEST_F(KeyTargetPictures, ThePadsListForAChosenPad)
{
    app::set_pad_selection(0);
    const auto pixels = picture(key_mode_pad);
    EXPECT_TRUE(golden::matches("../camp/key_targets_pad", pixels, int(picture_width), int(picture_height)));
}

} // namespace
