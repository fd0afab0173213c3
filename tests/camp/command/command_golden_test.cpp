// The dungeon camp's command list with its close button, drawn headless over the sample
// pictures and texts at half the canvas size.
#include "../bag/item_menu_fixture.h"
#include "../system/picture_device.h"
#include "base/path.h"
#include "battle/data/reset.h"
#include "battle/text/bt_text_table.h"
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "golden/golden.h"
#include "interface/half_canvas.h"
#include "platform/win32/file.h"
#include "script/scenario/scenario_state.h"

#include <filesystem>

using namespace camp_test;

namespace {

constexpr UINT command_picture_width = 640, command_picture_height = 360;

class CommandPictures : public item_menu_fixture {
protected:
    void SetUp() override
    {
        // The party's experience and records from the start, whatever an earlier test left.
        data::reset_game_globals();
        item_menu_fixture::SetUp();
        dir_ = make_sample_text_folder("camp_command_pictures");
        ASSERT_TRUE(device.open(dir_, command_picture_width, command_picture_height));
        battle::set_bt_text_source(nullptr);
        battle::bt_text_reset();
    }
    void TearDown() override
    {
        if (auto menu = top<menu_node_t>()) menu->close_all();
        if (camp_body()) run_camp_frame();
        item_menu_fixture::TearDown();
        device.close();
        battle::bt_text_reset();
        paths::set_program_folder(L"");
    }

    std::string dir_;
    picture_device_t device;
};

TEST_F(CommandPictures, TheDungeonCampsCommandListWithItsCloseButton)
{
    // The scenario does not allow saving: the suspend stands in the save's place.
    script::ScriptCmdSetSystemFlag(1, false);
    io->dungeon = true;
    ASSERT_EQ(camp::start_camp(io, camp_create(1)), 1);
    const auto menu = top<command_menu_t>();
    ASSERT_TRUE(menu && menu->widget);
    ASSERT_NE(menu->widget->button(), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        run_camp_frame();
    const auto picture = device.picture(*running_system(), Interface::testing::half_canvas_state(), 0xFF304050, 2);
    EXPECT_TRUE(golden::matches("../camp/dungeon_camp_commands", picture, int(command_picture_width),
                                int(command_picture_height)));
}

} // namespace
