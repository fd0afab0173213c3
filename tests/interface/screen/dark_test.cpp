// Darkness: fading in over 0.75 s and out over 1.5 s through a negative light in the first
// free slot and a darkened ambient; the strongest request wins and every request remakes it.
#include "interface/screen/screen_effects_fixture.h"

#include <gtest/gtest.h>

namespace halvex::Interface::testing {
namespace {

class dark_test : public screen_effects_fixture {
protected:
    dark_test()
    {
        field.light_enable[0] = true; // the floor's own light
        field.ambient = 0x12345678;
        field.camera.pitch = 0.0f;
        field.camera.yaw = 0.0f;
        field.camera.distance = 80.0f;
    }
};

TEST_F(dark_test, FadesInHoldsAndFadesOutThroughTheFirstFreeLight)
{
    effects.set_dark(5, 0.5f);
    auto dark = effects.dark();
    ASSERT_TRUE(dark);
    step();
    EXPECT_DOUBLE_EQ(dark->current, 0.5 * core::core_t::sub_step_seconds / 0.75);
    EXPECT_EQ(dark->light_slot, 1);
    EXPECT_TRUE(field.light_enable[1]);
    steps(44);
    EXPECT_EQ(dark->state, dark_t::holding);
    EXPECT_EQ(dark->current, 0.5);
    const D3DLIGHT9& l = field.lights[1];
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(l.Ambient.r, -0.5f);
    EXPECT_EQ(l.Diffuse.b, -0.5f);
    EXPECT_EQ(l.Ambient.a, 0.0f);
    EXPECT_NEAR(l.Direction.z, -80.0f, 1e-4f) << "from the camera's offset";
    // Half the base ambient's channels, rounded; the working alpha byte stays.
    EXPECT_EQ(field.ambient, 0x12403020u);
    const dark_state_t state = effects.dark_state();
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.light_slot, 1);
    EXPECT_EQ(state.base_ambient, base_ambient);

    // The camera turns: the light turns with it.
    field.camera.yaw = 90.0f;
    step();
    EXPECT_NEAR(field.lights[1].Direction.x, -80.0f, 1e-3f);
    EXPECT_NEAR(field.lights[1].Direction.z, 0.0f, 1e-3f);

    effects.set_dark(5, 0.0f);
    EXPECT_EQ(effects.dark_requests(), nullptr) << "the last request takes the map with it";
    EXPECT_FALSE(dark->hold);
    // The tick that lets go starts the fade at full darkness; 89 more pass 1.5 s.
    steps(89);
    EXPECT_EQ(dark->state, dark_t::fading_out);
    EXPECT_GT(dark->current, 0.0);
    step();
    EXPECT_EQ(dark->state, dark_t::finished);
    EXPECT_FALSE(field.light_enable[1]) << "the light is off";
    EXPECT_EQ(field.ambient, base_ambient);
    EXPECT_FALSE(effects.dark_state().active);
    step();
    EXPECT_FALSE(dark->attached());
}

TEST_F(dark_test, EveryRequestRemakesTheDarknessAtTheStrongest)
{
    effects.set_dark(1, 0.5f);
    const auto first = effects.dark();
    effects.set_dark(1, 0.3f);
    const auto second = effects.dark();
    ASSERT_NE(first, second);
    EXPECT_FALSE(first->hold) << "the old one fades out";
    EXPECT_EQ(second->target, double(0.3f));
    effects.set_dark(2, 0.8f);
    EXPECT_EQ(effects.dark()->target, double(0.8f));
    const auto third = effects.dark();
    effects.set_dark(9, 0.0f);
    EXPECT_NE(effects.dark(), third) << "removing a key that had no request still remakes it";
    EXPECT_EQ(effects.dark()->target, double(0.8f));
    effects.set_dark(2, -1.0f);
    EXPECT_EQ(effects.dark()->target, double(0.3f));
    EXPECT_EQ(effects.dark_requests()->size(), 1u);
}

TEST_F(dark_test, WithoutAFreeLightTheAmbientDarkensAlone)
{
    for (bool& on : field.light_enable)
        on = true;
    effects.set_dark(1, 1.0f);
    steps(50);
    EXPECT_EQ(effects.dark()->light_slot, -1);
    EXPECT_EQ(field.ambient, 0x12000000u);
    EXPECT_FALSE(effects.dark_state().active);
}

TEST_F(dark_test, AKilledDarknessPutsTheFieldBack)
{
    effects.set_dark(1, 0.5f);
    steps(10);
    auto dark = effects.dark();
    ASSERT_TRUE(field.light_enable[1]);
    dark->kill();
    EXPECT_FALSE(field.light_enable[1]);
    EXPECT_EQ(field.ambient, base_ambient);
    EXPECT_FALSE(dark->enabled);
    dark->current = 0.5;
    dark->apply();
    EXPECT_EQ(field.ambient, base_ambient) << "a disabled darkness changes nothing";
}

} // namespace
} // namespace halvex::Interface::testing
