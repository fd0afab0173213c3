// The boxes a battle's facade opens, as the program makes the facade with its implement: the
// question names its yes answer and starts on yes, an empty notice opens nothing, and the log
// window opens once the history has a line; the key manual opens as the guide's window.
#include "battle/text/bt_text.h"
#include "core/core.h"
#include "interface/facade.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/message_box.h"
#include "interface/hud/operation_guide.h"
#include "interface/implement.h"
#include "interface/log/stable_log.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"
#include "testing/recording_interface.h"

#include <gtest/gtest.h>

namespace halvex::Interface {
namespace {

class battle_boxes_fixture : public ::testing::Test {
protected:
    battle_boxes_fixture()
    {
        texts.set(0, 15, {"Yes"});
        texts.set(0, 16, {"No"});
        texts.set(0, 33, {"History (%d)"});
        battle::set_bt_text_source(&texts);
        install_implement_facade();
        facade = make_interface();
        make_implement(core, nullptr, nullptr, nullptr, *facade);
        install_recording_interface();
        set_implement_maker(nullptr);
    }
    ~battle_boxes_fixture() override
    {
        battle::set_bt_text_source(nullptr);
        widget::menu::set_default_edge_colour(0);
    }

    battle::bt_text_table_t texts;
    core::core_t core;
    std::unique_ptr<interface_t> facade;
};

TEST_F(battle_boxes_fixture, the_facade_opens_the_interfaces_boxes_and_log_window)
{
    ASSERT_TRUE(facade->boxes) << "the implement serves the battle's boxes";
    auto& boxes = *facade->boxes;

    const auto question = std::static_pointer_cast<query_msgbox_t>(boxes.query("Leave?", "Leave now", {}).lock());
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->default_yes);
    EXPECT_EQ(question->menu->current_index, 0);
    const auto* yes = question->menu->grid()->GetItemAt(0, 0);
    ASSERT_TRUE(yes);
    EXPECT_NE(yes->text.find("Leave now"), std::string::npos) << "the caller's caption names yes";

    EXPECT_TRUE(boxes.notice("", {}).expired());
    EXPECT_FALSE(boxes.notice("Blocked.", {}).expired());

    EXPECT_TRUE(boxes.log_window(0, {}).expired()) << "nothing logged, no window";
    facade->implement->cockpit->add_dynamic_log(1, basic_string_t<char>("A line."), {});
    const auto window = std::static_pointer_cast<stable_log_t>(boxes.log_window(1, {}).lock());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->menu->current_index, 0) << "a positive offset opens at the first line";

    const auto manual = std::static_pointer_cast<manual_t>(boxes.manual({}).lock());
    ASSERT_TRUE(manual) << "the key manual opens as the guide's manual window";
    EXPECT_TRUE(manual->drawer) << "and draws itself";
}

} // namespace
} // namespace halvex::Interface
