// The railgun, the arrow trails' streaks and rings, and the ramp of the beam's width, on the
// sink.
#include "effect/catalogue/railgun.h"
#include "effect/lightning/bolt.h"
#include "effect/mesh/effect_model.h"
#include "port_sink.h"
#include "sprite/puppet/effect_holder.h"

#include <cmath>

namespace {

using efEffect::CRailgun;

class catalogue_railgun : public catalogue_port_sink {
protected:
    static halvex::core::EffectRequest railgun_request(double lifetime, float facing, bool blue)
    {
        halvex::core::EffectRequest r = request(104, 1);
        r.param = float(lifetime);
        r.orientation = {facing, 0, 0};
        r.param2 = blue ? 1.0f : 0.0f;
        return r;
    }
};

TEST_F(catalogue_railgun, TheRampRisesHoldsAndFalls)
{
    const struct {
        double u;
        float weight;
    } rows[] = {{0, 0}, {0.025, 0.5f}, {0.05, 1}, {0.5, 1}, {0.9, 1}, {0.95, 0.5f}, {1, 0}};
    for (const auto& r : rows)
        EXPECT_NEAR(efEffect::EaseRamp5Fall10(r.u), r.weight, 1e-5f) << r.u;
}

TEST_F(catalogue_railgun, TheFacingPicksTheSideAndAZeroFacingTiltsNothing)
{
    const struct {
        float facing;
        float rotation, anchor;
        D3DXVECTOR3 axis;
    } rows[] = {
        {1, -1.5707963f, -1, D3DXVECTOR3(1, 1, 0)},
        {0, -1.5707963f, -1, D3DXVECTOR3(0, 1, 0)},
        {-1, 1.5707963f, 1, D3DXVECTOR3(-1, 1, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.facing);
        ResetEffects();
        auto* gun = new CRailgun(D3DXVECTOR3(0, 1, 0), 1, false, 1.0, row.facing, 150);
        EXPECT_FLOAT_EQ(gun->area->initial.anchorX, row.anchor);
        step({0, 0.06});
        const sink_record_t r = record();
        const auto beams = r.with_texture("beam_02");
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_FLOAT_EQ(beams[0]->start.rotation, row.rotation);
        EXPECT_FLOAT_EQ(beams[0]->start.uv.w, 0.25f * 150) << "the picture repeats every four widths";
        const auto rings = r.with_texture("circle_02");
        ASSERT_EQ(rings.size(), 1u);
        const auto* ring = static_cast<const CPrimitive*>(rings[0]->billboard);
        EXPECT_EQ(ring->alignToAxis, 1);
        EXPECT_EQ(ring->zEnable, 0);
        EXPECT_NEAR(apart(ring->axis, row.axis), 0, 1e-5f);
        ASSERT_EQ(r.meshes.size(), 1u);
        EXPECT_EQ(r.meshes[0].model->zEnable, 0);
    }
}

TEST_F(catalogue_railgun, MouthPulsesStopAt90PercentAndTheGunEndsWithItsLife)
{
    new CRailgun(D3DXVECTOR3(0, 0, 0), 1, true, 1.0, 1, 150);
    step({0});
    step_for(0.95, 0.05);
    EXPECT_EQ(live_count<CRailgun>(), 1u);
    // Pulses from 0.05 s to 0.9 s, one every 0.05 s.
    EXPECT_EQ(record().count_texture("circle_02"), 5u) << "those of 0.7 s to 0.9 s";
    step({0.05, 0.05});
    EXPECT_EQ(live_count<CRailgun>(), 0u);
}

TEST_F(catalogue_railgun, CreateFansEightBoltsARoundAndEndsAtOnceWithoutALife)
{
    const struct {
        double lifetime;
        std::size_t bolts;
    } rows[] = {{0, 8}, {1.0, 32}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lifetime);
        ResetEffects();
        CEffect* gun = DispatchEffect(railgun_request(row.lifetime, 1, false));
        ASSERT_NE(dynamic_cast<CRailgun*>(gun), nullptr) << "104 comes back registered";
        EXPECT_TRUE(gun->flags & CEffect::flag_registered);
        const auto runs = live<CLightningRun>();
        ASSERT_EQ(runs.size(), row.bolts);
        EXPECT_DOUBLE_EQ(runs.back()->time, -(0.2 * double(row.bolts / 8 - 1) + 0.06));
        EXPECT_EQ(static_cast<CRailgun*>(gun)->position.z, -1.0f) << "fired 1 unit nearer the viewer";
        step({0});
        EXPECT_EQ(live_count<CRailgun>(), row.lifetime == 0 ? 0u : 1u);
    }
}

TEST_F(catalogue_railgun, TheLaunchSoundsByColour)
{
    for (bool blue : {false, true}) {
        ResetEffects();
        const std::size_t before = played().size();
        DispatchEffect(railgun_request(0.5, 1, blue));
        const std::vector<std::string> expected = {
            blue ? "ef925c" : "ef925b", blue ? "ef077d" : "ef077c", "ef048", "ef082", "ef153", "ef810", "ef931"};
        EXPECT_EQ(played_since(before), expected);
        EXPECT_EQ(record().count_texture(blue ? "beam_00" : "beam_02"), 1u);
    }
}

TEST_F(catalogue_railgun, TheRectangleIsTheAreaGrownByHalfItsHeight)
{
    auto* gun = new CRailgun(D3DXVECTOR3(0, 0, 0), 20, false, 1.0, 1, 10);
    step({0, 0.5});
    float area[4];
    gun->area->GetScreenRect(area);
    std::vector<RECT> rects;
    gun->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    // The upper edge is the larger number.
    const float half = 0.5f * (area[1] - area[3]);
    EXPECT_FLOAT_EQ(half, 7);
    EXPECT_NEAR(float(rects[0].top), area[1] + half, 1);
    EXPECT_NEAR(float(rects[0].bottom), area[3] - half, 1);
}

TEST_F(catalogue_railgun, HeldRailgunsLeaveNothingWhenTheirHolderGoes)
{
    for (int id : {104, 384}) {
        SCOPED_TRACE(id);
        ResetEffects();
        {
            halvex::puppet::effect_t holder(id, false, 2, 1, 0.5f);
            const float at[3] = {1, 0, 2}, size[2] = {1, 1.5f}, extra[3] = {0, 0, 0};
            holder.place(nullptr, at, size, extra, 0xFFFFFFFF);
            step({0});
            step_for(0.2, 0.05);
            EXPECT_GT(record().elements.size(), 0u);
        }
        step_for(3, 0.05);
        EXPECT_EQ(live_count<CRailgun>(), 0u);
    }
}

TEST_F(catalogue_railgun, TrailStreaksStartOnTheirRingAndFlyOutAndBack)
{
    const D3DXVECTOR3 p(1, 2, 3), d(0, 0, 1);
    for (float radius : {0.0f, 2.0f}) {
        SCOPED_TRACE(radius);
        ResetEffects();
        seed(3);
        CPrimitive* streak = efEffect::SpawnArrowTrailStreak(p, d, D3DXVECTOR4(1, 0.5f, 0, 0.1f), radius, 1);
        ASSERT_NE(streak, nullptr);
        const D3DXVECTOR3 offset = streak->initial.position - p;
        const float distance = D3DXVec3Length(&offset);
        if (radius == 0) {
            EXPECT_FLOAT_EQ(distance, 0) << "starts on its point";
        } else {
            EXPECT_GE(distance, 0.7f * radius);
            EXPECT_LT(distance, 0.9f * radius);
            EXPECT_NEAR(D3DXVec3Dot(&offset, &d), 0, 1e-5f) << "on a ring square to the flight";
        }
        const D3DXVECTOR3 target = streak->positionChannel.p1;
        EXPECT_LT((target - p).z, -1.9f) << "thrown back along the flight";
        EXPECT_EQ(streak->initial.color & 0xFFFFFF, 0xFF8000u);
        EXPECT_GE(streak->initial.color >> 24, 153u) << "its own alpha";
        EXPECT_EQ(streak->alignToAxis, 1);
        EXPECT_EQ(streak->faceCamera, 1);
    }
}

TEST_F(catalogue_railgun, ATrailRingWidensAroundItsAxis)
{
    CEffectModel* ring =
        efEffect::SpawnArrowTrailRing(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR4(0.2f, 0.2f, 0.8f, 0), 2);
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->duration, 0.225);
    EXPECT_EQ(ring->alignToAxis, 1);
    EXPECT_EQ(ring->topColor >> 24, 150u);
    EXPECT_EQ(ring->bottomColor >> 24, 100u);
    EXPECT_FLOAT_EQ(ring->initial.scale.y, 2);
    step({0});
    step_for(0.3, 0.05);
    EXPECT_TRUE(record().meshes.empty()) << "gone after 0.225 s";
}

} // namespace
