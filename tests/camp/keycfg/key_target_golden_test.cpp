// Pictures of the key target list in both modes (the keyboard's first page, and the pad's
// whole list with its button names rewritten for a chosen pad), drawn headless over the sample
// frame pictures and tables at half the canvas size.
#include "../system/picture_device.h"
#include "base/path.h"
#include "golden/golden.h"
#include "interface/half_canvas.h"
#include "key_target_fixture.h"
#include "menu/layer/widgets.h"
#include "platform/win32/file.h"

#include <filesystem>

namespace {

using namespace keycfg_test;

constexpr UINT key_picture_width = 640, key_picture_height = 360;

class KeyTargetPictures : public key_target_fixture {
protected:
    void SetUp() override
    {
        key_target_fixture::SetUp();
        dir_ = testing_env::make_temp_dir("camp_keycfg");
        std::filesystem::create_directories(dir_ + "/data");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        ASSERT_TRUE(device.open(dir_, key_picture_width, key_picture_height));
    }
    void TearDown() override
    {
        key_target_fixture::TearDown();
        device.close();
        paths::set_program_folder(L"");
    }
    std::vector<std::uint32_t> picture(std::int32_t mode)
    {
        EXPECT_TRUE(open_targets(mode));
        // The first pass lays the menus out; the second is the picture.
        return device.picture(*running_system(), Interface::testing::half_canvas_state(), 0xFF304050, 2);
    }

    std::string dir_;
    camp_test::picture_device_t device;
};

TEST_F(KeyTargetPictures, TheKeyboardsList)
{
    const auto pixels = picture(key_mode_keyboard);
    EXPECT_TRUE(
        golden::matches("../camp/key_targets_keyboard", pixels, int(key_picture_width), int(key_picture_height)));
}

TEST_F(KeyTargetPictures, ThePadsListForAChosenPad)
{
    app::set_pad_selection(0);
    const auto pixels = picture(key_mode_pad);
    EXPECT_TRUE(golden::matches("../camp/key_targets_pad", pixels, int(key_picture_width), int(key_picture_height)));
}

} // namespace
