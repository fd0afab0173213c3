// The laser, the last curse, notes, light tubes, the falling strike and its skill flash, on the
// sink.
#include "catalogue_sink.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/falling_strike.h"
#include "effect/catalogue/laser_curse.h"
#include "effect/catalogue/smoke.h"
#include "effect/dispatch/in_place.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CLaser;
using efEffect::CLastCurse;
using efEffect::CZavStrike;

constexpr double frame = 1.0 / 64;

class catalogue_strikes : public catalogue_sink {
protected:
    static std::size_t count_played(const std::string& name)
    {
        const auto p = played();
        return std::size_t(std::count(p.begin(), p.end(), name));
    }
    // Mesh effects made in the latest frame.
    static std::size_t new_meshes()
    {
        std::size_t n = 0;
        for (const auto& m : record().meshes)
            if (m.time >= 0 && m.time <= frame + 1e-9) ++n;
        return n;
    }
};

TEST_F(catalogue_strikes, TheLaserPulsesUntil90PercentAndItsBeamStaysToTheEnd)
{
    new CLaser(D3DXVECTOR3(0, 1, 0), 1, 2.0, 0, 200);
    const sink_record_t made = record();
    ASSERT_EQ(made.count_texture("beam_02"), 1u);
    const auto* beam = made.with_texture("beam_02")[0];
    EXPECT_FLOAT_EQ(beam->start.anchorY, 1) << "the beam runs from the mouth";
    EXPECT_FLOAT_EQ(beam->start.uv.w, 50) << "a quarter repeat per unit of length over width";
    step({0});
    double last_pulse = 0;
    for (int n = 1; n < 128; ++n) {
        step({frame});
        if (new_meshes()) last_pulse = n * frame;
    }
    EXPECT_GT(last_pulse, 1.75);
    // A mesh made in a frame shows its first time two frames later.
    EXPECT_LE(last_pulse, 1.8 + 3 * frame);
    EXPECT_EQ(live_count<CLaser>(), 1u);
    EXPECT_EQ(record().count_texture("beam_02"), 1u) << "the beam is there until 2 s";
    step({frame});
    EXPECT_EQ(live_count<CLaser>(), 0u);
    EXPECT_EQ(record().count_texture("beam_02"), 0u);
}

TEST_F(catalogue_strikes, TheLastCurseRunsOnItsDoubleClockToItsBlackFade)
{
    DispatchEffect(request(221, 10));
    ASSERT_EQ(live_count<CLastCurse>(), 1u);
    burst_plays().clear();
    step({0});
    bool faded = false;
    int frames = 0;
    std::size_t rings = 0;
    while (live_count<CLastCurse>() && frames < 400) {
        step({frame});
        ++frames;
        faded = faded || live_count<efEffect::CScreenFade>() > 0;
        std::size_t now = 0;
        for (const auto& m : record().meshes)
            if (m.texture == "effect06" && m.layer == 2) ++now;
        rings = std::max(rings, now);
    }
    EXPECT_EQ(frames, 208) << "6.5 s of its clock are 3.25 s";
    EXPECT_TRUE(faded);
    EXPECT_EQ(count_played("ef104"), 2u);
    EXPECT_EQ(rings, 3u) << "the imploding rings";
    // Each ring asks for "ef082"; the rings come 0.05 s apart, so the sound guard lets the
    // first and the third through at this frame rate.
    EXPECT_EQ(count_played("ef082"), 2u);
    EXPECT_EQ(count_played("ef929"), 1u);
}

TEST_F(catalogue_strikes, TheCursesSparksGatherFromTenToFifteenUnitsAtScale10)
{
    DispatchEffect(request(221, 10));
    step({0});
    step({0.25});
    const sink_record_t made = record();
    const auto sparks = made.with_texture("ball_02");
    ASSERT_FALSE(sparks.empty());
    for (const auto* s : sparks) {
        const float d = D3DXVec3Length(&s->start.position);
        EXPECT_GE(d, 10 - 1e-4f);
        EXPECT_LT(d, 15 + 1e-4f);
    }
}

