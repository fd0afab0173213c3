// The curse rain on the recording sink: the drops of a long frame, the 700th drop ending the
// rain in its frame, the drop's streak, ripples, droplets and cones, and a rain of scale 0.
#include "catalogue_sink.h"
#include "effect/catalogue/curse_rain.h"

#include <cmath>

namespace {

using efEffect::CCurseRain;

class catalogue_curse_rain : public catalogue_sink {
protected:
    static std::size_t streaks() { return record().count_texture("hit2"); }
};

TEST_F(catalogue_curse_rain, ALongFrameMakesThirtyFiveDropsAndTheSoundsAreScheduled)
{
    DispatchEffect(request(422, 1));
    EXPECT_EQ(played(), (std::vector<std::string>{"ef940", "ef077"}));
    EXPECT_EQ(record().pending_sounds.size(), 2u + 5 + 80);
    step({0, 0.1});
    const auto rains = live<CCurseRain>();
    ASSERT_EQ(rains.size(), 1u);
    EXPECT_EQ(rains[0]->dropCount, 35);
    EXPECT_EQ(streaks(), 35u);
}

TEST_F(catalogue_curse_rain, TheSevenHundredthDropEndsTheRainInItsFrame)
{
    auto* rain = new CCurseRain(D3DXVECTOR3(0, 0, 0), 1);
    rain->dropCount = 695;
    step({0, 0.1});
    EXPECT_EQ(live_count<CCurseRain>(), 0u);
    EXPECT_EQ(streaks(), 5u) << "the other thirty due that frame are not made";
}

TEST_F(catalogue_curse_rain, ADropFallsSlantingOntoItsPointAndSplashesWhenItLands)
{
    const D3DXVECTOR3 P(2, 0, -3);
    efEffect::SpawnCurseRainDrop(P, 30, 10, 1.4f * 3.14159265f, 0.75, 0.5);
    const sink_record_t rec = record();
    ASSERT_EQ(rec.elements.size(), 11u);
    for (const auto& e : rec.elements)
        EXPECT_EQ(e.layer, 2);
    const auto streak = rec.with_texture("hit2");
    ASSERT_EQ(streak.size(), 1u);
    const D3DXVECTOR3 from = streak[0]->start.position;
    EXPECT_NEAR(from.x, 2 + 30 * 0.309017f, 1e-3f) << "falling toward -x";
    EXPECT_NEAR(from.y, 30 * 0.951057f, 1e-3f);
    EXPECT_EQ(streak[0]->billboard->positionChannel.p1, P);
    EXPECT_EQ(streak[0]->depth_test, 0);
    EXPECT_DOUBLE_EQ(streak[0]->age, -0.5);
    const auto ripples = rec.with_texture("wind_00");
    ASSERT_EQ(ripples.size(), 6u);
    const auto drops = rec.with_texture("ball_03");
    ASSERT_EQ(drops.size(), 4u);
    for (const auto* d : drops) {
        EXPECT_DOUBLE_EQ(d->age, -1.25) << "they show when the streak lands";
        EXPECT_GE(d->start.color >> 24, 70u);
        EXPECT_LE(d->start.color >> 24, 130u);
        EXPECT_EQ(d->start.color & 0xFFFFFFu, 0u);
    }
    for (const auto* r : ripples)
        EXPECT_DOUBLE_EQ(r->age, -1.25);
    ASSERT_EQ(rec.meshes.size(), 4u);
    for (const auto& m : rec.meshes) {
        EXPECT_EQ(m.layer, 2);
        EXPECT_DOUBLE_EQ(m.time, -1.25);
    }
}

TEST_F(catalogue_curse_rain, AtScaleZeroTheDropsStillFallOntoTheDiscButHaveNoSize)
{
    new CCurseRain(D3DXVECTOR3(5, 1, 5), 0);
    step({0, 0.05});
    const sink_record_t rec = record();
    const auto streaks = rec.with_texture("hit2");
    ASSERT_EQ(streaks.size(), 17u);
    for (const auto* s : streaks) {
        const D3DXVECTOR3 P = s->billboard->positionChannel.p1;
        EXPECT_LE(std::hypot(P.x - 5, P.z - 5), 22 + 1e-4f);
        EXPECT_FLOAT_EQ(P.y, 1);
        EXPECT_EQ(s->start.halfWidth, 0);
        EXPECT_EQ(s->billboard->sizeChannel.p1, D3DXVECTOR2(0, 0));
    }
}

TEST_F(catalogue_curse_rain, TenRainsOneAfterAnotherLeaveTheTableAsLongAsOneDoes)
{
    const auto after_rains = [](int rains) {
        ResetEffects();
        for (int k = 0; k < rains; ++k) {
            DispatchEffect(request(422, 1));
            step({0});
            step_for(3.5, 1.0 / 30);
        }
        return GetEffectTable().entries.size();
    };
    const std::size_t one = after_rains(1);
    const std::size_t ten = after_rains(10);
    EXPECT_EQ(LiveEffectCount(), 0u);
    EXPECT_LE(ten, one + one / 2) << "the ended splash cones' entries are closed up, not kept";
    // What is alive keeps its order and its entry's number.
    DispatchEffect(request(422, 1));
    step({0, 0.5});
    const auto& entries = GetEffectTable().entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]) EXPECT_EQ(entries[i]->index, int(i));
}

} // namespace
