// The tempest with and without its tornado model, the fire spiral and its rings of fires, and
// the wind-ring bursts, on the sink.
#include "base/archive/archive.h"
#include "base/path.h"
#include "catalogue_sink.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tempest.h"
#include "effect/lightning/bolt.h"
#include "graphics/field/field_map.h"

#include <algorithm>
#include <set>

namespace {

using efEffect::CCatasStone;
using efEffect::CFieldFade;
using efEffect::CFire;
using efEffect::CTempest;

class catalogue_tempest : public catalogue_sink {
protected:
    // Effects of kind T made by the last update: their first update has not run yet, so their
    // time is still 0 (the older ones have run on).
    template <class T> static std::size_t fresh()
    {
        std::size_t n = 0;
        for (T* e : live<T>())
            n += e->time == 0;
        return n;
    }
    // The sounds played since `from`, without the stones' knocks.
    static std::vector<std::string> tempest_sounds(std::size_t from)
    {
        std::vector<std::string> out;
        for (const std::string& s : played_since(from))
            if (s != "ef073" && s != "ef060") out.push_back(s);
        return out;
    }
    // Fires of the table with their start delay.
    static std::multiset<double> fire_delays()
    {
        std::multiset<double> out;
        for (CFire* f : live<CFire>())
            out.insert(std::round(-f->time * 1e6) / 1e6);
        return out;
    }
};

TEST_F(catalogue_tempest, TheTornadoFadesInStandsAndFadesOutOverSevenSeconds)
{
    DispatchEffect(request(427, 2));
    ASSERT_EQ(live_count<CTempest>(), 1u);
    CTempest* tempest = live<CTempest>()[0];
    ASSERT_NE(tempest->mesh.model, nullptr) << "the sample archive holds mesh\\effect\\eftest_tornad.x";
    EXPECT_FLOAT_EQ(tempest->scale, 1.2f);
    // The funnel is 50 high.
    EXPECT_NEAR(tempest->height, 60.0f, 0.01f);
    const D3DXVECTOR3 span = tempest->mesh.boundsMax - tempest->mesh.boundsMin;
    EXPECT_NEAR(tempest->radius, std::sqrt(span.x * span.x + span.z * span.z) * 1.2f / 2, 1e-3f);
    EXPECT_EQ(GetEffectCameraPath().useCount, 1);
    EXPECT_EQ(tempest->mesh.alphaTop, 0.0f) << "invisible until its time comes";
    EXPECT_EQ(played(), (std::vector<std::string>{"ef077b"}));

    // Frames of 1/32 s, so that the times are exact.
    const auto run_to = [tempest](double t) {
        while (tempest->time < t - 1e-9)
            step({1.0 / 32});
    };
    step({0});
    run_to(0.8125);
    EXPECT_EQ(tempest_sounds(1), (std::vector<std::string>{"ef117b", "ef940b"})) << "the cue at 0.8 s";
    EXPECT_NEAR(tempest->mesh.alphaTop, 1.5f * 0.0125f, 1e-5f) << "1.5 τ";
    EXPECT_NEAR(tempest->mesh.alphaBottom, 1.5f * 0.0125f - 2, 1e-5f);
    run_to(1.46875);
    EXPECT_EQ(live_count<CFieldFade>(), 0u);
    run_to(1.5);
    ASSERT_EQ(live_count<CFieldFade>(), 1u) << "the field darkens at 1.5 s";
    EXPECT_FLOAT_EQ(live<CFieldFade>()[0]->targetLevel, 0.0f);
    EXPECT_EQ(live_count<CCatasStone>(), 0u) << "nothing rises before τ = 1.4";
    EXPECT_EQ(live_count<::CLightningVolt>(), 0u);

    run_to(2.84375);
    EXPECT_FLOAT_EQ(tempest->mesh.alphaTop, 1.0f) << "whole from τ = 2";
    EXPECT_FLOAT_EQ(tempest->mesh.alphaBottom, 1.0f);
    EXPECT_EQ(tempest->mesh.curve, nullptr);
    EXPECT_GT(live_count<CCatasStone>(), 0u);

    // A long frame in the lightning window strikes for each 0.2 s of τ it crosses, two bolts a
    // strike; the stones come for each 0.1 s of t.
    step({0.5});
    EXPECT_EQ(fresh<::CLightningVolt>(), 2u * 2);
    EXPECT_EQ(fresh<CCatasStone>(), 5u);

    run_to(4.34375);
    EXPECT_EQ(fresh<CCatasStone>(), 0u) << "no stones once τ reaches 3.5";
    run_to(5.6);
    EXPECT_GT(live_count<::CLightningVolt>(), 0u);
    run_to(5.75);
    EXPECT_EQ(fresh<::CLightningVolt>(), 0u) << "no strikes once τ reaches 4.9";
    run_to(5.84375);
    EXPECT_NE(tempest->mesh.curve, nullptr);
    EXPECT_LT(tempest->mesh.alphaBottom, 1.0f) << "fading from the bottom up from τ = 5";
    EXPECT_EQ(tempest_sounds(1), (std::vector<std::string>{"ef117b", "ef940b", "ef077b", "ef940b", "ef077b"}));

    run_to(6.96875);
    EXPECT_EQ(live_count<CTempest>(), 1u);
    step({1.0 / 32});
    EXPECT_EQ(live_count<CTempest>(), 0u) << "ends at 7 s";
    EXPECT_EQ(GetEffectCameraPath().useCount, 0);
    bool brightening = false;
    for (CFieldFade* f : live<CFieldFade>())
        brightening |= f->targetLevel == 1.0f;
    EXPECT_TRUE(brightening) << "the field brightens again";
}

TEST_F(catalogue_tempest, ATempestWithoutItsModelEndsAtOnceAndStillLetsGo)
{
    // The model is missing from an empty program folder without the archive.
    halvex::archive::unmount_all();
    const auto saved = halvex::paths::program_folder();
    halvex::paths::set_program_folder(platform::wide_from_utf8(std::string(HALVEX_BINARY_DIR) + "/no-such-folder"));
    auto* tempest = new CTempest(D3DXVECTOR3(0, 0, 0), 1);
    halvex::paths::set_program_folder(saved);
    ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(std::string(HALVEX_BINARY_DIR) + "/bin/data.pak")));
    EXPECT_EQ(tempest->mesh.model, nullptr);
    EXPECT_EQ(GetEffectCameraPath().useCount, 1);
    EXPECT_TRUE(played().empty()) << "no opening sound without the tornado";
    step({0});
    EXPECT_EQ(live_count<CTempest>(), 0u) << "ends on its first update";
    EXPECT_EQ(GetEffectCameraPath().useCount, 0);
    const auto fades = live<CFieldFade>();
    ASSERT_EQ(fades.size(), 1u) << "never darkened, but the brightening fade starts all the same";
    EXPECT_FLOAT_EQ(fades[0]->targetLevel, 1.0f);
}

