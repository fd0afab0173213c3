// Pictures of the launcher's news tab over the shipped local page and of the update's
// progress dialog, on the headless device.
#include "base/path.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/render.h"
#include "platform/win32/file.h"
#include "system/launcher/launcher_dialog.h"
#include "system/online/update_check.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex::system;

class LauncherPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        registry_delete_value(HKEY_CURRENT_USER, "main", "ConnectNetwork");
        ASSERT_TRUE(D3DApplication::Create(nullptr, 1280, 720)) << "no headless device: " << d3d9_last_error();
    }
    void TearDown() override
    {
        D3DApplication::Release();
        halvex::paths::set_program_folder(L"");
    }
    // Draws the dialog at (x, y) over grey and checks the picture against its golden.
    void expect_picture(const dialog::dialog_t& box, int x, int y, const char* golden_name)
    {
        IDirect3DDevice9* device = d3d_application()->device;
        dialog::renderer_t renderer;
        ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF404040, 1.0f, 0);
        renderer.draw(box, x, y);
        device->EndScene();
        EXPECT_TRUE(golden::matches(golden_name, golden::back_buffer_pixels(device), 1280, 720));
    }
};

TEST_F(LauncherPictures, TheNewsTabShowsTheLocalPageAsTextWithItsLink)
{
    dialog::template_t layout;
    ASSERT_TRUE(dialog::load_layout("dialog\\127.json", layout));
    dialog::dialog_t frame(std::move(layout), launcher_dialog_proc);
    frame.open(0);
    expect_picture(frame, 381, 97, "../system/launcher_news_local");
}

TEST_F(LauncherPictures, TheProgressDialogShowsTheFileItsBytesAndTheShare)
{
    dialog::template_t layout;
    ASSERT_TRUE(dialog::load_layout("dialog\\130.json", layout));
    dialog::dialog_t box(std::move(layout), {});
    box.open(0);
    // data.pak をダウンロードしています(96KB/195KB)\n48.2% 完了しました。
    box.set_text(1301, "data.pak \x82\xf0\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xc4\x82\xa2\x82"
                       "\xdc\x82\xb7(96KB/195KB)\n48.2% \x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42");
    box.set_range(1302, 0, 1000);
    box.set_pos(1302, 482);
    expect_picture(box, 460, 300, "../system/update_progress_dialog");
}

} // namespace
