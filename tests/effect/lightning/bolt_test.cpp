// The bolts: how they are shaped and re-shaped, how a volt sizes itself from its path and
// fades, and which stretch of a run is lit as it goes.
#include "base/log.h"
#include "effect/billboard/billboard.h"
#include "effect/core/kept_memory.h"
#include "lightning_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class Bolts : public lightning_test {};

float distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

std::uint32_t alpha_of(std::uint32_t color)
{
    return color >> 24;
}

TEST_F(Bolts, TheSegmentCountIsClampedWhenTheBoltIsBuilt)
{
    struct row {
        int given, built;
    };
    const row rows[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {32, 32}, {40, 32}};
    const D3DXVECTOR3 start(-4, 1, 10), control(0, 3, 12), end(6, -1, 10);
    for (const auto& r : rows) {
        SCOPED_TRACE("segments " + std::to_string(r.given));
        auto* bolt = new CEffectThunder(&start, &control, &end, 1, 0, 0);
        bolt->segments = r.given;
        EXPECT_TRUE(bolt->Rebuild());
        EXPECT_EQ(bolt->segments, r.built);
        EXPECT_EQ(bolt->builtSegments, r.built);
        EXPECT_EQ(bolt->points[0], start);
        EXPECT_EQ(bolt->points[r.built], end);
        // Without jitter the bolt lies on its smooth curve.
        for (int i = 0; i <= r.built; ++i)
            EXPECT_LT(distance(bolt->points[i], bolt->basePoints[i]), 1e-5f) << "point " << i;
        delete bolt;
    }
}

TEST_F(Bolts, TheCurveBendsThroughTheControlPointAndJitterStaysWithinReach)
{
    const D3DXVECTOR3 start(0, 0, 10), control(2, 4, 10), end(10, 0, 10);
    auto* bolt = new CEffectThunder(&start, &control, &end, 1, 2, 0);
    bolt->segments = 8;
    const float v_start = bolt->vStart;
    bolt->Rebuild();
    EXPECT_EQ(bolt->basePoints[0], start);
    EXPECT_LT(distance(bolt->basePoints[4], control), 1e-5f) << "the middle point is the control point";
    EXPECT_EQ(bolt->basePoints[8], end);
    bool moved = false;
    for (int i = 1; i < 8; ++i) {
        const float off = distance(bolt->points[i], bolt->basePoints[i]);
        EXPECT_LE(off, 2.0f + 1e-5f) << "point " << i << " is " << off << " off the curve, jitter 2";
        moved = moved || off > 0.0f;
    }
    EXPECT_TRUE(moved) << "jitter 2 moved no inner point";
    EXPECT_GE(bolt->vStart, v_start);
    EXPECT_LE(bolt->vStart, v_start + 1.0f);
    EXPECT_FLOAT_EQ(bolt->vNext - bolt->vStart, 0.25f) << "V slides, keeping its step";
}

