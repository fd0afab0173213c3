// The spell-circle bursts on the recording sink: the counter-rotating circles and their late
// glow; the wind column, the sparkle curtain that does not grow with the scale and ages one and
// a half times as fast, and the two fountains; the red-to-green circle with its star and ring
// of pillars, the last step closing the ring, and all pillars at the centre for scale 0.
#include "catalogue_sink.h"
#include "effect/catalogue/cures.h"
#include "effect/catalogue/spell_circles.h"
#include "effect/catalogue/upper.h"

#include <cmath>

namespace {

class catalogue_spell_circles : public catalogue_sink {};

TEST_F(catalogue_spell_circles, TwoPairsOfCirclesTurnBothWaysOverTheirShadows)
{
    DispatchEffect(request(415, 2));
    const sink_record_t rec = record();
    ASSERT_EQ(rec.elements.size(), 5u);
    int shadows = 0, late = 0;
    for (const auto& e : rec.elements) {
        EXPECT_EQ(e.depth_test, 0);
        if (e.age < 0) {
            ++late;
            EXPECT_DOUBLE_EQ(e.age, -1.2);
            EXPECT_EQ(e.start.color, 0x50C86432u);
            EXPECT_EQ(e.billboard->sizeChannel.p1, D3DXVECTOR2(5.2f, 5.2f));
            continue;
        }
        EXPECT_FLOAT_EQ(e.start.halfWidth, 2);
        EXPECT_EQ(e.billboard->sizeChannel.p1, D3DXVECTOR2(4, 4));
        EXPECT_NEAR(std::fabs(e.billboard->rotationChannel.p1), 4 * 3.1415927f, 1e-4f);
        EXPECT_EQ(e.billboard->rotationChannel.p1 > 0, e.texture == "magic_01");
        shadows += e.layer == 6;
    }
    EXPECT_EQ(shadows, 2);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef096b", "ef098"}));
}

TEST_F(catalogue_spell_circles, TheSparkleCurtainKeepsItsSizeWhileTheColumnAndFountainsGrow)
{
    for (float k : {1.0f, 3.0f}) {
        SCOPED_TRACE(k);
        ResetEffects();
        efEffect::SpawnEffectId421(D3DXVECTOR3(0, 0, 0), k);
        const sink_record_t rec = record();
        const auto wind = rec.with_texture("wind_00");
        ASSERT_EQ(wind.size(), 200u);
        for (const auto* w : wind) {
            EXPECT_EQ(w->kind, "primitive");
            EXPECT_EQ(w->layer, 2);
            EXPECT_GE(w->start.halfWidth, 4 * k - 1e-4f);
            EXPECT_LE(w->start.halfWidth, 6 * k + 1e-4f);
            // The level's height and its delay go together; the second follows 0.3 s later.
            const double f = w->start.position.y / 12;
            EXPECT_TRUE(std::fabs(-w->age - f) < 1e-5 || std::fabs(-w->age - f - 0.3) < 1e-5) << w->age;
        }
        const auto sparkles = rec.with_texture("cross_00");
        ASSERT_EQ(sparkles.size(), 1500u);
        for (const auto* s : sparkles) {
            const float rho = std::hypot(s->start.position.x, s->start.position.z);
            EXPECT_GE(rho, 8.8f - 1e-3f);
            EXPECT_LE(rho, 13.2f + 1e-3f);
            EXPECT_LE(s->start.position.y, 12.67f);
            EXPECT_DOUBLE_EQ(s->billboard->speed, 1.5);
            EXPECT_EQ(s->start.color, 0xC86464C8u);
        }
        const auto fountains = live<efEffect::CCureBadStatus>();
        ASSERT_EQ(fountains.size(), 2u);
        for (const auto* f : fountains)
            EXPECT_FLOAT_EQ(f->spread, 16 * k);
    }
    EXPECT_EQ(record().pending_sounds.size(), 2u);
}

TEST_F(catalogue_spell_circles, ASparkleOfLife1_6GoesAfterAbout1_07s)
{
    efEffect::SpawnEffectId421(D3DXVECTOR3(0, 0, 0), 1);
    const sink_record_t rec = record();
    const CBillboard* longest = nullptr;
    for (const auto* s : rec.with_texture("cross_00"))
        if (s->age == 0 && (!longest || s->lifetime > longest->duration)) longest = s->billboard;
    ASSERT_NE(longest, nullptr);
    const double life = longest->duration;
    step({0});
    step_for(life / 1.5 - 0.05, 0.01);
    bool alive = false;
    for (const auto& e : record().elements)
        alive |= e.billboard == longest;
    EXPECT_TRUE(alive);
    step_for(0.1, 0.01);
    alive = false;
    for (const auto& e : record().elements)
        alive |= e.billboard == longest;
    EXPECT_FALSE(alive) << "gone after its life over 1.5";
}

TEST_F(catalogue_spell_circles, TheCircleTurnsGreenUnderAStarAndARingOfPillars)
{
    efEffect::SpawnEffectId423(D3DXVECTOR3(1, 0, 1), 1);
    const sink_record_t rec = record();
    const auto circle = rec.with_texture("magic_00");
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0]->kind, "primitive");
    EXPECT_FLOAT_EQ(circle[0]->start.halfWidth, 16);
    EXPECT_EQ(circle[0]->animators[4], "AnimLerpColor");
    const auto pillars = live<efEffect::CUpper>();
    ASSERT_EQ(pillars.size(), 55u + 102u);
    // The ring's last step stands where its first did, in the end colour.
    const auto* first = pillars[55];
    const auto* last = pillars[55 + 100];
    EXPECT_NEAR(first->position.x, last->position.x, 1e-4f);
    EXPECT_NEAR(first->position.z, last->position.z, 1e-4f);
    EXPECT_EQ(first->colour, 0xC8C83232u);
    EXPECT_EQ(last->colour, 0xC832C832u);
    EXPECT_NEAR(last->time, -2.0, 1e-9);
    EXPECT_EQ(pillars[0]->colour, 0xC8C83232u);
    EXPECT_EQ(pillars[54]->colour, 0xC8C85032u) << "green 50 + 30 at the rim";
    for (const auto* p : pillars)
        EXPECT_EQ(p->childLayer, 5);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef064", "ef109", "ef802", "ef104"}));

    ResetEffects();
    efEffect::SpawnEffectId423(D3DXVECTOR3(1, 0, 1), 0);
    for (const auto* p : live<efEffect::CUpper>())
        EXPECT_EQ(p->position, D3DXVECTOR3(1, 0, 1));
}

} // namespace
