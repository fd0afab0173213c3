// Blizzards, the smoke vortex, the black hole and the dot spheres and rings, on the sink.
#include "effect/catalogue/blizzard.h"
#include "effect/lightning/thunder_ball.h"
#include "ice_heal_fixture.h"

namespace {

using efEffect::CBlackHole;
using efEffect::CBlizzard;

class catalogue_storm : public ice_heal_sink {};

TEST_F(catalogue_storm, ABlizzardEmitsNothingFirstAndTwentyStreaksAndFiveFlakesIn005S)
{
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "registered" : "held");
        ResetEffects();
        auto* b = new CBlizzard(D3DXVECTOR3(0, 0, 0), registered, true, 3.0, 0, 8, 12);
        if (!registered) b->RegisterEffect(1);
        step({0});
        EXPECT_TRUE(record().elements.empty());
        step({0.05});
        const sink_record_t r = record();
        EXPECT_EQ(r.count_texture("spark_ball"), 20u);
        EXPECT_EQ(r.count_texture("ball_02"), 5u);
        std::vector<RECT> rects;
        b->CollectScreenRects(rects);
        EXPECT_EQ(rects.size(), registered ? 0u : 1u) << "only the held blizzard has an area";
        // The held blizzard's flakes start exactly one spread to the side; the registered one's
        // band bends from 0.7 to 1.5 spreads.
        for (const auto* e : r.with_texture("ball_02")) {
            const float dx = e->start.position.x;
            if (registered) {
                EXPECT_GE(dx, 0.7f * 12);
                EXPECT_LE(dx, 18 + 1e-4f);
            } else {
                EXPECT_NEAR(dx, 12, 1e-4f);
            }
        }
    }
}

TEST_F(catalogue_storm, Id100IsHeldAndEndsAtOnceWithoutADuration)
{
    halvex::core::EffectRequest r = request(100, 2);
    r.param = 0;
    CEffect* e = DispatchEffect(r);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->flags & CEffect::flag_registered) << "the requester registers it";
    EXPECT_EQ(e->layer, 5);
    e->RegisterEffect(1);
    step({0});
    EXPECT_EQ(live_count<CBlizzard>(), 0u);
    for (const char* sound : {"ef077b", "ef117c", "ef121"})
        EXPECT_EQ(plays_of(sound), 1u) << sound;
    // With a duration it runs until its area has lived it.
    r.param = 0.5f;
    DispatchEffect(r)->RegisterEffect(1);
    step({0});
    step_for(0.45, 0.05);
    EXPECT_EQ(live_count<CBlizzard>(), 1u);
    step({0.1});
    EXPECT_EQ(live_count<CBlizzard>(), 0u);
}

TEST_F(catalogue_storm, QuartetsAndPairsMakeTheirBlizzards)
{
    const struct {
        int id;
        std::size_t blizzards, circles;
    } cases[] = {{668, 2, 2}, {669, 4, 4}, {685, 4, 0}, {684, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        EXPECT_EQ(DispatchEffect(request(c.id, 1)), nullptr);
        EXPECT_EQ(live_count<CBlizzard>(), c.blizzards);
        EXPECT_EQ(record().count_texture("circle_11"), c.circles);
        step({0});
        step_for(3.0, 0.1);
        EXPECT_EQ(live_count<CBlizzard>(), 0u) << "3 s";
    }
}

TEST_F(catalogue_storm, TheSmokeVortexSpiralsInAndUp)
{
    efEffect::SpawnSmokeVortex(D3DXVECTOR3(0, 0, 0), 1);
    const sink_record_t r = record();
    EXPECT_EQ(r.meshes.size(), 10u);
    EXPECT_EQ(r.count_texture("smoke"), 300u);
    EXPECT_EQ(r.count_texture("cross_01"), 25u);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 start(0, 0, 0), a(0, 6, 5);
    efEffect::AnimVortex3D(&out, &start, 0, 1, reinterpret_cast<const void*>(&EaseLinear), &a, nullptr);
    EXPECT_NEAR(out.z, 6, 1e-5f) << "starts a radius away";
    efEffect::AnimVortex3D(&out, &start, 1, 1, reinterpret_cast<const void*>(&EaseLinear), &a, nullptr);
    EXPECT_NEAR(std::hypot(out.x, out.z), 0, 1e-5f);
    EXPECT_NEAR(out.y, 5, 1e-5f) << "ends risen at the centre";
}

TEST_F(catalogue_storm, ABlackHoleStartsItsLightningOnceAt001SAndEndsWithItsArea)
{
    auto* hole = new CBlackHole(D3DXVECTOR3(0, 0, 0), 0, 3, 0);
    step({0});
    EXPECT_EQ(live_count<CBlackHole>(), 0u) << "D = 0 ends at once";
    EXPECT_EQ(live_count<CThunderBall>(), 0u);
    EXPECT_TRUE(record().elements.empty());
    (void)hole;
    hole = new CBlackHole(D3DXVECTOR3(0, 0, 0), 0, 3, 1.0);
    std::vector<RECT> rects;
    hole->CollectScreenRects(rects);
    EXPECT_EQ(rects.size(), 1u);
    step({0, 0.005});
    EXPECT_EQ(live_count<CThunderBall>(), 0u);
    step({0.5});
    EXPECT_EQ(live_count<CThunderBall>(), 1u) << "however long the frame";
    EXPECT_EQ(record().count_texture("circle_02"), 2u);
    EXPECT_EQ(record().count(6), 2u);
    step({0.1});
    EXPECT_EQ(live_count<CThunderBall>(), 1u) << "only once";
    step({0.5});
    EXPECT_EQ(live_count<CBlackHole>(), 0u);
}

TEST_F(catalogue_storm, DotsTakeTheColourOfTheirKind)
{
    const struct {
        int kind;
        D3DCOLOR sphere, ring;
    } cases[] = {{0, 0xA0FFFFFF, 0xA06464C8},
                 {8, 0xA0FFFFFF, 0xA06464C8},
                 {7, 0xA0FFFFFF, 0xFF3232C8},
                 {2, 0xFF3232C8, 0xFF3232C8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ResetEffects();
        efEffect::SpawnDotSphere(D3DXVECTOR3(0, 0, 0), c.kind, 2);
        sink_record_t r = record();
        ASSERT_EQ(r.count_texture("ball_02"), 180u);
        EXPECT_EQ(r.with_texture("ball_02")[0]->start.color, c.sphere);
        EXPECT_EQ(r.count_texture("circle_11"), 3u);
        ResetEffects();
        efEffect::SpawnDotRing(D3DXVECTOR3(0, 0, 0), c.kind, 2);
        r = record();
        ASSERT_EQ(r.count_texture("ball_02"), 60u);
        EXPECT_EQ(r.with_texture("ball_02")[0]->start.color, c.ring);
    }
}

} // namespace