TEST_F(Bolts, ABoltReshapesOncePerIntervalAndLastsUntilRemoved)
{
    struct row {
        const char* name;
        float interval;
        std::vector<int> reshaped; // frames (counted from 1) in which the bolt took a new shape
    };
    const row rows[] = {{"every quarter second", 0.25f, {4, 8}}, {"never", 0.0f, {}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        auto* bolt = straight_bolt(D3DXVECTOR3(-5, 0, 10), D3DXVECTOR3(5, 0, 10), 4);
        bolt->rebuildInterval = r.interval;
        UpdateEffects(0);
        std::vector<int> reshaped;
        for (int frame = 1; frame <= 10; ++frame) {
            const float before = bolt->vStart;
            UpdateEffects(0.0625);
            ASSERT_EQ(live<CEffectThunder>().size(), 1u) << "a plain bolt ends only when its creator removes it";
            if (bolt->vStart != before) reshaped.push_back(frame);
        }
        EXPECT_EQ(reshaped, r.reshaped);
    }
}

TEST_F(Bolts, AVoltTakesItsJitterAndSegmentsFromItsPathAndShowsAllOfIt)
{
    struct row {
        const char* name;
        float length, width, jitter_given;
        int segments_given;
        float jitter;
        int segments;
    };
    const row rows[] = {
        {"a path of 10 and width 0.5, nothing given", 10, 0.5f, 0, 0, 0.5f, 4},
        {"jitter and segments given", 10, 0.5f, 3, 6, 3, 6},
        {"more segments given than a bolt holds", 10, 0.5f, 0, 40, 0.5f, 32},
        {"a long thin path", 10, 0.01f, 0, 0, 0.01f, 32},
        {"a path shorter than five widths", 1, 0.5f, 0, 0, 0.05f, 1},
        {"width 0", 10, 0, 0, 0, 0, 1},
        {"a width below 0", 10, -1, 0, 0, -1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        // Two legs of half the length meeting at the control point.
        const D3DXVECTOR3 start(-r.length / 2, 0, 10), control(0, 0, 10), end(r.length / 2, 0, 10);
        auto* volt = new CLightningVolt(&start, &control, &end, r.width, r.jitter_given, r.segments_given, 1.0);
        EXPECT_FLOAT_EQ(volt->jitter, r.jitter);
        EXPECT_EQ(volt->segments, r.segments);
        EXPECT_EQ(volt->builtSegments, r.segments);
        EXPECT_EQ(volt->firstVisible, 0);
        EXPECT_EQ(volt->lastVisible, r.segments) << "the whole built bolt is shown";
        EXPECT_FLOAT_EQ(float(volt->rebuildInterval), 0.03f);
    }
}

TEST_F(Bolts, AVoltShorterThanFiveWidthsIsDrawn)
{
    const D3DXVECTOR3 start(-1, 0, 10), control(0, 0, 10), end(1, 0, 10);
    new CLightningVolt(&start, &control, &end, 0.5f, 0, 0, 1.0);
    UpdateEffects(0);
    DrawEffectLayer(5, 0xFFFFFFFFu);
    ASSERT_EQ(recorded_strips().size(), 1u) << "a volt of one segment is one strip";
    EXPECT_EQ(recorded_strips()[0].triangles, 2u);
}

// Bolts flicker by the dozen a frame: an ended one's memory serves the next, which starts from
// its own arguments.
TEST_F(Bolts, AnEndedVoltsMemoryServesTheNextOne)
{
    const bool kept = EffectMemoryKept();
    SetEffectMemoryKept(true);
    const D3DXVECTOR3 start(-5, 0, 10), control(0, 0, 10), end(5, 0, 10), far_end(9, 0, 10);
    auto* first = new CLightningVolt(&start, &control, &end, 0.5f, 0, 0, 1.0);
    const void* memory = first;
    delete first;
    auto* second = new CLightningVolt(&start, &control, &far_end, 0.25f, 0, 0, 2.0);
    EXPECT_EQ(static_cast<const void*>(second), memory);
    EXPECT_EQ(second->width, 0.25f);
    EXPECT_EQ(second->end.x, 9.0f);
    EXPECT_EQ(second->life, 2.0);
    EXPECT_EQ(live<CLightningVolt>().size(), 1u) << "the new volt is registered, the ended one gone";
    delete second;
    SetEffectMemoryKept(kept);
}

TEST_F(Bolts, AVoltFadesOverItsLifeHoldsStillForItsLastFifthAndEnds)
{
    const D3DXVECTOR3 start(-5, 0, 10), control(0, 0, 10), end(5, 0, 10);
    auto* volt = new CLightningVolt(&start, &control, &end, 0.5f, 0, 0, 1.0);
    EXPECT_EQ(volt->texture, nullptr);
    UpdateEffects(0);
    EXPECT_NE(volt->texture, nullptr) << "the default picture thunder_00 is taken at the first update";
    EXPECT_EQ(alpha_of(volt->color), 255u);
    for (int frame = 1; frame <= 16; ++frame) {
        UpdateEffects(0.0625);
        ASSERT_EQ(live<CLightningVolt>().size(), 1u) << "ended at " << volt->time << " s of its life of 1 s";
        if (frame == 8) {
            EXPECT_EQ(alpha_of(volt->color), 127u) << "half way";
            EXPECT_EQ(alpha_of(volt->endColor), 127u);
        }
        EXPECT_EQ(volt->rebuildInterval == 0.0, frame >= 13) << "at " << volt->time << " s";
    }
    EXPECT_EQ(alpha_of(volt->color), 0u);
    UpdateEffects(0.0625);
    EXPECT_TRUE(live<CLightningVolt>().empty()) << "a volt ends once its time is past its life";
}

TEST_F(Bolts, ARunLightsAStretchThatRunsFromTheStartToTheEnd)
{
    struct row {
        float k;
        int first, last;
    };
    // Trail 0.5 over 10 segments: the lit stretch is 5 segments long.
    const row rows[] = {{0.0f, 0, 0}, {0.15f, 0, 2}, {0.5f, 2, 7}, {0.8f, 7, 10}, {1.0f, 10, 10}};
    const D3DXVECTOR3 start(-5, 0, 10), control(0, 0, 10), end(5, 0, 10);
    auto* run = CLightningRun::Create("thunder_00", &start, &control, &end, 0.5f, 0, 10, 0.5f, 1.0);
    EXPECT_NE(run->texture, nullptr);
    EXPECT_EQ(run->taperEnds, 1);
    EXPECT_EQ(run->lastVisible, 10);
    for (const auto& r : rows) {
        SCOPED_TRACE("k " + std::to_string(r.k));
        run->time = r.k;
        EXPECT_TRUE(run->Update(0));
        EXPECT_EQ(run->firstVisible, r.first);
        EXPECT_EQ(run->lastVisible, r.last);
    }
    run->time = 1.0625;
    EXPECT_FALSE(run->Update(0)) << "a run ends once its time is past its life";
    delete run;
}

TEST_F(Bolts, EveryBoltRegistersInItsLayerAndJoinsTheCreationGroup)
{
    const D3DXVECTOR3 a(-1, 0, 10), b(0, 0, 10), c(1, 0, 10);
    struct row {
        const char* name;
        std::function<CEffect*()> make;
        int layer;
    };
    const row rows[] = {
        {"thunder", [&] { return new CEffectThunder(&a, &b, &c, 1, 0, 0); }, 5},
        {"volt", [&] { return new CLightningVolt(&a, &b, &c, 1, 0, 0, 1); }, 5},
        {"run", [&] { return CLightningRun::Create("thunder_00", &a, &b, &c, 1, 0, 0, 0.5f, 1); }, 5},
        {"ball", [&] { return CThunderBall::Create(&b, 1, 1, false, 1); }, 16},
        {"beam", [&] { return new CEffectBeam(0xFFFFFFFF, false, 1, 1, 0); }, 5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (const bool flag : {false, true}) {
            reset_burst_state();
            EffectCreationGroupFlag = flag ? 1 : 0;
            CEffect* e = r.make();
            EffectCreationGroupFlag = 0;
            EXPECT_TRUE(e->flags & CEffect::flag_registered);
            EXPECT_EQ(e->layer, r.layer);
            EXPECT_EQ(e->drawGroups, 1u);
            EXPECT_EQ(e->updateGroups, flag ? 2u : 1u);
            EXPECT_EQ(GetEffectTable().layerCounts[r.layer], 1);
        }
    }
}

TEST_F(Bolts, AMissingPointIsLoggedAndTheOriginStandsIn)
{
    const D3DXVECTOR3 a(-1, 0, 10), c(1, 0, 10);
    const bool saved = log_enabled;
    log_enabled = true;
    testing::internal::CaptureStderr();
    auto* bolt = new CEffectThunder(&a, nullptr, &c, 1, 0, 0);
    auto* ball = CThunderBall::Create(nullptr, 18, 1, false, 1);
    auto* beam = new CEffectBeam(0xFFFFFFFF, false, 1, 1, 0);
    beam->AddPoint(nullptr);
    beam->SetHead(nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    log_enabled = saved;
    EXPECT_EQ(bolt->control, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(ball->centre, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(beam->lastPoint, -1);
    for (const char* caller : {"CEffectThunder::CEffectThunder", "CThunderBall::CThunderBall", "CEffectBeam::AddPoint",
                               "CEffectBeam::SetHead"})
        EXPECT_NE(log.find(caller), std::string::npos) << caller << " in:\n" << log;
}

} // namespace
