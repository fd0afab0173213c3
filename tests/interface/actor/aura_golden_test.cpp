// The smoke and the twinkle aura on a unit of the sample's first kind, drawn with the effect
// table on a headless device after a fixed run of sub-steps: the smoke aura's spark rings and
// the twinkle's stars, which the aura advances itself (the twinkle stays out of the table).
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"
#include "interface/world_picture_fixture.h"

namespace halvex::Interface::testing {
namespace {

namespace catalogue = efEffect::catalogue;

class aura_golden : public world_picture_fixture {
protected:
    void SetUp() override
    {
        world_picture_fixture::SetUp();
        efEffect::InstallCatalogue();
    }
    void TearDown() override
    {
        world_picture_fixture::TearDown();
        catalogue::clear_slots();
    }

    // The unit in the middle of the floor with the aura of `kind`, `seconds` after it started.
    ::testing::AssertionResult aura_matches(std::int32_t kind, double seconds, const std::string& name)
    {
        const actor_ptr actor = unit(1, 10, 5, 3);
        if (!actor) return ::testing::AssertionFailure() << "no unit of kind 10";
        actor->set_aura_kind(kind, true);
        if (!actor->auras[std::size_t(kind)]) return ::testing::AssertionFailure() << "no aura of kind " << kind;
        run(seconds);
        return matches(name);
    }
};

TEST_F(aura_golden, TheSmokeAurasRingsRiseAroundTheUnit)
{
    EXPECT_TRUE(aura_matches(1, 0.35, "aura_smoke"));
}

TEST_F(aura_golden, TheTwinkleAuraSparklesOnTheUnit)
{
    EXPECT_TRUE(aura_matches(4, 0.5, "aura_twinkle"));
}

} // namespace
} // namespace halvex::Interface::testing
