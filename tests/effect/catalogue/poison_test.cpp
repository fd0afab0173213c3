// The poison cloud, the glow ring, the bubble column and the wind spindle on the sink, and
// every id of the family dispatched to its end.
#include "catalogue_sink.h"
#include "effect/catalogue/poison.h"
#include "effect/catalogue/smoke.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CBatPoison;

class catalogue_poison : public catalogue_sink {};

TEST_F(catalogue_poison, ACloudPuffsSmokeThenBubbles)
{
    new CBatPoison(D3DXVECTOR3(0, 0, 0), 1, 0.6f, 0xA032C832, 0x7832C832, 5);
    step({0});
    step({0.1});
    sink_record_t made = record();
    EXPECT_EQ(made.count_texture("smoke_00"), 6u) << "a step of 0.1 s makes two smoke trios";
    EXPECT_EQ(made.count_texture("bubble_00"), 0u);
    step_for(0.44, 0.04);
    ResetEffects();

    // A step that crosses 0.6 s makes all its groups as bubbles.
    auto* cloud = new CBatPoison(D3DXVECTOR3(0, 0, 0), 1, 0.6f, 0xA032C832, 0x7832C832, 2);
    cloud->time = 0.5;
    step({0});
    step({0.12});
    made = record();
    EXPECT_EQ(made.count_texture("smoke_00"), 0u);
    const auto bubbles = made.with_texture("bubble_00");
    ASSERT_EQ(bubbles.size(), 3u);
    for (const auto* b : bubbles) {
        EXPECT_EQ(b->kind, "sprite");
        EXPECT_EQ(b->layer, 2);
        EXPECT_EQ(b->depth_test, 0);
    }
    step_for(0.6, 0.04);
    EXPECT_EQ(live_count<CBatPoison>(), 0u) << "ends at 1.2 s";
}

TEST_F(catalogue_poison, TheGlowRingStartsAfterItsDelayAtSixtyPercentAlpha)
{
    efEffect::SpawnGlowRing(D3DXVECTOR3(0, 0, 0), 0xC8C83232, 2, 5, 0.3);
    const sink_record_t made = record();
    const auto glows = made.with_texture("ball_02");
    ASSERT_EQ(glows.size(), 30u);
    EXPECT_DOUBLE_EQ(glows.front()->age, -0.3);
    EXPECT_NEAR(glows.back()->age, -0.59, 1e-9);
    for (const auto* g : glows) {
        EXPECT_EQ(g->start.color, 0x78C83232u) << "alpha 0xC8 at 60 %";
        EXPECT_FLOAT_EQ(g->start.halfHeight, 2 * g->start.halfWidth);
        EXPECT_LE(std::hypot(g->start.position.x, g->start.position.z), 2.0f);
        EXPECT_EQ(g->animators[4], "AnimLerpColor");
    }
}

TEST_F(catalogue_poison, TheBubbleColumnFillsFromTheMiddleOutward)
{
    const struct {
        int count;
        std::size_t bubbles;
    } rows[] = {{60, 60}, {1, 1}, {0, 0}, {-3, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        ResetEffects();
        efEffect::SpawnEffectId363(D3DXVECTOR3(0, 0, 0), 0xA0C86496, 3, row.count);
        const sink_record_t made = record();
        const auto bubbles = made.with_texture("bubble_00");
        ASSERT_EQ(bubbles.size(), row.bubbles);
        if (row.count == 60) EXPECT_NEAR(bubbles.back()->age, -1.18, 1e-9) << "one every 0.02 s for 1.2 s";
        if (row.count == 1) {
            EXPECT_FLOAT_EQ(bubbles[0]->start.position.x, 0) << "the only bubble is at the centre";
            EXPECT_FLOAT_EQ(bubbles[0]->start.position.z, 0);
        }
        EXPECT_EQ(live_count<efEffect::CSmoke>(), 4u) << "the smokes come whatever the count";
        EXPECT_EQ(made.count_texture("smoke"), 2u) << "the smoke puff";
    }
}

TEST_F(catalogue_poison, TheWindSpindleIsWidestAtHalfHeight)
{
    efEffect::SpawnEffectId35(D3DXVECTOR3(0, 0, 0), 3, 6.6f, 0.5);
    const sink_record_t made = record();
    const auto winds = made.with_texture("wind_00");
    ASSERT_EQ(winds.size(), 120u);
    float widest = 0;
    for (const auto* w : winds) {
        EXPECT_EQ(w->kind, "primitive");
        EXPECT_DOUBLE_EQ(w->age, -0.5);
        EXPECT_EQ(w->animators[0], "AnimOrbit3D");
        const CBillboard& b = *w->billboard;
        const float turn = b.positionChannel.p2.x - b.positionChannel.p1.x;
        EXPECT_NEAR(turn, 8 * 3.14159265f * float(w->lifetime), 1e-3f) << "four turns a second";
        widest = std::max(widest, b.positionChannel.p1.z);
    }
    EXPECT_NEAR(widest, 3.0f / 5, 1e-3f);
    std::size_t late = 0;
    for (const auto& s : made.pending_sounds)
        late += s.delay == 0.5;
    EXPECT_EQ(late, 3u);
}

TEST_F(catalogue_poison, EveryIdOfTheFamilyFillsItsSlotsAndEnds)
{
    const struct {
        int id;
        std::size_t clouds;
        std::vector<const char*> sounds;
    } rows[] = {
        {7, 0, {"ef082", "ef109"}},
        {8, 0, {"ef082", "ef109"}},
        {9, 0, {"ef805"}},
        {10, 0, {"ef082", "ef109"}},
        {29, 1, {"ef072", "ef807z"}},
        {360, 1, {"ef072", "ef807z"}},
        {30, 1, {"ef098"}},
        {361, 1, {"ef098"}},
        {31, 0, {"ef077b"}},
        {362, 0, {"ef077b"}},
        {32, 1, {"ef098"}},
        {33, 1, {"ef098"}},
        {34, 1, {"ef072", "ef098"}},
        {35, 0, {}},
        {92, 1, {"ef072"}},
        {363, 0, {"ef072", "ef098", "ef077b"}},
        {395, 1, {"sb020", "sb023"}},
        {581, 2, {"ef807z", "ef063", "ef064", "ef098", "ef103"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("effect id " + std::to_string(row.id));
        ResetEffects();
        const std::size_t heard = played().size();
        halvex::core::EffectRequest r = request(row.id, 2);
        r.position = {0, 1, 0};
        r.direction = {4, 1, 0};
        DispatchEffect(r);
        EXPECT_EQ(live_count<CBatPoison>(), row.clouds);
        const auto now = played_since(heard);
        for (const char* s : row.sounds)
            EXPECT_EQ(std::count(now.begin(), now.end(), s), 1) << s;
        EXPECT_GT(run_for_peak(3.5), 0u);
        EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 3.5 s";
    }
    // 92's cloud is three times the request's scale; 34's a third of it.
    ResetEffects();
    DispatchEffect(request(92, 2));
    ASSERT_EQ(live<CBatPoison>().size(), 1u);
    EXPECT_FLOAT_EQ(live<CBatPoison>()[0]->size, 2.0f);
    ResetEffects();
    DispatchEffect(request(34, 3));
    ASSERT_EQ(live<CBatPoison>().size(), 1u);
    EXPECT_FLOAT_EQ(live<CBatPoison>()[0]->size, 1.0f);
    EXPECT_EQ(live<CBatPoison>()[0]->bubbleColour, 0x78C86496u);
}

} // namespace
