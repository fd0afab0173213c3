// The least balloon viewer over the sample data: a focused shop row shows the item's name and
// its passive lines (a passive listed twice once), a row without passives only its name, a
// command its help; and the viewer's backing part outlives it harmlessly.
#include "../trade/trade_fixture.h"
#include "camp/viewer/balloon_viewer.h"

#include <string>
#include <vector>

namespace {

using namespace trade_test;

constexpr std::int32_t herb = 0x2000001, potion = 0x21000001;

class BalloonViewer : public trade_fixture {
protected:
    void SetUp() override
    {
        trade_fixture::SetUp();
        const std::pair<int, const char*> lines[] = {
            {295, "anything"},   {306, "Hums"},           {314, "Sees traps"}, {315, "Less hunger"}, {319, "More XP"},
            {321, "Strikes %s"}, {324, "Guards from %s"}, {326, "Fast"},       {334, "Wakeful"},
        };
        for (const auto& [id, text] : lines)
            texts.set(0, id, {text});
        texts.set(0, 60, {"Buy", "Buys the shop's goods."});
        texts.set(1, herb, {"Herb"});
    }

    // The texts of the balloon among a menu's description widgets; empty when none shows.
    static std::vector<std::string> balloon_texts(const menu_node_t& menu)
    {
        std::vector<std::string> out;
        for (const auto& w : menu.description_widgets)
            if (const auto* panel = dynamic_cast<const balloon_panel_t*>(w.get()))
                for (const auto& t : panel->texts)
                    out.push_back(t.str());
        return out;
    }
    static void focus(menu_node_t& menu, int row) { menu.widget_cursor_moved({0, row}); }
};

TEST_F(BalloonViewer, AFocusedShopRowNamesTheItemAndGivesItsDescriptionAndPassiveLines)
{
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    ASSERT_TRUE(list);
    ASSERT_TRUE(dynamic_cast<text_balloon_viewer_t*>(system->balloon_viewer.get())) << "the facility makes it";

    focus(*list, row_of(*list->widget, cave_map));
    EXPECT_EQ(balloon_texts(*list),
              (std::vector<std::string>{"Cave map", "Hums", "Strikes anything", "Guards from Potion", "Fast"}))
        << "its kind-13 passive is listed twice and shows once";
    ASSERT_EQ(list->description_widgets.size(), 1u) << "no price beside the list's own column";

    focus(*list, row_of(*list->widget, herb));
    EXPECT_EQ(balloon_texts(*list),
              (std::vector<std::string>{"Herb", "More XP", "Less hunger", "Sees traps", "Wakeful"}))
        << "its kind-5 bonus has no line";

    focus(*list, row_of(*list->widget, potion));
    EXPECT_EQ(balloon_texts(*list), (std::vector<std::string>{"Potion", "Restores some HP."}))
        << "the help of its name describes it";
}

TEST_F(BalloonViewer, ACommandShowsItsHelpAndOneWithoutHelpNothing)
{
    auto command = open_sample_shop();
    ASSERT_TRUE(command && command->widget);
    int buy = -1, sell = -1;
    for (int i = 0; i < command->widget->item_count(); ++i)
        if (const auto* value = command->widget->user_data_at(i); value && value->tag() == any::CAny::tag_int64) {
            if (std::abs(value->int64_value()) == trade_command::shop_sells) buy = i;
            if (std::abs(value->int64_value()) == trade_command::shop_buys) sell = i;
        }
    ASSERT_GE(buy, 0);
    ASSERT_GE(sell, 0);
    focus(*command, buy);
    EXPECT_EQ(balloon_texts(*command), (std::vector<std::string>{"Buy", "Buys the shop's goods."}));
    focus(*command, sell);
    EXPECT_TRUE(command->description_widgets.empty()) << "the sell command has no help text here";

    // A menu text shows its title even without help.
    const auto shown = std::dynamic_pointer_cast<balloon_panel_t>(system->balloon_viewer->show_ui_text(61));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->texts.size(), 1u);
    EXPECT_EQ(system->balloon_viewer->show_ui_text(9999), nullptr) << "no text, no balloon";
}

TEST_F(BalloonViewer, TheCampFacilitysCommandsShowNoHelp)
{
    texts.set(0, 48, {"Items", "Look at and use the bag."});
    ASSERT_EQ(camp::start_camp(std::make_shared<camp_io_t>(), camp_create(0)), 1);
    system = running_system();
    std::shared_ptr<command_menu_t> command = top_menu<command_menu_t>();
    ASSERT_TRUE(command && command->widget);
    ASSERT_TRUE(system->balloon_viewer);
    for (int i = 0; i < command->widget->item_count(); ++i) {
        focus(*command, i);
        EXPECT_TRUE(command->description_widgets.empty()) << "row " << i;
    }
    // The viewer has help for the bag command: the camp facility does not ask for it.
    EXPECT_TRUE(system->balloon_viewer->describe_command(48, nullptr));
}

TEST_F(BalloonViewer, TheBackingPartOutlivesItsViewer)
{
    auto viewer = make_pre_shared<text_balloon_viewer_t>(nullptr);
    const balloon_viewer_t::sheer_t sheer(viewer, 1.5);
    EXPECT_EQ(viewer.use_count(), 1) << "it holds the viewer weakly";
    EXPECT_EQ(sheer.viewer.lock(), viewer);
    EXPECT_EQ(sheer.stamp, 1.5);
    viewer.reset();
    EXPECT_TRUE(sheer.viewer.expired());
}

TEST_F(BalloonViewer, NothingToSayMakesNoBalloon)
{
    EXPECT_EQ(balloon_panel_t::make({}, {}), nullptr);
    const auto panel = balloon_panel_t::make("Title", {"one", "two"});
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->parts.size(), 4u) << "the balloon and three texts";
    EXPECT_EQ(balloon_panel_t::line_y(1), 23.0f) << "16.25 + 7, to the nearest";
    EXPECT_EQ(balloon_panel_t::line_y(5), 51.0f);
}

} // namespace
