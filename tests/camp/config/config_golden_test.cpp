// Pictures of the configuration with the sample texts, drawn headless over the sample frame
// pictures at half the canvas size: the key prompt over the command list, and the battle options
// with a sorting mode's balloon.
#include "../system/picture_device.h"
#include "base/path.h"
#include "battle/text/bt_text_table.h"
#include "config_fixture.h"
#include "golden/golden.h"
#include "interface/half_canvas.h"
#include "menu/layer/widgets.h"
#include "platform/win32/file.h"

#include <filesystem>

namespace {

using namespace config_test;

constexpr UINT config_picture_width = 640, config_picture_height = 360;

class ConfigPictures : public config_fixture {
protected:
    void SetUp() override
    {
        config_fixture::SetUp();
        dir_ = camp_test::make_sample_text_folder("camp_config");
        ASSERT_TRUE(device.open(dir_, config_picture_width, config_picture_height));
        battle::set_bt_text_source(nullptr);
        battle::bt_text_reset();
    }
    void TearDown() override
    {
        config_fixture::TearDown();
        device.close();
        battle::bt_text_reset();
        paths::set_program_folder(L"");
    }
    std::vector<std::uint32_t> picture()
    {
        // The balloon builds its content the frame after it changed.
        for (int frame = 0; frame < 3; ++frame)
            run_camp_frame();
        return device.picture(*running_system(), Interface::testing::half_canvas_state(), 0xFF304050, 2);
    }

    std::string dir_;
    camp_test::picture_device_t device;
};

TEST_F(ConfigPictures, TheKeyPromptOverTheCommandList)
{
    const auto list = open_targets(key_mode_keyboard);
    ASSERT_TRUE(list);
    decide(*list, any::CAny(std::int64_t(11)));
    const auto binding = newest<kc_target_sub_menu_t>();
    ASSERT_TRUE(binding);
    decide(*binding, any::CAny::hold(text_number_row_t{104, 1}));
    ASSERT_TRUE(newest<kc_reception_node_t>());
    EXPECT_TRUE(
        golden::matches("../camp/key_prompt", picture(), int(config_picture_width), int(config_picture_height)));
}

TEST_F(ConfigPictures, TheBattleOptionsWithASortingModesBalloon)
{
    const auto options = open<any_config_menu_t>();
    ASSERT_TRUE(options && options->widget);
    // The row of mode 1 (no sorting in the dungeon).
    options->widget->grid()->SetCursor(0, 5, false);
    options->refresh_focus();
    EXPECT_TRUE(golden::matches("../camp/battle_options_sort_balloon", picture(), int(config_picture_width),
                                int(config_picture_height)));
}

} // namespace
