// The frying pan and the strikes on the recording sink: the landing and the rebound in steps and
// in one long frame, a strike's fall, sparks and fading head, strikes of no fall time arriving at
// once, and the timing of the strike rain.
#include "catalogue_sink.h"
#include "effect/catalogue/explosion.h"
#include "effect/catalogue/morning_shot.h"
#include "effect/lightning/beam.h"

#include <cmath>

namespace {

using efEffect::CByako;
using efEffect::CExplosion;
using efEffect::CMorningShot;

class catalogue_morning_shot : public catalogue_sink {};

TEST_F(catalogue_morning_shot, ThePanLandsThenReboundsAndEndsAlsoInOneLongFrame)
{
    const std::vector<std::string> landing = {"sb005", "sb001", "sb000", "sb006", "ef909", "ef044", "ef703"};
    const struct {
        const char* name;
        std::vector<double> steps;
        bool alive_after_landing;
    } cases[] = {{"frame by frame", {0, 0.25, 0.25}, true}, {"one long frame", {0, 0.7}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(95, 7));
        const sink_record_t start = record();
        const auto pans = start.with_texture("frypan");
        ASSERT_EQ(pans.size(), 1u);
        EXPECT_EQ(pans[0]->layer, 0);
        EXPECT_EQ(pans[0]->start.position, D3DXVECTOR3(0, 40, 0));
        EXPECT_FLOAT_EQ(pans[0]->start.halfWidth, 3) << "always size 3";
        EXPECT_EQ(pans[0]->animators[0], "AnimLerp3D");
        for (double dt : c.steps)
            UpdateEffects(dt);
        EXPECT_EQ(played(), landing);
        std::size_t rings[2] = {};
        for (const auto& e : record().elements) {
            rings[0] += e.texture == "circle_11" && e.start.color == 0x50644BC8;
            rings[1] += e.texture == "circle_04" && e.start.color == 0x50FFFFFF;
        }
        EXPECT_EQ(rings[0], 3u);
        EXPECT_EQ(rings[1], 2u);
        EXPECT_EQ(live_count<CMorningShot>(), c.alive_after_landing ? 1u : 0u);
        step({0.12});
        EXPECT_EQ(live_count<CMorningShot>(), 0u);
    }
}

TEST_F(catalogue_morning_shot, AStrikeFallsSheddingSparksThenItsHeadFadesOverItsTrailLife)
{
    auto* strike = new CByako(D3DXVECTOR3(0, 20, 0), D3DXVECTOR3(0, 0, 0), 1, 3, 0.5);
    step({0});
    const auto beams = live<CEffectBeam>();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->color, 0xC828A028u) << "the green row for a variant outside 1, 4, 5 and 7";
    EXPECT_EQ(beams[0]->fadeAlongTrail, 0);
    EXPECT_EQ(beams[0]->zEnable, 0);
    ASSERT_EQ(beams[0]->children.size(), 1u);
    CBillboard* head = beams[0]->children[0];
    EXPECT_EQ(head->initial.position, D3DXVECTOR3(0, 20, 0));
    EXPECT_EQ(head->initial.color, 0x7828DC28u);
    step({0.25});
    EXPECT_EQ(strike->current, D3DXVECTOR3(0, 10, 0));
    EXPECT_EQ(beams[0]->lastPoint, 2);
    const sink_record_t rec = record();
    const auto sparks = rec.with_texture("ball_02");
    EXPECT_EQ(sparks.size(), 11u) << "45 a second";
    for (const auto* s : sparks) {
        EXPECT_GE(s->start.color >> 24, 100u);
        EXPECT_LE(s->start.color >> 24, 159u);
        EXPECT_EQ(s->start.color & 0xFFFFFFu, 0x50A050u);
    }
    step({0.3});
    EXPECT_EQ(live_count<CByako>(), 0u) << "ends on the update that finds it arrived";
    EXPECT_EQ(beams[0]->point[beams[0]->lastPoint], D3DXVECTOR3(0, 0, 0));
    EXPECT_NEAR(head->duration, 0.85, 1e-9);
    EXPECT_NEAR(head->alphaChannel.p2, 0.55 / 0.85, 1e-6);
}

TEST_F(catalogue_morning_shot, StrikesOfNoFallTimeArriveOnTheirFirstUpdateAndTheFlashComesAtOnce)
{
    for (float fall : {0.0f, 0.5f}) {
        SCOPED_TRACE(fall);
        ResetEffects();
        auto r = request(400, 2);
        r.direction = {6, 0, 0};
        r.variant = 7;
        r.param = fall;
        DispatchEffect(r);
        ASSERT_EQ(live_count<CByako>(), 2u);
        const auto blasts = live<CExplosion>();
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_DOUBLE_EQ(blasts[0]->time, -double(fall));
        EXPECT_EQ(blasts[0]->position, D3DXVECTOR3(6, 0, 0));
        step({0});
        EXPECT_EQ(live_count<CByako>(), fall == 0 ? 0u : 2u);
        for (const auto* beam : live<CEffectBeam>()) {
            EXPECT_EQ(beam->color, 0xC82828C8u);
            ASSERT_EQ(beam->lastPoint, 1);
            EXPECT_EQ(beam->point[0], D3DXVECTOR3(0, 0, 0));
            EXPECT_EQ(beam->point[1], fall == 0 ? D3DXVECTOR3(6, 0, 0) : D3DXVECTOR3(0, 0, 0));
            ASSERT_EQ(beam->children.size(), 1u);
            if (fall == 0) EXPECT_NEAR(beam->children[0]->duration, 0.3, 1e-9) << "fading from the start";
        }
    }
}

TEST_F(catalogue_morning_shot, TheStrikeRainsGlowsStrikesAndExplosionsFollowEachOther)
{
    efEffect::SpawnEffectId429(D3DXVECTOR3(1, 0, 2), 3);
    const sink_record_t start = record();
    const auto glows = start.with_texture("ball_05");
    ASSERT_EQ(glows.size(), 30u);
    const auto strikes = live<CByako>();
    ASSERT_EQ(strikes.size(), 60u);
    const auto blasts = live<CExplosion>();
    ASSERT_EQ(blasts.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const D3DXVECTOR3 T = glows[std::size_t(i)]->start.position;
        EXPECT_LE(std::hypot(T.x - 1, T.z - 2), 20 + 1e-4f) << "the radius does not follow the scale";
        EXPECT_NEAR(glows[std::size_t(i)]->age, -0.075 * i, 1e-12);
        for (int k = 0; k < 2; ++k) {
            const CByako* s = strikes[std::size_t(2 * i + k)];
            EXPECT_NEAR(s->time, -(1.0 + 0.075 * i), 1e-12);
            EXPECT_EQ(s->target, T);
            EXPECT_EQ(s->start, T + D3DXVECTOR3(5, 20, 0));
            EXPECT_FLOAT_EQ(s->size, 6);
            EXPECT_DOUBLE_EQ(s->fallTime, 0.1);
        }
        EXPECT_NEAR(blasts[std::size_t(i)]->time, -(1.1 + 0.075 * i), 1e-12);
        EXPECT_EQ(blasts[std::size_t(i)]->sound, i % 3 == 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(blasts[std::size_t(i)]->scale, 24);
    }
    EXPECT_EQ(played(), (std::vector<std::string>{"ef077", "ef147", "ef148", "ef104"}));
    EXPECT_EQ(record().pending_sounds.size(), 15u * 3 + 6);
    step_for(6, 0.1);
    EXPECT_EQ(live_count<CByako>(), 0u);
}

} // namespace
