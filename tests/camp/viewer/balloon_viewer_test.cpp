// The balloon viewer: its show token, the contents it builds a frame after they change, the
// backdrops' shared sheers and blur, the glyph icons texts keep, the dungeon's edges; and, over
// the sample shop, what its rows and commands post.
#include "../trade/trade_fixture.h"
#include "balloon_probe.h"
#include "battle/btConfig/bt_config.h"
#include "camp/describe/item_description.h"
#include "graphics/font/d3dfont.h"
#include "menu/widget/font_text.h"
#include "menu/widget/frame_box.h"

#include <string>
#include <vector>

namespace {

using namespace trade_test;

advancer::input_gate_t frame_of(double dt)
{
    advancer::input_gate_t gate;
    gate.dt = dt;
    return gate;
}

// The texts of the widgets the viewer built.
std::vector<std::string> built_texts(const balloon_viewer_t& viewer)
{
    std::vector<std::string> out;
    for (const auto& w : viewer.widgets())
        if (const auto* text = dynamic_cast<const widget::font_text_t*>(w.get())) out.push_back(text->text().str());
    return out;
}

TEST(BalloonViewerAlone, TheNewestHeldContentIsBuiltTheFrameAfterItChanged)
{
    auto viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    const auto post = [&](const char* text) {
        const auto content = viewer->begin_content();
        viewer->add_left_text(0, content, 1, text, false, false);
        return balloon_viewer_t::token(content);
    };
    auto first = post("first");
    auto second = post("second");
    viewer->advance(frame_of(0.02));
    EXPECT_TRUE(viewer->widgets().empty()) << "the change is seen; the parts may still grow this frame";
    viewer->advance(frame_of(0.02));
    EXPECT_EQ(built_texts(*viewer), (std::vector<std::string>{"second"})) << "the newest content";
    second.reset();
    viewer->advance(frame_of(0.02));
    EXPECT_EQ(built_texts(*viewer), (std::vector<std::string>{"second"})) << "kept until the rebuild";
    viewer->advance(frame_of(0.02));
    EXPECT_EQ(built_texts(*viewer), (std::vector<std::string>{"first"})) << "the older one shows again";
    first.reset();
    viewer->advance(frame_of(0.02));
    viewer->advance(frame_of(0.02));
    EXPECT_TRUE(viewer->widgets().empty());

    // A stopped frame does nothing at all.
    auto third = post("third");
    advancer::input_gate_t stopped = frame_of(0.02);
    stopped.advancing = false;
    viewer->advance(stopped);
    viewer->advance(stopped);
    EXPECT_TRUE(viewer->widgets().empty());
}

TEST(BalloonViewerAlone, TextsKeepTheIconPushedWhenTheyWereAdded)
{
    auto viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    const auto own = std::make_shared<D3DFont_UserIcon>();
    const auto content = viewer->begin_content();
    viewer->add_left_text(0, content, 1, "plain", false, true);
    viewer->push_icon_font(own);
    viewer->add_right_text(40, content, 5, "pushed");
    viewer->pop_icon_font();
    viewer->pop_icon_font(); // one pop too many does nothing
    viewer->add_left_text(0, content, 9, "after", false, false);
    ASSERT_EQ(content.entry->parts.size(), 3u);
    const auto icon_of = [&](std::size_t k) {
        return static_cast<const balloon_contents_t::text_part_t&>(*content.entry->parts[k]).style.icon;
    };
    EXPECT_EQ(icon_of(0), viewer->icon_image());
    EXPECT_EQ(icon_of(1), own);
    EXPECT_EQ(icon_of(2), viewer->icon_image());
    EXPECT_EQ(balloon_probe::posted(*viewer),
              (std::vector<balloon_probe::posted_t>{{"plain", 0, 1, -1}, {"pushed", 40, 5, 1}, {"after", 0, 9, -1}}));
}

class dungeon_io_t : public camp_io_t {
public:
    bool in_dungeon() override { return true; }
};

class BalloonViewer : public trade_fixture {
protected:
    void SetUp() override
    {
        trade_fixture::SetUp();
        const std::pair<int, const char*> lines[] = {
            {295, "anything"}, {300, "Effects: "}, {301, "/"},          {306, "Hums"},
            {314, "Sees"},     {319, "More XP"},   {321, "Strikes %s"}, {324, "Guards from %s"},
            {326, "Fast"},     {197, " (%s)"},     {196, " [%s]"},      {334, "Wakeful"},
            {60, "Buy"},       {61, "Sell"},
        };
        for (const auto& [id, text] : lines)
            texts.set(0, id, {text});
        texts.set(0, 60, {"Buy", "Buys the shop's goods."});
    }
    static void focus(menu_node_t& menu, int row) { menu.widget_cursor_moved({0, row}); }
    balloon_viewer_t& viewer() { return *system->balloon_viewer; }
};

TEST_F(BalloonViewer, AShowTokenShowsTheBalloonAtTheNextFrameAndItsReleaseHidesItAtOnce)
{
    auto viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    EXPECT_EQ(viewer->root->alpha(), 0.0) << "hidden from the start";
    auto shown = viewer->show();
    EXPECT_EQ(viewer->show(), shown) << "one token while it is held";
    EXPECT_EQ(viewer->root->alpha(), 0.0);
    viewer->advance(frame_of(0.02));
    EXPECT_EQ(viewer->root->alpha(), 1.0);
    EXPECT_EQ(viewer->balloon()->alpha(), 1.0);

    // A backdrop dims the balloon, easing by 2 a second and stopping at its opacity.
    const double dim = bt_config_get_real(balloon_viewer_t::backdrop_alpha_config[0], 0.5);
    ASSERT_LT(dim, 0.9);
    auto backdrop = viewer->make_backdrop(false);
    EXPECT_EQ(viewer->target_alpha(), dim);
    viewer->advance(frame_of(0.05));
    EXPECT_DOUBLE_EQ(viewer->balloon()->alpha(), 0.9);
    viewer->advance(frame_of(1.0));
    EXPECT_EQ(viewer->balloon()->alpha(), dim) << "no overshoot";
    backdrop.reset();
    EXPECT_EQ(viewer->target_alpha(), 1.0);

    shown.reset();
    EXPECT_EQ(viewer->root->alpha(), 0.0) << "no fade-out";
    viewer->advance(frame_of(1.0));
    EXPECT_EQ(viewer->balloon()->alpha(), dim) << "the balloon keeps its alpha while hidden";
    shown = viewer->show();
    viewer->advance(frame_of(0.02));
    EXPECT_EQ(viewer->balloon()->alpha(), 1.0) << "shown again at the target at once";
}

TEST_F(BalloonViewer, BackdropsShareASheerAndTheBlurAndTheNewestRules)
{
    auto viewer = make_pre_shared<balloon_viewer_t>(nullptr);
    const double camp_dim = bt_config_get_real(217, 0.5), row_dim = bt_config_get_real(218, 0.5);
    ASSERT_GT(std::abs(camp_dim - row_dim), 0.01) << "the sample data's two opacities differ";
    auto a = viewer->make_backdrop(false);
    auto b = viewer->make_backdrop(false);
    EXPECT_EQ(a->sheer, b->sheer) << "one variant, one sheer";
    EXPECT_EQ(a->blur, b->blur);
    EXPECT_TRUE(viewer->balloon()->backdrop()) << "the blur is on";
    auto row = viewer->make_backdrop(true);
    EXPECT_NE(row->sheer, a->sheer);
    EXPECT_EQ(row->blur, a->blur);
    EXPECT_EQ(viewer->target_alpha(), row_dim);
    row.reset();
    EXPECT_EQ(viewer->target_alpha(), camp_dim) << "back to the older backdrop's";
    a.reset();
    EXPECT_EQ(viewer->target_alpha(), camp_dim) << "the shared sheer is still held";
    EXPECT_TRUE(viewer->balloon()->backdrop());
    b.reset();
    EXPECT_EQ(viewer->target_alpha(), 1.0);
    EXPECT_FALSE(viewer->balloon()->backdrop()) << "the blur goes with its last holder";

    // What the menus hold outlives the viewer harmlessly.
    auto late_backdrop = viewer->make_backdrop(true);
    auto late_show = viewer->show();
    const auto content = viewer->begin_content();
    viewer.reset();
    late_backdrop.reset();
    late_show.reset();
}

TEST_F(BalloonViewer, TheFacilityMakesItAndItsMenusKeepItShown)
{
    auto command = open_sample_shop();
    ASSERT_TRUE(command && system->balloon_viewer);
    EXPECT_EQ(viewer().root->key(), base_viewer_t::balloon_depth);
    EXPECT_FALSE(viewer().in_dungeon());
    camp_frame();
    EXPECT_EQ(viewer().root->alpha(), 1.0) << "the shop's command menu holds the show token";
    auto list = open_list(*command, trade_command::shop_sells);
    ASSERT_TRUE(list);
    focus(*list, row_of(*list->widget, cave_map));
    ASSERT_FALSE(balloon_probe::texts(viewer()).empty());
    EXPECT_EQ(balloon_probe::texts(viewer()).front().rfind("Cave map", 0), 0u) << "its name first";
    camp_frame();
    camp_frame();
    EXPECT_FALSE(viewer().widgets().empty()) << "built within the frames after the focus";
}

TEST_F(BalloonViewer, ACommandShowsItsTitleAndHelpEvenWhenItHasNone)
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
    EXPECT_EQ(balloon_probe::posted(viewer()),
              (std::vector<balloon_probe::posted_t>{{"Buy", 0, 1, -1}, {"Buys the shop's goods.", 0, 5, -1}}));
    focus(*command, sell);
    EXPECT_EQ(balloon_probe::texts(viewer()), (std::vector<std::string>{"Sell"})) << "an empty body still posts";
    ASSERT_EQ(command->description_widgets.size(), 1u);
    command->release_description_widgets();
    camp_frame();
    EXPECT_EQ(viewer().contents().top(), nullptr) << "the dropped token withdraws the content";
}

