// A question box on a headless device over the sample frame pictures, layout and tables, against a
// golden picture: the question in its header colour over the yes and no rows, the cursor on
// yes. The canvas is drawn at half size, so the picture is 640 × 360.
#include "base/path.h"
#include "battle/text/bt_text.h"
#include "core/core.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "interface/half_canvas.h"
#include "interface/hud/message_box.h"
#include "menu/layer/appearance.h"
#include "menu/layer/scopes.h"
#include "menu/layer/widgets.h"
#include "menu/widget/image_table.h"
#include "menu/widget/menu.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace halvex::Interface {
namespace {

namespace fs = std::filesystem;

constexpr UINT box_picture_width = 640, box_picture_height = 360;

class message_box_picture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("message_box");
        const std::string built = testing_env::binary_dir() + "/data/";
        fs::create_directories(dir_ + "/data");
        fs::create_directories(dir_ + "/bmp");
        for (const char* name : {"widget/btImage.dat", "widget/btChCode.dat", "bmp/mainFrame.dat"})
            fs::copy_file(built + name, dir_ + "/data/" + fs::path(name).filename().string());
        fs::copy(testing_env::source_dir() + "/data/bmp/battle", dir_ + "/bmp/battle", fs::copy_options::recursive);
        for (int i = 0; i < 6; ++i) {
            const std::string frame = "/bmp/frame" + std::to_string(i) + ".png";
            fs::copy_file(testing_env::source_dir() + "/data" + frame, dir_ + frame);
        }
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
        unload_picture_tables();
        saved_scale_ = display_scale;
        app = D3DApplication::Create(nullptr, box_picture_width, box_picture_height);
        ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
        device = app->device;
        device->BeginScene();
        texts.set(0, 15, {"Yes"});
        texts.set(0, 16, {"No"});
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        box.reset();
        battle::set_bt_text_source(nullptr);
        widget::menu::set_default_edge_colour(0);
        menu2::ReleaseFramePictures();
        if (device) device->EndScene();
        D3DApplication::Release();
        display_scale = saved_scale_;
        unload_picture_tables();
        halvex::paths::set_program_folder(L"");
    }

    std::string dir_;
    double saved_scale_ = 1.0;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    battle::bt_text_table_t texts;
    core::core_t core;
    std::shared_ptr<query_msgbox_t> box;
};

TEST_F(message_box_picture, a_question_with_the_cursor_on_yes)
{
    box = query_msgbox_t::create(&core, "Go down the stairs?", {}, {}, true).lock();
    ASSERT_TRUE(box);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF405040, 1.0f, 0);
    const draw::state_t state = testing::half_canvas_state();
    {
        menu2::draw_scope_t scope;
        core.draws.draw_all(state);
        // The box's menu is brought to the front, so the widget root draws it in its group order.
        widget_root().DrawWidgets();
        widget_root().AdvanceDrawFrame();
    }
    EXPECT_EQ(box->menu->grid()->GetCursor().row, 0) << "the cursor is on yes";
    EXPECT_TRUE(golden::matches("../interface/query_box", golden::back_buffer_pixels(device), int(box_picture_width),
                                int(box_picture_height)));
}

} // namespace
} // namespace halvex::Interface
