// The ice needle row, the red-orange and blue thrusts and the spark spray, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/ice_needle.h"
#include "effect/catalogue/thrust_hits.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CHitThrust3;
using efEffect::CIceNeedle2;

class catalogue_ice_needle : public catalogue_sink {
protected:
    static std::size_t crystals()
    {
        std::size_t n = 0;
        for (const auto& m : record().meshes)
            n += m.texture == "ice_00";
        return n;
    }
    static std::size_t count_played(const std::string& name)
    {
        const auto p = played();
        return std::size_t(std::count(p.begin(), p.end(), name));
    }
};

TEST_F(catalogue_ice_needle, ANeedleOfCountOneComesAt005AndEndsAt05)
{
    new CIceNeedle2(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 1, 2);
    step({0, 0.03});
    EXPECT_EQ(crystals(), 0u);
    step({0.03});
    const sink_record_t r = record();
    ASSERT_EQ(r.meshes.size(), 2u) << "two crystals at the first update past 0.05 s";
    for (const auto& m : r.meshes)
        EXPECT_DOUBLE_EQ(m.time, 0.06) << "each starts at its needle's lag";
    EXPECT_EQ(r.count_texture("ball_02"), 2u);
    EXPECT_EQ(r.count_texture("wind_00"), 4u);
    EXPECT_EQ(r.count_texture("circle_04"), 2u);
    EXPECT_EQ(count_played("ef051"), 1u);
    step_for(0.43, 0.01);
    EXPECT_EQ(live_count<CIceNeedle2>(), 1u);
    step({0.01});
    EXPECT_EQ(live_count<CIceNeedle2>(), 0u) << "ends when its time reaches 0.5 s";
}

TEST_F(catalogue_ice_needle, NeedlesOfOneLongFrameRingOut008SApart)
{
    new CIceNeedle2(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), 5, 1);
    step({0, 0.16});
    const sink_record_t r = record();
    EXPECT_EQ(crystals(), 6u) << "three needles";
    const auto rings = r.with_texture("circle_04");
    ASSERT_EQ(rings.size(), 6u);
    for (std::size_t i = 0; i < rings.size(); ++i)
        EXPECT_NEAR(rings[i]->age, -0.08 * double(i / 2), 1e-9);
    // Needle k stands 1.5·z·k along the direction, 0.3 up.
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_FLOAT_EQ(rings[i]->start.position.x, 1.5f * float(i / 2));
        EXPECT_FLOAT_EQ(rings[i]->start.position.y, 0.3f);
    }
}

TEST_F(catalogue_ice_needle, TheShatterSoundsStartAt05AndTheGuardSpacesThem)
{
    new CIceNeedle2(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 4, 1);
    step({0});
    std::vector<double> plays;
    double t = 0;
    for (int n = 0; n < 70; ++n) {
        const std::size_t before = count_played("ef095");
        step({0.01});
        t += 0.01;
        if (count_played("ef095") > before) plays.push_back(t);
    }
    EXPECT_EQ(live_count<CIceNeedle2>(), 0u) << "ends at 0.65 s";
    ASSERT_FALSE(plays.empty());
    EXPECT_NEAR(plays[0], 0.5, 1e-6) << "while the last needles are still growing";
    for (std::size_t i = 1; i < plays.size(); ++i)
        EXPECT_GE(plays[i] - plays[i - 1], 0.05 - 1e-9) << "the guard lets one through per 0.05 s";
    EXPECT_GE(plays.size(), 2u);
    EXPECT_EQ(count_played("ef376"), plays.size());
}