TEST_F(catalogue_tempest, TheFireSpiralClosesInAndItsFlareWaitsForTheSpeed)
{
    for (float k : {1.0f, 2.0f}) {
        SCOPED_TRACE(k);
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(k == 1.0f ? 428 : 666, 2));
        const auto fires = live<CFire>();
        ASSERT_EQ(fires.size(), 102u);
        EXPECT_FLOAT_EQ(fires[0]->smokeSize, 2.4f);
        EXPECT_FLOAT_EQ(fires[0]->flameSize, 3.0f) << "the column";
        EXPECT_EQ(fires[0]->emberCount, 0);
        // The centre pair is the big one, last in the spiral.
        EXPECT_FLOAT_EQ(fires[100]->smokeSize, 10.0f);
        EXPECT_EQ(fires[101]->emberCount, 36);
        EXPECT_NEAR(-fires[100]->time, 2.0 / k, 1e-9) << "the centre fires start at 2 s / speed";
        EXPECT_EQ(apart(fires[100]->position, D3DXVECTOR3(0, 0, 0)), 0.0f);
        EXPECT_NEAR(apart(fires[0]->position, D3DXVECTOR3(0, 0, 0)), 46.0f, 1e-4f);

        const sink_record_t r = record();
        const auto winds = r.with_texture("wind_00");
        ASSERT_EQ(winds.size(), 20u);
        for (const sink_element_t* w : winds) {
            EXPECT_EQ(w->kind, "primitive");
            EXPECT_LE(-w->age, 2.2 / k + 1e-6);
            EXPECT_GE(-w->age, 2.0 / k - 1e-6);
        }
        ASSERT_EQ(r.meshes.size(), 3u);
        EXPECT_NEAR(-r.meshes[2].time, 2.3 / k, 1e-9) << "the third cylinder starts last";
        const auto gathers = live<efEffect::CConcentrate>();
        ASSERT_EQ(gathers.size(), 2u);
        EXPECT_NEAR(-gathers[0]->time, 2.2 / k, 1e-9);
        std::size_t delayed = 0;
        for (const sink_sound_t& s : r.pending_sounds)
            delayed += std::abs(s.delay - 2.0 / k) < 1e-9;
        EXPECT_EQ(delayed, 8u);
    }
}

