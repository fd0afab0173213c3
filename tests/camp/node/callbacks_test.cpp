// The callbacks some camp menus add to their widgets: the key reception's input swallow and a
// valet menu's frame step. The distribution grid's are tested on the grid (tests/camp/party).
#include "../system/camp_fixture.h"
#include "camp/node/callbacks.h"

using namespace camp_test;

namespace {

using CampCallbacks = camp_fixture;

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
