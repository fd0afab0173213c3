// The area healing through its phases, the healing columns, the combo ring by kind and the
// small hits, on the recording sink.
#include "catalogue_sink.h"
#include "effect/catalogue/area_heal.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/heal.h"

namespace {

using efEffect::CAreaHealing;

class catalogue_area_heal : public catalogue_sink {
protected:
    static CAreaHealing* healing(float radius = 3, float glint = 2.4f)
    {
        return new CAreaHealing(D3DXVECTOR3(0, 0, 0), 1.0f, radius, 4, glint);
    }
    // The glints made so far: each has one "cross_01".
    static std::size_t glints() { return record().count_texture("cross_01"); }
};

TEST_F(catalogue_area_heal, AFrameCrossingSevenFifteenthsEndsTheCrossesAndBringsTheGlintAndItsBursts)
{
    healing();
    step({0, 0.4});
    EXPECT_EQ(record().count_texture("cross_00"), 120u) << "two crosses every 1/150 s";
    EXPECT_EQ(glints(), 0u);
    step({0.1});
    EXPECT_EQ(record().count_texture("cross_00"), 150u) << "the crossing frame still makes its crosses";
    EXPECT_EQ(glints(), 1u + 2 * 2) << "the central glint and two bursts of two";
    EXPECT_EQ(played(), (std::vector<std::string>{"ef071", "ef112"}));
    // The burst clock's steps fall as trunc(clock / 0.05) gives them: the sixth on the frame
    // after 0.3 s.
    step_for(0.25, 0.05);
    EXPECT_EQ(glints(), 1u + 2 * 6);
    EXPECT_EQ(live_count<CAreaHealing>(), 0u) << "it ends with its sixth burst";
    EXPECT_EQ(record().count_texture("cross_00"), 150u);
}

TEST_F(catalogue_area_heal, ALargeFrameInTheBurstPhaseStopsAtTheLastBurst)
{
    healing();
    step({0, 0.4, 1.0});
    EXPECT_EQ(glints(), 1u + 2 * 6);
    EXPECT_EQ(live_count<CAreaHealing>(), 0u);
}

TEST_F(catalogue_area_heal, WithoutAGlintSizeOnlyTheSparkleSoundPlays)
{
    healing(3, 0);
    step({0, 0.4, 0.1});
    EXPECT_EQ(played(), (std::vector<std::string>{"ef071", "ef108"}));
    EXPECT_EQ(glints(), 2u * 2) << "the bursts only";
}

TEST_F(catalogue_area_heal, TheParticleSizeGrowsWithARadiusBeyondThree)
{
    const struct {
        float radius, size;
    } rows[] = {{2, 1}, {3, 1}, {6, 1.5f}, {9, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.radius);
        EXPECT_FLOAT_EQ(healing(r.radius)->particleSize, r.size);
    }
}

TEST_F(catalogue_area_heal, AnAlphaOfZeroHidesLaterCrossesButDoesNotEndIt)
{
    CAreaHealing* h = healing();
    step({0});
    h->SetAlpha(0);
    step({0.1});
    const sink_record_t rec = record();
    const auto crosses = rec.with_texture("cross_00");
    ASSERT_EQ(crosses.size(), 30u);
    for (const auto* c : crosses) {
        EXPECT_EQ(c->animators[5], "AnimLerp1D") << "the flicker";
        EXPECT_EQ(c->billboard->alphaChannel.p1, 0.0f);
        EXPECT_EQ(c->start.color >> 24, 0u);
    }
    step({0.3, 0.1});
    EXPECT_EQ(live_count<CAreaHealing>(), 1u);
    const sink_record_t later = record();
    for (const auto* g : later.with_texture("cross_01"))
        EXPECT_EQ(g->start.color >> 24, 0xFFu) << "the glints stay opaque";
}

TEST_F(catalogue_area_heal, TheComboRingTakesTheColoursOfItsKindInGroupTwo)
{
    const struct {
        int kind;
        D3DCOLOR disc, streak;
    } rows[] = {{1, 0x64C85050, 0x78C83232}, {2, 0x646464C8, 0x783232C8}, {5, 0x78643296, 0x9028143C},
                {7, 0x646464C8, 0x783232C8}, {0, 0x46A0A0A0, 0x54808080}, {9, 0x46A0A0A0, 0x54808080}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        ResetEffects();
        EffectCreationGroupFlag = 1;
        halvex::core::EffectRequest q = request(5, 2);
        q.variant = r.kind;
        DispatchEffect(q);
        EXPECT_EQ(EffectCreationGroupFlag, 0) << "switched off, not put back";
        const auto combos = live<efEffect::CCombo>();
        ASSERT_EQ(combos.size(), 1u);
        EXPECT_EQ(combos[0]->discColour, r.disc);
        EXPECT_EQ(combos[0]->streakColour, r.streak);
        EXPECT_EQ(combos[0]->particleLayer, 5);
        EXPECT_EQ(combos[0]->updateGroups, halvex::core::effect_group_actors);
    }
}

TEST_F(catalogue_area_heal, TheHealingIdsMakeTheirColumns)
{
    const struct {
        int id;
        std::uint32_t rgb;
        double time;
        std::size_t falling_balls;
    } rows[] = {{20, 0x6464C8, 0, 0},
                {392, 0x6464C8, 0, 0},
                {24, 0xA050F0, 0, 0},
                {604, 0xA050F0, 0, 0},
                {390, 0xA050F0, -0.3, 40}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ResetEffects();
        halvex::core::EffectRequest q = request(r.id, 2);
        q.param = 5;
        DispatchEffect(q);
        const auto columns = live<efEffect::CHealing>();
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns[0]->rgb, r.rgb);
        EXPECT_EQ(columns[0]->alpha, 0xC8);
        EXPECT_FLOAT_EQ(columns[0]->radius, 2);
        EXPECT_FLOAT_EQ(columns[0]->height, 5);
        EXPECT_EQ(columns[0]->time, r.time);
        std::size_t balls = 0;
        for (const auto& e : record().elements)
            balls += e.kind == "primitive" && e.texture == "ball_02";
        EXPECT_EQ(balls, r.falling_balls);
    }
    ResetEffects();
    DispatchEffect(request(23, 2));
    const auto areas = live<CAreaHealing>();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_FLOAT_EQ(areas[0]->glintSize, 2.4f);
}

TEST_F(catalogue_area_heal, TheHitIdsBurstWithTheirRings)
{
    for (int id : {13, 14, 15, 16, 17}) {
        SCOPED_TRACE(id);
        ResetEffects();
        DispatchEffect(request(id, 2));
        const sink_record_t rec = record();
        EXPECT_GT(rec.count_texture("circle_11"), 0u);
        EXPECT_GT(rec.count_texture("circle_30"), 0u);
        step_for(1.5, 0.05);
        EXPECT_EQ(record().elements.size(), 0u);
    }
}

} // namespace
