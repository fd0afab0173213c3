// The facility base: its defaults, and what a camp looks like without viewers.
#include "../system/camp_fixture.h"
#include "camp/viewer/status_viewer.h"

using namespace camp_test;

namespace {

using CampFacility = camp_fixture;

TEST_F(CampFacility, TheBaseMakesTheStatusAndBalloonViewers)
{
    make_process("Script");
    struct plain_facility_t : facilitator_t {};
    auto plain = std::make_shared<plain_facility_t>();
    EXPECT_EQ(plain->halts_battle, 0);
    EXPECT_EQ(plain->runs_script, 0);
    EXPECT_TRUE(plain->uses_balloon());
    ASSERT_EQ(start_immediate_process([&] { return system_t::create({plain, std::make_shared<camp_io_t>()}); }), 1);
    system_t* system = running_system();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(dynamic_cast<status_panel_t*>(system->status_viewer.get())) << "every facility's status panel";
    EXPECT_FALSE(system->money_viewer);
    ASSERT_TRUE(system->balloon_viewer);
    EXPECT_EQ(system->balloon_viewer->system, system);
    EXPECT_TRUE(system->core_node_refs.empty()) << "no command menu of its own";
}

TEST_F(CampFacility, WithoutABalloonViewerADescriptionGetsNoBackdrop)
{
    facility->empty_viewers = true;
    system_t* system = start_camp(0, 1);
    auto menu = command.lock();
    description_list_t list;
    menu->push_description_widgets(list, nullptr, true);
    EXPECT_TRUE(list.empty());
    (void)system;
}

} // namespace
