// The callbacks some camp menus add to their widgets, on small stand-ins of the party and key
// configuration menus that will use them.
#include "../system/camp_fixture.h"
#include "camp/node/callbacks.h"

using namespace camp_test;

namespace {

// Stands in for the distribute menu: it records what its widget hands it.
class recording_distribute_menu_t : public fake_menu_t, public distribute_target_t {
public:
    recording_distribute_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path)
        : fake_menu_t(self, system, path)
    {
        // The base built the widget before this part existed; rebuilds reach this directly.
        on_widget_made(widget);
    }
    void on_widget_made(const widget_ptr& made) override
    {
        install_distribute_callbacks(*made, std::dynamic_pointer_cast<distribute_target_t>(self()),
                                     [this] { return clock; });
    }
    void on_cursor(menu2::CMenu2Item* item, const any::CAny* value) override
    {
        cursor_item = item;
        cursor_value = value ? value->int64_value() : -1;
    }
    std::int32_t filter_input(std::int32_t id, bool, bool) override { return id == 5 ? 105 : 0; }
    void draw_step(bool stencil_only, const menu2::cell_t& cursor) override
    {
        draws.push_back({stencil_only, cursor.row});
    }

    double clock = 0.0;
    menu2::CMenu2Item* cursor_item = nullptr;
    std::int64_t cursor_value = -2;
    std::vector<std::pair<bool, int>> draws;
};

using CampCallbacks = camp_fixture;

TEST_F(CampCallbacks, TheBlinkPhaseStepsThirtyTimesASecondInNines)
{
    EXPECT_EQ(distribute_phase(0.0), 0.0f);
    EXPECT_EQ(distribute_phase(1.0), 270.0f) << "30.000002 rounds to 30";
    EXPECT_EQ(distribute_phase(0.05), 18.0f) << "1.5 and a little rounds up";
    EXPECT_EQ(distribute_phase(-0.05), -18.0f);
}

TEST_F(CampCallbacks, TheDistributeMenuHearsItsWidget)
{
    system_t* system = start_camp(0, 1);
    auto menu = make_pre_shared_object<recording_distribute_menu_t>(system, command.lock()->path);
    menu2::CMenu2& grid = *menu->widget->grid();

    grid.dirty_flags = 0;
    grid.Advance(0.016);
    EXPECT_EQ(menu->phase, 0.0f) << "the first frame sets the phase";
    EXPECT_NE(grid.dirty_flags & menu2::CMenu2::dirty_layout, 0u);
    grid.dirty_flags = 0;
    grid.Advance(0.016);
    EXPECT_EQ(grid.dirty_flags, 0u) << "an unchanged phase lays nothing out";
    menu->clock = 0.1;
    grid.Advance(0.016);
    EXPECT_EQ(menu->phase, 27.0f);

    grid.SetCursor(0, 2, true);
    EXPECT_EQ(menu->cursor_value, 2);
    EXPECT_EQ(menu->cursor_item, grid.FindItemAt({0, 2}));

    ASSERT_TRUE(grid.pre_filter);
    EXPECT_EQ(grid.pre_filter(grid, menu2::Input_ID(5), false, false, false), menu2::Input_ID(105));
    EXPECT_EQ(grid.pre_filter(grid, menu2::Input_ID(3), false, false, false), menu2::Input_ID(0));

    ASSERT_TRUE(grid.post_draw);
    grid.post_draw(grid, false);
    EXPECT_EQ(menu->draws, (std::vector<std::pair<bool, int>>{{false, 2}}));

    const std::weak_ptr<node_t> weak = menu;
    const auto widget = menu->widget;
    menu->kill();
    menu.reset();
    ASSERT_TRUE(weak.expired());
    grid.Advance(0.016); // a widget that outlives its menu calls nothing
}

TEST_F(CampCallbacks, TheKeyReceptionNodeSwallowsKeysButNotThePointer)
{
    inputter::state_t state;
    auto grid = menu2::CMenu2::Create({0, 0}, {100, 100});
    bool repeat = false, by_pointer = false;
    menu2::Input_ID id = menu2::Input_ID(3);
    EXPECT_TRUE(kc_reception_input(state, *grid, id, repeat, by_pointer));
    EXPECT_EQ(int(id), -1);
    by_pointer = true;
    id = menu2::Input_ID(3);
    EXPECT_FALSE(kc_reception_input(state, *grid, id, repeat, by_pointer));
    EXPECT_EQ(int(id), 3);
}

TEST_F(CampCallbacks, AValetMenuGetsTheFramesElapsedTime)
{
    system_t* system = start_camp(0, 1);
    auto menu = make_pre_shared_object<fake_menu_t>(system, command.lock()->path);
    std::vector<double> steps;
    install_valet_frame(*menu->widget, [&](double elapsed) { steps.push_back(elapsed); });
    menu->widget->grid()->Advance(0.25);
    EXPECT_EQ(steps, (std::vector<double>{0.25}));
}

} // namespace
