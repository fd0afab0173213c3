// The capture rings and motes, the strobe, the resonance built in place and the thunder strike,
// on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/capture.h"
#include "effect/dispatch/in_place.h"

namespace {

using efEffect::AlphaOf;
using efEffect::CHokaku;
using efEffect::CResonance;

class catalogue_capture : public catalogue_sink {};

TEST_F(catalogue_capture, TheCaptureTakesItsColourFromTheVariant)
{
    halvex::core::EffectRequest q = request(591, 1);
    q.variant = 2;
    DispatchEffect(q);
    const auto rings = live<CHokaku>();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0]->colour, 0x413C3CFAu) << "the outer ring at half alpha";
    EXPECT_FLOAT_EQ(rings[0]->size, 1.3f);
    EXPECT_FLOAT_EQ(rings[0]->spin, -1.0f);
    EXPECT_EQ(rings[1]->colour, 0x823C3CFAu);
    EXPECT_FLOAT_EQ(rings[1]->spin, 1.0f);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef805", "ef70z2"}));

    // Two waves of sixty motes and sixty streaks, the second 0.5 s later.
    sink_record_t r = record();
    const auto motes = r.with_texture("ball_02");
    const auto streaks = r.with_texture("ball_03");
    ASSERT_EQ(motes.size(), 120u);
    ASSERT_EQ(streaks.size(), 120u);
    EXPECT_EQ(motes[0]->start.color, 0x4E3C3CFAu) << "0.6 of the alpha";
    EXPECT_EQ(motes[0]->animators[4], "AnimLerpColor");
    EXPECT_NEAR(motes[119]->age, -(0.59 + 0.5), 1e-9);
    const auto* streak = static_cast<const CPrimitive*>(streaks[0]->billboard);
    EXPECT_EQ(streak->faceCamera, 1);
    EXPECT_EQ(streak->alignToAxis, 1);
    EXPECT_NEAR(D3DXVec3Length(&streak->axis), 1.0f, 1e-5f);

    // The rings come every 0.1 s while the capture lasts 1 s.
    ResetEffects();
    new CHokaku(D3DXVECTOR3(0, 0, 0), 0x64787878, 1, 1, 1.0);
    step({0});
    step_for(0.9375, 1.0 / 32);
    EXPECT_EQ(live_count<CHokaku>(), 1u);
    EXPECT_EQ(record().count_texture("s_ring0"), 5u) << "each lives 0.5 s";
    step({1.0 / 16});
    EXPECT_EQ(live_count<CHokaku>(), 0u);
}

TEST_F(catalogue_capture, CaptureStreaksAtScale0HaveAnUprightAxis)
{
    efEffect::SpawnEffectId591(D3DXVECTOR3(0, 0, 0), 0x64787878, 0, 0);
    const sink_record_t r = record();
    const auto streaks = r.with_texture("ball_03");
    ASSERT_EQ(streaks.size(), 60u);
    const auto* streak = static_cast<const CPrimitive*>(streaks[0]->billboard);
    EXPECT_EQ(streak->axis, D3DXVECTOR3(0, 1, 0));
}

TEST_F(catalogue_capture, TheStrobesSixFlashesEndWithin0_33Seconds)
{
    DispatchEffect(request(579, 1));
    const sink_record_t r = record();
    ASSERT_EQ(r.elements.size(), 6u);
    double last = 0;
    for (const auto& e : r.elements) {
        EXPECT_EQ(e.depth_test, 0);
        last = std::max(last, e.lifetime - e.age);
    }
    EXPECT_LT(last, 0.33);
    EXPECT_EQ(r.count_texture("circle_11"), 3u);
}

TEST_F(catalogue_capture, TheResonancePulsesSevenTimesAtMost)
{
    DispatchEffect(request(583, 1));
    auto resonances = live<CResonance>();
    ASSERT_EQ(resonances.size(), 1u);
    step({0});
    EXPECT_TRUE(record().meshes.empty());
    step({0.3});
    EXPECT_EQ(resonances[0]->phase, 3) << "three pulses in one long frame";
    sink_record_t r = record();
    EXPECT_EQ(r.meshes.size(), 3u);
    EXPECT_EQ(r.count_texture("circle_18"), 3u);
    for (const sink_mesh_t& m : r.meshes) {
        EXPECT_EQ(m.texture, "effect01");
        EXPECT_EQ(AlphaOf(m.model->initial.topColor), 0u);
    }
    EXPECT_EQ(AlphaOf(r.meshes[0].model->initial.bottomColor), std::uint32_t(0xC8 * 0.625f + 0.5f));
    step({0.3});
    EXPECT_EQ(resonances[0]->phase, 6);
    EXPECT_EQ(live_count<CResonance>(), 1u);
    step({1.0});
    EXPECT_EQ(live_count<CResonance>(), 0u) << "ends on the seventh pulse, however long the frame";
}

TEST_F(catalogue_capture, TheThunderStrikeComesTwice0_15SecondsApart)
{
    DispatchEffect(request(584, 1));
    const sink_record_t r = record();
    const auto hits = r.with_texture("hit1");
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0]->age, -0.1, 1e-9);
    EXPECT_NEAR(hits[1]->age, -0.15, 1e-9);
    EXPECT_NEAR(hits[2]->age, -0.25, 1e-9);
    ASSERT_EQ(r.meshes.size(), 4u);
    EXPECT_NEAR(-r.meshes[3].time, 0.07 + 0.25, 1e-9);
    std::size_t strikes = 0;
    for (const sink_sound_t& s : r.pending_sounds)
        strikes += s.name == "ef044" || s.name == "ef048";
    EXPECT_EQ(strikes, 4u);
}

} // namespace
