// The fire storm's spiral, smoke and embers and god power's charge and firing, on the
// recording sink.
#include "catalogue_sink.h"
#include "effect/catalogue/fire_storm.h"
#include "effect/catalogue/thrust_hits.h"

#include <algorithm>

namespace {

using efEffect::CFireStorm;
using efEffect::CGodPower;

class catalogue_fire_storm : public catalogue_sink {};

TEST_F(catalogue_fire_storm, AStormTooSmallForWindFlamesEndsAfterItsSmokeAndEmbers)
{
    auto* storm = new CFireStorm(D3DXVECTOR3(0, 0, 0), false, 0.02f);
    EXPECT_EQ(storm->groupTotal, 0);
    step({0});
    EXPECT_EQ(record().meshes.size(), 3u) << "the three cylinders at its foot";
    EXPECT_EQ(played(), (std::vector<std::string>{"ef077", "ef933", "ef803", "ef063", "ef064", "ef072"}));
    double t = 0;
    while (live_count<CFireStorm>() == 1 && t < 2) {
        step({0.05});
        t += 0.05;
    }
    EXPECT_NEAR(t, 0.425, 0.025 + 1e-9) << "on the frame that reaches 0.4 s";
    const sink_record_t rec = record();
    EXPECT_EQ(rec.count_texture("wind_00"), 0u);
    EXPECT_GT(rec.count_texture("smoke_00"), 0u);
    EXPECT_GT(rec.count_texture("ball_05"), 0u) << "the ember bursts' flashes";
}

TEST_F(catalogue_fire_storm, ALongFrameEmitsOnlyTheWindGroupsStillMissing)
{
    auto* storm = new CFireStorm(D3DXVECTOR3(0, 0, 0), true, 1.6f);
    EXPECT_EQ(storm->groupTotal, 57);
    step({0, 0.1});
    EXPECT_EQ(storm->groupsEmitted, 25);
    EXPECT_EQ(storm->emberBursts, 1);
    step({1.0});
    EXPECT_EQ(live_count<CFireStorm>(), 0u) << "it ends about 0.63 s in";
    EXPECT_EQ(record().count_texture("wind_00"), 57u * 3);
}

TEST_F(catalogue_fire_storm, TheFireStormIdsTakeTheirScales)
{
    const struct {
        int id;
        float scale;
    } rows[] = {{47, 1.6f}, {567, 1}, {210, 1}, {244, 1}, {375, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ResetEffects();
        DispatchEffect(request(r.id, 7));
        const auto storms = live<CFireStorm>();
        ASSERT_EQ(storms.size(), 1u);
        EXPECT_FLOAT_EQ(storms[0]->scale, r.scale);
        EXPECT_EQ(storms[0]->blue, 0);
    }
}

TEST_F(catalogue_fire_storm, GodPowerChargesThenFiresAndEnds)
{
    new CGodPower(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 2, 0), 6, 1);
    sink_record_t rec = record();
    ASSERT_EQ(rec.meshes.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(rec.meshes[i].time, -0.15 * double(i), 1e-12);
        EXPECT_EQ(rec.meshes[i].texture, "effect06");
        EXPECT_EQ(rec.meshes[i].model->alignToAxis, 1);
    }
    EXPECT_EQ(rec.pending_sounds.size(), 10u) << "two sounds with each cylinder after the first";
    step({0});
    step_for(0.85, 0.05);
    EXPECT_EQ(live_count<efEffect::CHitThrust2>(), 0u);
    step({0.1});
    EXPECT_EQ(live_count<efEffect::CHitThrust2>(), 1u) << "it fires once the charge has run";
    double t = 0.95;
    while (live_count<CGodPower>() == 1 && t < 3) {
        step({0.05});
        t += 0.05;
    }
    EXPECT_LT(t, 0.9 + 0.55) << "about 0.48 s after it fires";
}

TEST_F(catalogue_fire_storm, WideningCylindersStartAtThePositionOnlyForAVerticalBeam)
{
    const struct {
        D3DXVECTOR3 direction;
        D3DXVECTOR3 start;
    } rows[] = {{{0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {1.8f, 0, 0}}};
    for (const auto& r : rows) {
        ResetEffects();
        new CGodPower(D3DXVECTOR3(1, 0, 0), r.direction, 1, 1);
        step({0});
        step_for(0.6, 0.05);
        std::size_t widening = 0;
        for (const auto& m : record().meshes) {
            if (m.duration != 0.4) continue;
            ++widening;
            EXPECT_NEAR(m.model->initial.position.x, r.start.x, 1e-5f);
            EXPECT_NEAR(m.model->initial.position.y, r.start.y, 1e-5f);
            EXPECT_FLOAT_EQ(m.model->initial.scale.x, 0.8f);
        }
        EXPECT_GT(widening, 0u);
    }
}

TEST_F(catalogue_fire_storm, GodPowerIdsFireUpwardOrAlongTheFacing)
{
    ResetEffects();
    DispatchEffect(request(67, 2));
    auto beams = live<CGodPower>();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->direction, D3DXVECTOR3(0, 1, 0));
    EXPECT_DOUBLE_EQ(beams[0]->chargeTime, 0.9);
    for (int id : {193, 575}) {
        ResetEffects();
        halvex::core::EffectRequest q = request(id, 2);
        q.orientation = {1.5707964f, 0, 0};
        DispatchEffect(q);
        beams = live<CGodPower>();
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_NEAR(beams[0]->direction.x, 1, 1e-6f);
        EXPECT_DOUBLE_EQ(beams[0]->chargeTime, 0.15 * 2);
    }
}

// Every id of the drains, motes, healing, small hits, storm and god power makes something and
// ends by itself.
TEST_F(catalogue_fire_storm, TheIdsRunAndEnd)
{
    for (int id : {5,   13,  14,  15,  16,  20,  23,  24,  47,  67,  72,  81,  82,  83,  92,  155, 193, 210, 244,
                   311, 312, 313, 314, 315, 316, 375, 390, 392, 399, 403, 453, 464, 565, 567, 575, 593, 594, 604}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.position = {0, 0, 0};
        r.direction = {6, 0, 0};
        r.param = 1;
        r.param2 = 1;
        r.variant = 2;
        if (CEffect* held = DispatchEffect(r); held && !(held->flags & CEffect::flag_registered))
            held->RegisterEffect(1);
        step({0, 0.1});
        EXPECT_GT(LiveEffectCount(), 0u);
        step_for(5, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u) << "ends by itself";
    }
}

} // namespace