TEST_F(BalloonViewer, AQuantityMenusBackRowShowsItsHelp)
{
    texts.set(0, 58, {"Back", "Closes the menu."});
    set_money(1000);
    auto command = open_sample_shop();
    auto list = open_list(*command, trade_command::shop_sells);
    ASSERT_TRUE(list);
    const sell_menu_t::data_t row(system, entry(steel_sword, 0), -100);
    auto menu = make_pre_shared_object<sell_menu_t>(system, list->path, row);
    ASSERT_TRUE(menu && menu->widget);
    const int back = menu->widget->item_count() - 1;
    ASSERT_EQ(menu->widget->user_data_at(back)->tag(), any::CAny::tag_bool);
    focus(*menu, back);
    EXPECT_EQ(balloon_probe::texts(viewer()), (std::vector<std::string>{"Back", "Closes the menu."}));
}

TEST_F(BalloonViewer, TheCampFacilitysCommandsShowNoBalloon)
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
    camp_frame();
    EXPECT_EQ(viewer().root->alpha(), 0.0) << "no show token in the camp's own command menu";
}

TEST_F(BalloonViewer, InTheDungeonEveryTextIsEdged)
{
    ASSERT_EQ(camp::start_camp(std::make_shared<dungeon_io_t>(), shop_create(0, {1, 2})), 1);
    system = running_system();
    ASSERT_TRUE(system && system->balloon_viewer);
    EXPECT_TRUE(viewer().in_dungeon());
    const auto token = viewer().show_texts("Title", "a/b", false, false);
    camp_frame();
    camp_frame();
    ASSERT_EQ(viewer().widgets().size(), 3u);
    for (const auto& w : viewer().widgets()) {
        const auto& text = dynamic_cast<const widget::font_text_t&>(*w);
        EXPECT_EQ(text.edge_mode(), widget::font_text_t::thick_outline) << text.text().str();
        EXPECT_EQ(text.edge_color(), 0xFFF0F1DAu);
    }
}

} // namespace
