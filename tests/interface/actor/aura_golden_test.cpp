// The smoke and the twinkle aura on a unit of the sample's first kind, drawn with the effect
// table on a headless device after a fixed run of sub-steps. The smoke aura's spark rings are
// the catalogue's own; the twinkle, a slot of a later catalogue part, gets a plain body of the
// test's own: a held effect that sparkles where the aura puts it, as large and as opaque.
#include "effect/burst/bursts.h"
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"
#include "interface/world_picture_fixture.h"

namespace halvex::Interface::testing {
namespace {

namespace catalogue = efEffect::catalogue;

// A glint every tenth of a second at the effect's place, scaled and faded as the aura says.
class twinkle_body_t final : public CEffect {
public:
    twinkle_body_t() : CEffect(5, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0, 1) {}
    void SetPosition(const D3DXVECTOR3& p) override { position = p; }
    void SetScale(float s) override { scale = s; }
    void SetAlpha(int a) override { alpha = a; }
    bool Update(double dt) override
    {
        countdown -= dt;
        if (countdown > 0.0) return true;
        countdown += 0.1;
        // Round the unit, rising from its feet, a tenth of the aura's size each.
        const D3DXVECTOR3 glint{position.x + float(glints % 3 - 1) * 0.06f * scale,
                                position.y + float(glints % 4) * 0.06f * scale, position.z};
        SpawnGrowingBillboardSqrt("circle_04", glint, 0.25, 0.1f * scale, D3DCOLOR(alpha) << 24 | 0xFFFF80, 5);
        ++glints;
        return true;
    }

    D3DXVECTOR3 position{0, 0, 0};
    float scale = 1.0f;
    int alpha = 255;
    int glints = 0;
    double countdown = 0.0;
};

CEffect* twinkle_body(const catalogue::call_t&)
{
    return new twinkle_body_t;
}

class aura_golden : public world_picture_fixture {
protected:
    void SetUp() override
    {
        world_picture_fixture::SetUp();
        efEffect::InstallCatalogue();
        catalogue::slot(catalogue::slot_t::CTwinkle) = twinkle_body;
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
