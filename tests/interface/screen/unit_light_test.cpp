// Units are drawn out of the darkness: around a model's draw the actor switches the darkness
// light off and the floor's ambient on, and puts both back after.
#include "interface/screen/screen_effects_fixture.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

class unit_light_test : public screen_device_fixture {
protected:
    void SetUp() override
    {
        screen_device_fixture::SetUp();
        add_actor(1);
        actor = implement->find_actor(1).get();
        hand_effects_to_cockpit();
    }
    bool light_on(DWORD slot)
    {
        BOOL on = FALSE;
        return SUCCEEDED(device->GetLightEnable(slot, &on)) && on;
    }
    DWORD ambient()
    {
        DWORD value = 0;
        device->GetRenderState(D3DRS_AMBIENT, &value);
        return value;
    }

    actor_t* actor = nullptr;
};

TEST_F(unit_light_test, TheDarknessIsLiftedForTheDrawAndPutBackAfter)
{
    actor->lift_darkness(true, device);
    EXPECT_FALSE(actor->light_was_on) << "no darkness, nothing to lift";
    EXPECT_FALSE(actor->ambient_changed);

    field.light_enable[0] = true;
    effects.set_dark(3, 0.5f);
    steps(50);
    ASSERT_EQ(effects.dark_state().light_slot, 1);
    // The field put its darkened lighting on the device.
    device->LightEnable(1, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, field.ambient);
    const DWORD dark_ambient = field.ambient;

    actor->lift_darkness(true, device);
    EXPECT_FALSE(light_on(1));
    EXPECT_EQ(ambient(), base_ambient);
    actor->lift_darkness(false, device);
    EXPECT_TRUE(light_on(1));
    EXPECT_EQ(ambient(), dark_ambient);

    // A light already off and the floor's ambient already set: nothing to put back.
    device->LightEnable(1, FALSE);
    device->SetRenderState(D3DRS_AMBIENT, base_ambient);
    actor->lift_darkness(true, device);
    actor->lift_darkness(false, device);
    EXPECT_FALSE(light_on(1));
    EXPECT_EQ(ambient(), base_ambient);
}

} // namespace
} // namespace halvex::Interface::testing
