// The ring stacks and the starburst on the sink: their curves, the spiral, the pulses at their
// sound cues, the sparks on the camera's side, and a scale of 0.
#include "catalogue_sink.h"
#include "effect/catalogue/ring_bursts.h"

#include <cmath>

namespace {

class catalogue_ring_bursts : public catalogue_sink {
protected:
    static D3DXVECTOR3 position_at(const CBillboard& b, double age)
    {
        D3DXVECTOR3 out;
        b.positionChannel.Run(&out, &b.initial.position, age, b.duration);
        return out;
    }
    static float size_at(const CBillboard& b, double age)
    {
        D3DXVECTOR2 out;
        const D3DXVECTOR2 start(b.initial.halfWidth, b.initial.halfHeight);
        b.sizeChannel.Run(&out, &start, age, b.duration);
        return out.x;
    }
};

TEST_F(catalogue_ring_bursts, TheCurvesAtTheirCorners)
{
    using efEffect::EaseBumpThenRise;
    using efEffect::EaseFall20To60;
    using efEffect::EaseRampFrom30;
    using efEffect::EaseRampFrom65;
    const struct {
        const char* name;
        EaseCurve curve;
        double u;
        float value;
    } rows[] = {
        {"fall", EaseFall20To60, 0, 1},         {"fall", EaseFall20To60, 0.2, 1},
        {"fall", EaseFall20To60, 0.4, 0.5f},    {"fall", EaseFall20To60, 0.6, 0},
        {"fall", EaseFall20To60, 1, 0},         {"ramp65", EaseRampFrom65, 0.65, 0},
        {"ramp65", EaseRampFrom65, 1, 1},       {"ramp30", EaseRampFrom30, 0.3, 0},
        {"ramp30", EaseRampFrom30, 0.65, 0.5f}, {"ramp30", EaseRampFrom30, 1, 1},
        {"bump", EaseBumpThenRise, 0.2, 0},     {"bump", EaseBumpThenRise, 0.4, 1},
        {"bump", EaseBumpThenRise, 0.6, 0},     {"bump", EaseBumpThenRise, 0.7, std::sin(3.14159265f / 4)},
        {"bump", EaseBumpThenRise, 0.8, 1},     {"bump", EaseBumpThenRise, 1, 1},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.curve(r.u), r.value, 1e-5f) << r.name << " at " << r.u;
}

TEST_F(catalogue_ring_bursts, SpirallingRingsWaitThenWindIntoTheirBase)
{
    const float k = 2;
    efEffect::SpawnEffectId388(D3DXVECTOR3(1, 0, 2), k);
    const sink_record_t made = record();
    const auto rings = made.with_texture("circle_17");
    ASSERT_EQ(rings.size(), 3u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        SCOPED_TRACE(i);
        const CBillboard& b = *rings[i]->billboard;
        EXPECT_EQ(rings[i]->kind, "primitive");
        EXPECT_FLOAT_EQ(b.initial.position.y, float(i) * k / 4);
        // Waits 2 k out at 120° steps until 0.4 s, at its base from 1.2 s.
        const D3DXVECTOR3 waiting = position_at(b, 0.3) - b.initial.position;
        EXPECT_NEAR(D3DXVec3Length(&waiting), 2 * k, 1e-4f);
        const float a = float(i) * 2 * 3.14159265f / 3;
        EXPECT_NEAR(waiting.x, 2 * k * std::sin(a), 1e-3f);
        EXPECT_NEAR(waiting.z, 2 * k * std::cos(a), 1e-3f);
        EXPECT_LT(apart(position_at(b, 1.2), b.initial.position), 1e-5f);
        EXPECT_LT(apart(position_at(b, 1.9), b.initial.position), 1e-5f);
        // Full size until 1.3 s, gone at 2.0 s.
        EXPECT_FLOAT_EQ(size_at(b, 1.3), k);
        EXPECT_NEAR(size_at(b, 2.0), 0, 1e-5f);
    }
    std::vector<std::pair<std::string, double>> later;
    for (const auto& s : made.pending_sounds)
        later.push_back({s.name, s.delay});
    const std::vector<std::pair<std::string, double>> expected = {
        {"ef075b", 0.15}, {"ef075b", 0.3}, {"ef098", 1.3}, {"ef103", 1.3}};
    ASSERT_EQ(later.size(), expected.size());
    for (std::size_t n = 0; n < later.size(); ++n) {
        EXPECT_EQ(later[n].first, expected[n].first);
        EXPECT_NEAR(later[n].second, expected[n].second, 1e-9);
    }
}

TEST_F(catalogue_ring_bursts, PulsingRingsAreFullAtTheirChimesAndHalfBetween)
{
    efEffect::SpawnEffectId648(D3DXVECTOR3(0, 0, 0), 2);
    sink_record_t made = record();
    ASSERT_EQ(made.elements.size(), 6u);
    for (const auto& e : made.elements) {
        const CBillboard& b = *e.billboard;
        EXPECT_DOUBLE_EQ(b.duration, 1.4);
        EXPECT_NEAR(size_at(b, 0.28), 2, 1e-4f);
        EXPECT_NEAR(size_at(b, 0.56), 1, 1e-4f);
        EXPECT_NEAR(size_at(b, 0.84), 2, 1e-4f);
        EXPECT_NEAR(size_at(b, 1.3), 1, 1e-4f);
    }
    ASSERT_EQ(made.pending_sounds.size(), 2u);
    EXPECT_EQ(made.pending_sounds[0].name, "se027");
    EXPECT_NEAR(made.pending_sounds[0].delay, 0.28, 1e-9);
    EXPECT_NEAR(made.pending_sounds[1].delay, 0.84, 1e-9);

    ResetEffects();
    efEffect::SpawnEffectId638(D3DXVECTOR3(0, 0, 0), 2);
    made = record();
    EXPECT_EQ(made.count_texture("circle_17"), 3u);
    EXPECT_EQ(made.count_texture("circle_11"), 3u);
    for (const auto& e : made.elements) {
        EXPECT_FLOAT_EQ(size_at(*e.billboard, 0.42), 2) << "full size until 30 %";
        EXPECT_NEAR(size_at(*e.billboard, 1.4), 0, 1e-5f);
    }
}

TEST_F(catalogue_ring_bursts, StarburstSparksFlyOnTheCamerasSide)
{
    const struct {
        const char* name;
        D3DXVECTOR3 eye;
    } cameras[] = {{"looking down", D3DXVECTOR3(0, 10, 0.001f)}, {"from the front", D3DXVECTOR3(0, 2, -10)}};
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        aim_camera(c.eye, D3DXVECTOR3(0, 0, 0));
        D3DXVECTOR3 toward_eye;
        D3DXVec3Normalize(&toward_eye, &c.eye);
        efEffect::SpawnEffectId588(D3DXVECTOR3(0, 0, 0), 2);
        const sink_record_t made = record();
        const auto sparks = made.with_texture("cross_00");
        ASSERT_EQ(sparks.size(), 32u);
        for (const auto* s : sparks) {
            EXPECT_EQ(s->kind, "after-image");
            EXPECT_EQ(s->start.color, 0x00FFFFFFu);
            const D3DXVECTOR3 to = s->billboard->positionChannel.p1;
            EXPECT_GE(D3DXVec3Dot(&to, &toward_eye), -1e-4f);
        }
        EXPECT_EQ(made.count_texture("circle_11"), 1u);
    }
}

TEST_F(catalogue_ring_bursts, AScaleOfZeroMakesZeroSizedElementsAndStillSounds)
{
    const std::size_t heard = played().size();
    for (auto* spawn : {efEffect::SpawnEffectId388, efEffect::SpawnEffectId638, efEffect::SpawnEffectId648,
                        efEffect::SpawnEffectId588}) {
        ResetEffects();
        spawn(D3DXVECTOR3(0, 0, 0), 0);
        for (const auto& e : record().elements) {
            EXPECT_EQ(e.start.halfWidth, 0) << e.texture;
            if (e.texture == "circle_11" && e.kind == "billboard") EXPECT_NEAR(size_at(*e.billboard, 0.7), 0, 1e-6f);
        }
    }
    EXPECT_GT(played().size(), heard);
}

} // namespace
