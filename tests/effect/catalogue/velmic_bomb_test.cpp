// The fire bomb family and the crush ice on the recording sink: the bomb's timeline also when one
// frame spans both its cues, the fires and their meteors, one trail point a frame at most, and
// the crush ice's crystal, spread and closing sounds by size.
#include "catalogue_sink.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/velmic_bomb.h"
#include "effect/lightning/beam.h"
#include "effect/mesh/effect_model.h"

namespace {

using efEffect::CCrushIce;
using efEffect::CVelmicBomb;
using efEffect::CVelmicBombFire;
using efEffect::CVelmicBombMeteo;
using S = efEffect::catalogue::slot_t;

class catalogue_velmic : public catalogue_sink {
protected:
    static std::size_t rings() { return record().count_texture("s_ring0"); }
};

TEST_F(catalogue_velmic, OneFrameSpanningBothCuesMakesThePulseRingThenTheFiresAndEndsTheBomb)
{
    new CVelmicBomb(D3DXVECTOR3(0, 0, 0), 17, 3);
    ASSERT_EQ(rings(), 1u);
    const sink_record_t closing_rec = record();
    const auto closing = closing_rec.with_texture("s_ring0").front();
    EXPECT_FLOAT_EQ(closing->start.halfWidth, 6 * 17);
    EXPECT_DOUBLE_EQ(closing->lifetime, 3);
    EXPECT_EQ(closing->start.color, 0xB4286408u);
    EXPECT_EQ(closing->animators[4], "AnimLerpColor");
    step({0, 0.5});
    EXPECT_EQ(rings(), 1u);
    EXPECT_EQ(live_count<CVelmicBombFire>(), 0u);
    step({0.5}); // 0.5 -> 1.0 crosses 0.6 and 0.9
    EXPECT_EQ(rings(), 2u) << "the pulse ring";
    const auto fires = live<CVelmicBombFire>();
    ASSERT_EQ(fires.size(), 33u) << "sixteen outer, sixteen inner and the central fire";
    int central = 0, sounding = 0;
    for (const auto* f : fires) {
        central += f->central;
        sounding += f->sounds;
        if (!f->central) {
            EXPECT_FLOAT_EQ(f->size, 1.7f);
            EXPECT_GE(f->duration, 0.9 - 1e-9);
            EXPECT_LT(f->duration, 2.1);
        }
    }
    EXPECT_EQ(central, 1);
    EXPECT_EQ(sounding, 17);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef063", "ef064", "ef077"}));
    EXPECT_EQ(live_count<CVelmicBomb>(), 0u);
}

TEST_F(catalogue_velmic, AFireBurnsGlowsAndLaunchesItsMeteor)
{
    auto* fire = new CVelmicBombFire(1.0, D3DXVECTOR3(0, 0, 0), 1, false, true);
    step({0, 0.22});
    EXPECT_EQ(record().count_texture("ball_02"), 4u) << "a flame puff every 0.05 s";
    step({0.35});
    EXPECT_EQ(record().count_texture("ball_03"), 1u) << "the launch glow at 0.5 s";
    step({0.5});
    EXPECT_EQ(live_count<CVelmicBombFire>(), 0u);
    const auto meteors = live<CVelmicBombMeteo>();
    ASSERT_EQ(meteors.size(), 1u);
    EXPECT_FLOAT_EQ(meteors[0]->width, 0.7f);
    EXPECT_FLOAT_EQ(meteors[0]->height, 30);
    EXPECT_EQ(record().count_texture("ball_05"), 4u) << "four sparks thrown";
    EXPECT_EQ(played().back(), "ef933");
    (void)fire;

    // A central fire makes no flame puffs; a fire shorter than 0.5 s shows no launch glow.
    ResetEffects();
    new CVelmicBombFire(1.0, D3DXVECTOR3(0, 0, 0), 1, true, false);
    new CVelmicBombFire(0.4, D3DXVECTOR3(5, 0, 0), 1, false, false);
    step({0, 0.31});
    EXPECT_EQ(record().count_texture("ball_02"), 6u) << "only the short fire's puffs";
    step({0.3});
    EXPECT_EQ(record().count_texture("ball_03"), 1u)
        << "the central fire's glow alone (the meteor glow is its trail's)";
}

TEST_F(catalogue_velmic, AMeteorAddsAtMostOneTrailPointAFrameAndLandsOnItsPoint)
{
    auto* m = new CVelmicBombMeteo(1.0, 1, D3DXVECTOR3(0, 0, 0), 30, false, true);
    CEffectBeam* trail = m->trail;
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->lastPoint, 0);
    EXPECT_EQ(trail->point[0], D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(trail->zEnable, 0);
    EXPECT_FLOAT_EQ(trail->uLeft, 0.5f);
    EXPECT_FLOAT_EQ(trail->uRight, 0.75f);
    step({0});
    int points = trail->lastPoint;
    for (double dt : {0.1, 0.2, 0.2, 0.05, 0.2}) {
        step({dt});
        EXPECT_LE(trail->lastPoint - points, 1) << "at most one point a frame";
        points = trail->lastPoint;
    }
    EXPECT_NEAR(trail->point[trail->lastPoint].y, 30 * std::fabs(std::sin(3.1415927 * 0.75)), 1e-3)
        << "the head follows the arc";
    EXPECT_GT(record().count_texture("effect06"), 0u) << "embers on the way down";
    step({0.3}); // lands at 1.0
    EXPECT_EQ(record().count_texture("circle_11"), 1u);
    EXPECT_EQ(record().count_texture("stone_01"), 2u);
    EXPECT_EQ(live_count<efEffect::CExplode>(), 1u);
    EXPECT_EQ(played_since(1), (std::vector<std::string>{"ef060", "ef061"}));
    step_for(0.6, 0.05);
    EXPECT_EQ(live_count<CVelmicBombMeteo>(), 0u) << "0.6 s after landing";
    step_for(1.0, 0.05);
    EXPECT_EQ(live_count<CEffectBeam>(), 0u) << "the trail ends by itself";
}

TEST_F(catalogue_velmic, TheCentralMeteorsTrailStartsAtTheApexAndItLandsWithTheLargeExplosion)
{
    // A recorder in the explosion's slot keeps its call.
    spy_on(S::CExplosion);
    auto* m = new CVelmicBombMeteo(1.0, 2, D3DXVECTOR3(0, 0, 0), 30, true, true);
    EXPECT_EQ(m->trail->point[0], D3DXVECTOR3(0, 30, 0));
    step({0, 0.2, 0.2});
    EXPECT_EQ(m->trail->lastPoint, 0) << "nothing before half its fall time";
    step({0.2, 0.2, 0.25});
    EXPECT_GT(m->trail->lastPoint, 0);
    const auto calls = spied_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].slot, S::CExplosion);
    EXPECT_FLOAT_EQ(calls[0].size, 10);
    EXPECT_FLOAT_EQ(calls[0].position.y, 0.1f);
    EXPECT_EQ(record().count_texture("ball_03"), 2u) << "two ground glows";
}

