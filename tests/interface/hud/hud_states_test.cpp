// The heads-up display draws under its own states, whatever the scene before it left.
#include "interface/hud/cockpit.h"
#include "interface/hud/hud_states.h"
#include "interface/screen/screen_effects_fixture.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

class hud_states_test : public screen_device_fixture {
protected:
    DWORD render_state(D3DRENDERSTATETYPE type)
    {
        DWORD value = 0;
        device->GetRenderState(type, &value);
        return value;
    }
    DWORD stage_state(D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD value = 0;
        device->GetTextureStageState(0, type, &value);
        return value;
    }
};

TEST_F(hud_states_test, TheCockpitPutsTheDeviceInBlendedTwoDimensionalStatesBeforeItsDrawers)
{
    ASSERT_TRUE(implement->cockpit && implement->cockpit->states);
    EXPECT_LT(hud_states_t::draw_key, 0x7fff8000) << "below the lowest HUD drawer";
    // What a field pass may leave behind.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);

    core.draws.draw_all(draw::state_t{});
    EXPECT_EQ(render_state(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(render_state(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(render_state(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(render_state(D3DRS_ZENABLE), DWORD(FALSE));
    EXPECT_EQ(render_state(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(render_state(D3DRS_FOGENABLE), DWORD(FALSE));
    EXPECT_EQ(stage_state(D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE)) << "vertex alpha reaches the picture's";
}

} // namespace
} // namespace halvex::Interface::testing
