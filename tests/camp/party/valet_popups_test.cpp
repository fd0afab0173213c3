// The party menus' pop-ups beside the growth summary: the valet's description posted into the
// facility's balloon for as long as the pop-up lives, nothing for a kind it does not know.
#include "camp/party/valet_popups.h"
#include "camp/system/system.h"
#include "camp/viewer/balloon_probe.h"
#include "party_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace halvex;
using namespace halvex::camp;

class ValetPopups : public party_fixture {};

TEST_F(ValetPopups, TheDescriptionLivesInTheBalloonWhileThePopUpIsHeld)
{
    system_t* system = start_camp(0, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->balloon_viewer, nullptr);
    set_valet(buildup_valet, 1, {0, 3, 0, 0});
    EXPECT_EQ(valet_popups().make(*system, buildup_valet, 3), nullptr) << "no such kind";
    std::weak_ptr<void> held;
    {
        const auto popup = valet_popups().make(*system, buildup_valet, 2);
        ASSERT_NE(popup, nullptr);
        const auto shown = balloon_probe::texts(*system->balloon_viewer);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "Haku");
        held = popup;
    }
    EXPECT_TRUE(held.expired()) << "nothing else keeps the description";
}

} // namespace