TEST_F(catalogue_strikes, NotesShowTheirCellAndNeverLieOnThePlusZSide)
{
    efEffect::SpawnEffectId603(D3DXVECTOR3(0, 0, 0), 5, 1);
    const sink_record_t one = record();
    ASSERT_EQ(one.count_texture("musical01"), 1u);
    EXPECT_EQ(uv_of(*one.with_texture("musical01")[0]->billboard), "0.25 0.25 0.5 0.5");
    ResetEffects();
    for (int n = 0; n < 200; ++n) {
        auto r = request(603, 2);
        r.position = {0, 0, 3};
        r.param = -1;
        DispatchEffect(r);
    }
    const sink_record_t made = record();
    const auto notes = made.with_texture("musical01");
    ASSERT_EQ(notes.size(), 200u);
    for (const auto* n : notes)
        EXPECT_LE(n->start.position.z, 3 + 1e-5f);
}

TEST_F(catalogue_strikes, TheFallingStrikeLandsOnceInALongFrameAndFades)
{
    DispatchEffect(request(208));
    ASSERT_EQ(live_count<CZavStrike>(), 1u);
    auto* strike = live<CZavStrike>()[0];
    ASSERT_NE(strike->mesh.model, nullptr) << "the sample archive holds the strike's mesh";
    burst_plays().clear();
    step({0});
    EXPECT_NEAR(strike->world._42, 25, 1e-4) << "it starts 25 units up";
    ASSERT_NE(strike->mesh.model->model, nullptr);
    EXPECT_NE(strike->mesh.model->model->flags & CModel::RENDER_LIST, 0) << "the scene's model passes draw it";
    DispatchEffect(request(208));
    const auto both = live<CZavStrike>();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0]->mesh.model, both[1]->mesh.model) << "each strike holds its own copy of the mesh";
    delete (both[0] == strike ? both[1] : both[0]);
    step({0.6});
    EXPECT_NEAR(strike->world._42, 0, 1e-4);
    EXPECT_EQ(count_played("ef061"), 1u) << "the long frame lands it once";
    step({0.1});
    EXPECT_EQ(count_played("ef061"), 1u);
    step({0.5});
    EXPECT_LT(strike->alpha, 1);
    step({0.3});
    EXPECT_EQ(live_count<CZavStrike>(), 0u) << "ends at 1.5 s";
}

TEST_F(catalogue_strikes, TheSkillFlashAndTheWindBurstMakeTheirTubesAndRings)
{
    efEffect::SpawnEffectId180(D3DXVECTOR3(0, 0, 0), 1);
    sink_record_t r = record();
    EXPECT_EQ(r.count_texture("Circle_11"), 6u) << "the picture's name as the flash asks for it";
    // Six rising tubes, two shock rings.
    EXPECT_EQ(r.meshes.size(), 8u);
    EXPECT_EQ(live_count<efEffect::CSmoke>(), 2u);
    ResetEffects();
    efEffect::SpawnBallWindBurst(D3DXVECTOR3(0, 0, 0), 1, 0);
    r = record();
    EXPECT_EQ(r.meshes.size(), 4u);
    EXPECT_EQ(r.count_texture("wind_00"), 6u);
    const auto glows = r.with_texture("ball_03");
    ASSERT_EQ(glows.size(), 12u) << "the spray of glows";
    for (const sink_element_t* g : glows) {
        EXPECT_EQ(g->layer, 5);
        EXPECT_EQ(g->depth_test, 0);
        EXPECT_EQ(g->animators[0], "AnimBallistic3D");
    }
    for (const auto& m : r.meshes)
        EXPECT_EQ(m.model->cullCCW, m.layer == 2 ? 0 : 1) << "culled unless in layer 2";
}

} // namespace