TEST_F(catalogue_ice_needle, AThrustMakesItsConesOnceAndFourBurstsInShortFrames)
{
    const struct {
        const char* name;
        std::vector<double> first_frames;
    } cases[] = {{"short frames", {0.001, 0.001, 0.002, 0.002, 0.002}}, {"a jump past 0.005 s", {0.02}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        auto* thrust = new CHitThrust3(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), false, 1);
        step({0});
        for (double dt : c.first_frames)
            step({dt});
        std::size_t cones = 0;
        for (const auto& m : record().meshes)
            cones += m.texture == "effect06" && std::fabs(m.duration - 0.3) < 1e-9;
        EXPECT_EQ(cones, 2u);
        for (int n = 0; n < 20; ++n)
            step({0.01});
        EXPECT_EQ(thrust->bursts, 4);
        cones = 0;
        for (const auto& m : record().meshes)
            cones += m.texture == "effect06" && std::fabs(m.duration - 0.3) < 1e-9;
        EXPECT_EQ(cones, 2u) << "once";
    }
}

TEST_F(catalogue_ice_needle, TheSparkSprayIsWhiteForColour0AndIgnoresTheAlphaByte)
{
    for (D3DCOLOR c : {D3DCOLOR(0), D3DCOLOR(0x12C83232)}) {
        SCOPED_TRACE(c);
        ResetEffects();
        efEffect::SpawnEffectId255(D3DXVECTOR3(0, 0, 0), c, 2);
        const sink_record_t r = record();
        const auto streaks = r.with_texture("spark_ball");
        ASSERT_EQ(streaks.size(), 24u);
        for (const auto* s : streaks) {
            EXPECT_EQ(s->start.color & 0xFFFFFF, c ? 0xC83232u : 0xFFFFFFu);
            EXPECT_GE(s->start.color >> 24, 160u);
            EXPECT_LT(s->start.color >> 24, 240u);
            EXPECT_LE(s->age, 0);
            EXPECT_GT(s->age, -0.2);
        }
    }
}

TEST_F(catalogue_ice_needle, TheDelayedThrustWaitsAndItsSoundsWithIt)
{
    efEffect::SpawnEffectId90(D3DXVECTOR3(0, 0, 0), 2, 0, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(count_played("ef704"), 1u);
    EXPECT_EQ(count_played("ef044"), 1u);
    ResetEffects();
    burst_plays().clear();
    efEffect::SpawnEffectId90(D3DXVECTOR3(0, 0, 0), 2, 0.3, D3DXVECTOR3(0, 0, 1));
    const auto thrusts = live<CHitThrust3>();
    ASSERT_EQ(thrusts.size(), 1u);
    EXPECT_DOUBLE_EQ(thrusts[0]->time, -0.3);
    EXPECT_FLOAT_EQ(thrusts[0]->size, 1);
    const sink_record_t r = record();
    ASSERT_EQ(r.pending_sounds.size(), 2u);
    for (const auto& s : r.pending_sounds)
        EXPECT_DOUBLE_EQ(s.delay, 0.3);
    EXPECT_TRUE(played().empty());
    step({0});
    step_for(0.25, 0.05);
    EXPECT_TRUE(record().meshes.empty()) << "nothing before the delay";
    step_for(0.2, 0.05);
    EXPECT_FALSE(record().meshes.empty());
    EXPECT_EQ(count_played("ef704"), 1u);
}

TEST_F(catalogue_ice_needle, Id650ThrustsAlongItsOrientation)
{
    halvex::core::EffectRequest r = request(650, 2);
    r.orientation = {0, 0.6f, 0.8f};
    DispatchEffect(r);
    const auto thrusts = live<CHitThrust3>();
    ASSERT_EQ(thrusts.size(), 1u);
    EXPECT_EQ(thrusts[0]->direction, D3DXVECTOR3(0, 0.6f, 0.8f));
    EXPECT_EQ(thrusts[0]->blue, 1);
    EXPECT_FLOAT_EQ(thrusts[0]->size, 1);
}

TEST_F(catalogue_ice_needle, DispatchedNeedlesAndThrustsRun)
{
    for (int id : {90, 189, 190, 191, 231, 232, 233, 249, 255, 259, 260, 261, 385, 650, 651}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 10);
        r.orientation = {1, 0, 0};
        DispatchEffect(r);
        step({0, 0.1, 0.1});
        EXPECT_GT(record().elements.size() + record().meshes.size(), 0u);
        step_for(3, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u) << "ends by itself";
    }
}

} // namespace
