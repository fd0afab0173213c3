// Smoke clouds, smoke balls, explosions and the explosion combination, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/smoke.h"

#include <cfloat>
#include <cmath>

namespace {

using efEffect::CExplode;
using efEffect::CSmoke;

class catalogue_smoke : public catalogue_sink {
protected:
    static float horizontal(const D3DXVECTOR3& p) { return std::hypot(p.x, p.z); }
};

TEST_F(catalogue_smoke, ACloudEmitsOnARingThatWidensWithItsTime)
{
    const struct {
        const char* name;
        float start_radius, end_radius;
        double start_time;
    } cases[] = {
        {"started at 0.2 s", 0, 3, 0.2},
        {"equal radii", 2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        auto* smoke = new CSmoke(D3DXVECTOR3(0, 0, 0), c.end_radius, 0xA0F0F0F0, nullptr, 0.015625, 1, c.start_radius);
        smoke->time = c.start_time;
        step({0});
        step({1.0 / 32});
        const sink_record_t r = record();
        ASSERT_GT(r.count(2), 0u);
        const double h = std::min(smoke->time, 0.6) / 0.6;
        const float radius = c.start_radius + (c.end_radius - c.start_radius) * float(h);
        for (const auto& e : r.elements) {
            EXPECT_NEAR(horizontal(e.start.position), radius, 1e-4f);
            EXPECT_EQ(e.animators[0], "AnimBallistic3D");
            EXPECT_EQ(e.animators[4], "AnimLerpColor");
            EXPECT_LE(e.start.color >> 24, 0xA0u * 12 / 10);
        }
    }
    // A cloud started past its 0.6 s ends on its first update.
    ResetEffects();
    auto* late = new CSmoke(D3DXVECTOR3(0, 0, 0), 1, 0xA0F0F0F0, nullptr, 0.012, 1, 0);
    late->time = 0.7;
    step({0});
    EXPECT_EQ(live_count<CSmoke>(), 0u);
}

TEST_F(catalogue_smoke, AShellExplosionGrowsFromTheCentreToItsEndRadius)
{
    new CExplode(D3DXVECTOR3(0, 0, 0), 10, false, 0xC8C85032, -1, false, 0.5, 4, 0);
    step({0, 0.1});
    sink_record_t r = record();
    ASSERT_EQ(r.count(5), 4u) << "four puffs an interval";
    for (const auto& e : r.elements) {
        EXPECT_LT(horizontal(e.start.position), 1e-5f) << "the first puffs start at the centre";
        EXPECT_EQ(e.billboard->updateGroups, 0xFFFFFFFFu);
        EXPECT_EQ(e.depth_test, 0);
        EXPECT_EQ(e.billboard->current.color >> 24, 0u) << "shown before its first step";
    }
    step({0.1, 0.1, 0.1, 0.1});
    EXPECT_EQ(live_count<CExplode>(), 0u);
    r = record();
    EXPECT_EQ(r.count(5), 20u);
    float farthest = 0;
    for (const auto& e : r.elements)
        farthest = std::max(farthest, horizontal(e.start.position));
    // The last interval's radius is R1 × (duration − interval) / duration, times at most 1.2.
    EXPECT_LE(farthest, 10 * 0.4f / 0.5f * 1.2f + 1e-4f);
    EXPECT_GE(farthest, 10 * 0.4f / 0.5f * 0.8f - 1e-4f);
}

TEST_F(catalogue_smoke, AFilledExplosionStaysInsideItsStartRadiusAndAZeroDurationEndsAtOnce)
{
    new CExplode(D3DXVECTOR3(0, 0, 0), FLT_MAX, true, 0x8CC85032, 1, true, 0.25, 1, 3);
    new CExplode(D3DXVECTOR3(0, 0, 0), 5, true, 0x8CC85032, 1, true, 0, 1, 0);
    step({0});
    EXPECT_EQ(live_count<CExplode>(), 1u);
    step({0.05, 0.05});
    const sink_record_t r = record();
    EXPECT_EQ(r.count(5), 8u);
    for (const auto& e : r.elements) {
        EXPECT_LE(D3DXVec3Length(&e.start.position), 3 + 1e-4f);
        EXPECT_EQ(e.depth_test, 1);
        EXPECT_EQ(e.billboard->drawGroups, 1u);
    }
}

TEST_F(catalogue_smoke, ASmokeBallAlternatesItsColoursStartingWithTheSecond)
{
    new efEffect::CSmokeBall(D3DXVECTOR3(0, 0, 0));
    step({0, 0.02, 0.02});
    const sink_record_t r = record();
    ASSERT_EQ(r.count(2), 6u) << "a trio for each 0.02 s";
    for (std::size_t i = 0; i < r.elements.size(); ++i) {
        const D3DCOLOR rgb = r.elements[i].start.color & 0xFFFFFF;
        EXPECT_EQ(rgb, i < 3 ? 0xB4B4B4u : 0xF0F0F0u) << "puff " << i;
        const std::uint32_t alpha = r.elements[i].start.color >> 24;
        EXPECT_GE(alpha, 70u);
        EXPECT_LT(alpha, 140u);
        EXPECT_EQ(r.elements[i].texture, "smoke_00");
    }
}

TEST_F(catalogue_smoke, TheExplosionCombinationMakesCylindersCloudsABallAndItsSounds)
{
    DispatchEffect(request(480));
    sink_record_t r = record();
    ASSERT_EQ(r.meshes.size(), 2u);
    EXPECT_DOUBLE_EQ(r.meshes[1].time, -0.07);
    EXPECT_EQ(live_count<CSmoke>(), 2u);
    const auto explosions = live<CExplode>();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_FLOAT_EQ(explosions[0]->puffSize, 3.8f);
    EXPECT_DOUBLE_EQ(explosions[0]->duration, 0.4f);
    EXPECT_EQ(explosions[0]->sphere, 0);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef060", "ef061"}));
    step_for(1.5, 1.0 / 60);
    EXPECT_EQ(live_count<CExplode>() + live_count<CSmoke>(), 0u);
}

} // namespace