TEST_F(catalogue_tempest, ASpiralWithoutASpeedPlaysAtSpeedOne)
{
    efEffect::SpawnEffectId428(D3DXVECTOR3(0, 0, 0), 1, 0);
    const auto fires = live<CFire>();
    ASSERT_EQ(fires.size(), 102u);
    EXPECT_NEAR(-fires[100]->time, 2.0, 1e-9) << "not an infinite delay";
}

TEST_F(catalogue_tempest, TheFireRingsFollowTheDoubleSpeedSpiral)
{
    DispatchEffect(request(667, 1));
    const std::multiset<double> delays = fire_delays();
    ASSERT_EQ(live_count<CFire>(), 102u + 24u);
    for (double k : {1.0, 2.0, 3.0})
        EXPECT_EQ(delays.count(std::round((1.2 + 0.15 * k) * 1e6) / 1e6), 8u) << "ring " << k;
    EXPECT_EQ(delays.count(1.0), 2u) << "the spiral's centre at double speed";
    std::size_t late = 0;
    for (const sink_sound_t& s : record().pending_sounds)
        late += (s.name == "ef078b" || s.name == "ef079") && s.delay == 1.0;
    EXPECT_GE(late, 2u);
}

TEST_F(catalogue_tempest, WindRingsComeInWavesWithAGlowUnlessItsFactorIs0)
{
    const struct {
        const char* name;
        int count;
        float glow;
        std::size_t made;
    } cases[] = {{"three waves", 3, 3.2f, 9}, {"no glow", 3, 0, 6}, {"no waves", 0, 3.2f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        efEffect::SpawnEffectId441(D3DXVECTOR3(0, 0, 0), 0xC8C85032, 2, c.count, c.glow);
        const sink_record_t r = record();
        ASSERT_EQ(r.elements.size(), c.made);
        if (c.made == 0) continue;
        const sink_element_t& swirl = r.elements[0];
        EXPECT_EQ(swirl.kind, "billboard");
        EXPECT_EQ(swirl.depth_test, 0);
        EXPECT_EQ(swirl.start.color, 0xC8C85032u);
        EXPECT_EQ(r.elements[1].start.color, 0x50C85032u) << "the halo at 0.4 of the alpha";
        EXPECT_NEAR(r.elements[1].age, -0.12, 1e-9);
        EXPECT_NEAR(r.elements.back().age, -(0.1 + 0.12), 1e-9) << "the third wave";
    }
    // Laid flat, three waves in fixed colours.
    ResetEffects();
    efEffect::SpawnEffectId443(D3DXVECTOR3(0, 0, 0), 2, 3.2f);
    const sink_record_t r = record();
    ASSERT_EQ(r.elements.size(), 9u);
    for (const auto& e : r.elements)
        EXPECT_EQ(e.kind, "primitive");
    EXPECT_EQ(r.elements[2].start.color, 0x50FFFFFFu);
    // 442 is the five-wave form, after two growing rings and a white gathering.
    ResetEffects();
    DispatchEffect(request(442, 2));
    const sink_record_t five = record();
    EXPECT_EQ(five.count_texture("wind_00"), 15u);
    const auto rings = five.with_texture("circle_04");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0]->start.color, 0x50FF6446u);
    EXPECT_NEAR(rings[1]->age, -0.08, 1e-9);
    const auto gathers = live<efEffect::CConcentrate>();
    ASSERT_EQ(gathers.size(), 1u);
    EXPECT_EQ(gathers[0]->colour, 0x78FFFFFFu);
    EXPECT_FLOAT_EQ(gathers[0]->reach, 18.0f);
}

} // namespace
