// The spinning blow, the rock blast and the ring pillars on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/blow_bursts.h"

#include <cmath>

namespace {

class catalogue_blow_bursts : public catalogue_sink {};

TEST_F(catalogue_blow_bursts, ARingStackOfHeightZeroKeepsItsTenRingsApartInTime)
{
    const D3DXVECTOR3 p(1, 2, 3);
    efEffect::SpawnRingStack(p, "s_ring0", 2, 0);
    const sink_record_t r = record();
    const auto rings = r.with_texture("s_ring0");
    ASSERT_EQ(rings.size(), 10u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_LT(apart(rings[i]->start.position, p), 1e-6f);
        EXPECT_NEAR(rings[i]->age, -0.06 * double(i), 1e-9);
        EXPECT_FLOAT_EQ(rings[i]->start.rotation, 0.06f * float(i));
        EXPECT_EQ(rings[i]->animators[3], "AnimLerp1D");
    }
}

TEST_F(catalogue_blow_bursts, APillarStacksItsRingsUpToNineWithGlowsRisingThrough)
{
    efEffect::SpawnEffectId235(D3DXVECTOR3(0, 0, 0), 2);
    const sink_record_t r = record();
    const auto rings = r.with_texture("s_ring0");
    ASSERT_EQ(rings.size(), 10u);
    EXPECT_FLOAT_EQ(rings.back()->start.position.y, 9 * 0.9f);
    EXPECT_EQ(r.count_texture("ball_02"), 20u);
    for (const auto* g : r.with_texture("ball_02"))
        EXPECT_FLOAT_EQ(g->start.position.y, 9.0f / 5);

    ResetEffects();
    efEffect::SpawnEffectId236(D3DXVECTOR3(0, 0, 0), 2);
    EXPECT_EQ(record().count_texture("s_ring0"), 50u);
    EXPECT_EQ(record().count_texture("circle_04"), 10u);
    EXPECT_EQ(record().count_texture("ball_02"), 30u);
}

// The first stones start on a disc standing across the blast and fly along it; the others
// spray in the vertical x-y plane whatever the facing.
TEST_F(catalogue_blow_bursts, TheRockBlastFlingsItsFirstStonesFromADiscFacingTheBlast)
{
    for (float a : {0.0f, 1.0f, -2.5f}) {
        SCOPED_TRACE("facing " + std::to_string(a));
        ResetEffects();
        const D3DXVECTOR3 p(0, 1, 0), facing(std::sin(a), 0, std::cos(a));
        efEffect::SpawnEffectId62(p, 2, a);
        const sink_record_t r = record();
        const auto stones = r.with_texture("stone_01");
        ASSERT_EQ(stones.size(), 24u);
        for (std::size_t i = 0; i < 12; ++i) {
            const D3DXVECTOR3 v = stones[i]->start.position - p;
            EXPECT_NEAR(D3DXVec3Dot(&v, &facing), 0, 1e-4f);
            EXPECT_NEAR(D3DXVec3Length(&v), 1.2f, 1e-4f);
            const D3DXVECTOR3 flight = stones[i]->billboard->positionChannel.p1 - stones[i]->start.position;
            EXPECT_GT(D3DXVec3Dot(&flight, &facing), 2.4f - 1e-3f);
        }
        for (std::size_t i = 12; i < 24; ++i) {
            EXPECT_LT(apart(stones[i]->start.position, p), 1e-6f);
            EXPECT_FLOAT_EQ(stones[i]->billboard->positionChannel.p1.z, p.z);
        }
    }
}

TEST_F(catalogue_blow_bursts, TheSpinningBlowRaisesFortySparksAndFortyFlames)
{
    efEffect::SpawnEffectId188(D3DXVECTOR3(0, 0, 0), 2);
    const sink_record_t r = record();
    EXPECT_EQ(r.count_texture("ball_03"), 40u);
    EXPECT_EQ(r.count_texture("effect06"), 40u);
    for (const auto* f : r.with_texture("effect06")) {
        const std::uint32_t alpha = f->start.color >> 24;
        EXPECT_GE(alpha, 153u);
        EXPECT_LE(alpha, 255u);
    }
    const auto p = played();
    EXPECT_EQ(std::count(p.begin(), p.end(), "ef810"), 1) << "the second waits 0.3 s";
}

} // namespace