TEST_F(catalogue_velmic, AResetWhileAMeteorFliesFreesItAndItsTrail)
{
    // Either order of deletion is safe: the sanitizer would see a double or a missing free.
    new CVelmicBombMeteo(1.0, 1, D3DXVECTOR3(0, 0, 0), 30, false, false);
    step({0, 0.3});
    ResetEffects();
    new CVelmicBombMeteo(1.0, 1, D3DXVECTOR3(0, 0, 0), 30, false, false);
    step({0, 0.3});
    EXPECT_EQ(live_count<CEffectBeam>(), 1u) << "the new meteor flies with its own trail";
}

TEST_F(catalogue_velmic, CrushIceGrowsItsCrystalAndClosesWithSoundsBySize)
{
    const struct {
        float size;
        bool closing;
        std::vector<std::string> closing_sounds;
        int spread;
    } cases[] = {
        {0.1f, true, {"ef095", "ef376"}, 0},
        {0.6f, true, {"ef095", "ef376", "ef806"}, 3},
        {0.8f, true, {"ef095", "ef376", "ef806", "ef803"}, 4},
        {6.8f, true, {"ef095", "ef376", "ef806", "ef803"}, 34},
        {0.8f, false, {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.closing ? " closing" : ""));
        ResetEffects();
        burst_plays().clear();
        D3DXVECTOR3 d(1, 1, 0);
        D3DXVec3Normalize(&d, &d);
        new CCrushIce(1.0, D3DXVECTOR3(0, 0, 0), d, c.size, c.closing);
        step({0, 0.005});
        EXPECT_TRUE(played().empty());
        EXPECT_TRUE(record().meshes.empty());
        step({0.006});
        EXPECT_EQ(played(), (std::vector<std::string>{"ef376", "ef051"}));
        const auto meshes = record().meshes;
        ASSERT_EQ(meshes.size(), 1u) << "the crystal on the step that crossed 0.01 s";
        const CEffectModel* crystal = meshes[0].model;
        EXPECT_NEAR(crystal->duration, 1.0 - 0.011, 1e-9) << "the rest of the piece's life";
        EXPECT_EQ(crystal->userValue, c.spread);
        EXPECT_EQ(crystal->initial.scale, D3DXVECTOR3(c.size, c.size, c.size));
        EXPECT_EQ(crystal->channels.scale.p1, D3DXVECTOR3(c.size, 3 * c.size, c.size));
        EXPECT_EQ(crystal->axis, d);
        EXPECT_EQ(record().count_texture("wind_00"), 4u);
        EXPECT_EQ(record().count_texture("cross_01"), 2u);
        step_for(1.0, 0.05);
        EXPECT_EQ(live_count<CCrushIce>(), 0u);
        EXPECT_EQ(played_since(2), c.closing_sounds);
    }
}

TEST_F(catalogue_velmic, Id211RunsItsWholePlanAndLeavesNothing)
{
    spy_on(S::CExplosion);
    DispatchEffect(request(211, 1));
    std::size_t peak = 0;
    for (int frame = 0; frame < 7 * 30; ++frame) {
        step({frame == 0 ? 0.0 : 1.0 / 30});
        peak = std::max(peak, record().elements.size());
    }
    EXPECT_GT(peak, 500u);
    EXPECT_EQ(LiveEffectCount(), 0u);
    std::size_t explosions = 0;
    for (const auto& c : spied_calls())
        explosions += c.slot == S::CExplosion;
    EXPECT_EQ(explosions, 1u) << "the central meteor's";
}

} // namespace
