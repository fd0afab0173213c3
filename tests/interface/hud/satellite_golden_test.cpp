// A satellite of the sample's first kind halfway through its fade-in, drawn on a headless device.
#include "interface/hud/hud_operations.h"
#include "interface/hud/popups.h"
#include "interface/world_picture_fixture.h"
#include "sprite/puppet/puppet.h"

namespace halvex::Interface::testing {
namespace {

using satellite_golden = world_picture_fixture;

TEST_F(satellite_golden, ASatelliteHalfwayThroughItsFadeIn)
{
    // Three seconds in all, a second each to fade in and out: half a second in, it is half seen.
    const D3DXVECTOR3 at = stratum::int_point_world({5, 3});
    implement->primary_container()->push(show_satellite(*implement, 10, at, 0.0f, "STAND", 3.0, 1.0, 1.0));
    std::shared_ptr<satellite_fader_t> fader;
    world->suiciders.for_each([&fader](const std::shared_ptr<suicider::node_t>& node) {
        if (auto f = std::dynamic_pointer_cast<satellite_fader_t>(node)) fader = f;
    });
    ASSERT_TRUE(fader && fader->puppet) << "a satellite of kind 10";
    run(0.5);
    ASSERT_NE(fader->visibility, nullptr);
    EXPECT_NEAR(*fader->visibility, 0.5, 1e-9);
    EXPECT_TRUE(matches("satellite_fading_in"));
}

} // namespace
} // namespace halvex::Interface::testing
