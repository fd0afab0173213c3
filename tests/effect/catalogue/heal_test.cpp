// Heal spirals, the simple heal, enchantments, healings and point cures, on the sink and
// through a puppet's effect holder.
#include "effect/dispatch/in_place.h"
#include "ice_heal_fixture.h"
#include "sprite/puppet/effect_holder.h"

namespace {

using efEffect::CEffectEnchant;
using efEffect::CHeal;
using efEffect::CHealing;
using efEffect::CPointCure;
using efEffect::CSimpleHeal;

class catalogue_heal : public ice_heal_sink {
protected:
    // A glint is a cross and a halo.
    static std::size_t glints() { return record().count_texture("circle_01"); }
};

TEST_F(catalogue_heal, HeldEffectsGoThroughThePuppetsHolder)
{
    const struct {
        int id;
        bool ends;
    } cases[] = {{281, true}, {372, false}, {658, false}, {99, true}, {149, true}, {100, true}, {129, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        {
            halvex::puppet::effect_t holder(c.id, false, 2, 1, 0.5f);
            const float at[3] = {1, 0, 2}, size[2] = {1, 1.5f}, extra[3] = {0, 0, 0};
            holder.place(nullptr, at, size, extra, 0xFFFFFFFF);
            CEffect* e = holder.live_effect();
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->flags & CEffect::flag_registered);
            step({0});
            const float moved[3] = {3, 0, 2};
            holder.place(nullptr, moved, size, extra, 0xFFFFFFFF);
            step_for(0.2, 0.05);
            EXPECT_GT(record().elements.size() + record().meshes.size(), 0u);
            if (c.ends) {
                step_for(3, 0.05);
            }
        }
        // The holder is gone: nothing of its effect is left in the table.
        for (CEffect* e : GetEffectTable().entries)
            if (e) EXPECT_EQ(dynamic_cast<CEffectEnchant*>(e), nullptr);
    }
}

TEST_F(catalogue_heal, ASimpleHealMakesTwoGlintBurstsIn04SAndStopsOnSetAlpha0)
{
    auto* heal = static_cast<CSimpleHeal*>(DispatchEffect(request(281, 1)));
    ASSERT_NE(heal, nullptr);
    heal->RegisterEffect(1);
    step({0});
    step_for(0.45, 0.01);
    EXPECT_EQ(live_count<CSimpleHeal>(), 0u) << "lives 0.4 s";
    EXPECT_EQ(glints(), 4u) << "two bursts of two glints";
    EXPECT_GE(record().count_texture("cross_00"), 39u);
    heal = static_cast<CSimpleHeal*>(DispatchEffect(request(281, 1)));
    heal->RegisterEffect(1);
    step({0, 0.05});
    heal->SetAlpha(0);
    step({0.01});
    EXPECT_EQ(live_count<CSimpleHeal>(), 0u);
}

TEST_F(catalogue_heal, APlainHealEndsAt07WithoutAFountainAndTheSparkleFormRepeats)
{
    const struct {
        const char* name;
        int repeats;
        bool sparkle;
        std::size_t glint_count;
        double end;
    } cases[] = {
        {"plain", 3, false, 0, 0.7},
        {"sparkle without repeats", 0, true, 0, 0.7},
        {"sparkle, three bursts", 3, true, 6, 0.7 + 0.15},
        // A negative count (ids 348 and 349 take it from the request) ends as 0 does.
        {"negative repeat count", -2, true, 0, 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        new CHeal(D3DXVECTOR3(0, 0, 0), 0xc85050f0, 1, 1, c.repeats, c.sparkle);
        step({0});
        double t = 0;
        while (live_count<CHeal>() && t < 3) {
            step({0.01});
            t += 0.01;
        }
        EXPECT_NEAR(t, c.end, 0.011);
        EXPECT_EQ(glints(), c.glint_count);
        const sink_record_t r = record();
        // The spiral makes two sparks each 0.02 s; the fountain 32 crosses more.
        EXPECT_NEAR(double(r.count_texture(c.sparkle ? "cross_00" : "ball_05")), c.sparkle ? 70 + 32 : 70, 2);
    }
}

TEST_F(catalogue_heal, EnchantStreaksCycleTheirColoursOnlyWhenBlack)
{
    efEffect::SpawnEnchantStreak(D3DXVECTOR3(0, 0, 0), 0x64c86432, 1, 1);
    EXPECT_EQ(efEffect::EnchantColourStep(), 0);
    for (int i = 0; i < 8; ++i)
        efEffect::SpawnEnchantStreak(D3DXVECTOR3(0, 0, 0), 0x64000000, 1, 1);
    EXPECT_EQ(efEffect::EnchantColourStep(), 1) << "eight steps round seven colours";
    const sink_record_t r = record();
    const auto streaks = r.with_texture("ball_02");
    ASSERT_EQ(streaks.size(), 9u);
    EXPECT_EQ(streaks[1]->start.color, 0x64c83232u);
    EXPECT_EQ(streaks[8]->start.color, 0x64c83232u);
    EXPECT_EQ(streaks[2]->start.color, 0x64c86432u);
    // The enchantment never ends by itself.
    auto* enchant = new CEffectEnchant(D3DXVECTOR3(0, 0, 0), 0x64000000, 1);
    enchant->RegisterEffect(1);
    step({0});
    step_for(5, 0.1);
    EXPECT_EQ(live_count<CEffectEnchant>(), 1u);
}

TEST_F(catalogue_heal, HealingsByStrength)
{
    const struct {
        int id;
        std::size_t glint_count;
        const char* last_sound;
    } cases[] = {{21, 8, "ef108"}, {22, 13, "ef112"}, {89, 0, "ef109"}}; // 89's cure sounds after it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        burst_plays().clear();
        halvex::core::EffectRequest r = request(c.id, 4);
        r.param = 3;
        DispatchEffect(r);
        step({0});
        step_for(1.2, 1.0 / 60);
        EXPECT_EQ(live_count<CHealing>(), 0u);
        EXPECT_EQ(glints(), c.glint_count) << "two glints a round, and the big one";
        EXPECT_EQ(played().back(), c.last_sound);
    }
}

TEST_F(catalogue_heal, SetAlpha0EndsAHealingAtItsNextUpdateAndALongFrameCatchesUp)
{
    auto* healing = new CHealing(D3DXVECTOR3(0, 0, 0), 1, 0xc86464c8, 4, 0, 4, 2);
    step({0, 0.1});
    const std::size_t made = record().elements.size();
    healing->SetAlpha(0);
    step({0.1});
    EXPECT_EQ(live_count<CHealing>(), 0u);
    EXPECT_EQ(record().elements.size(), made) << "nothing more emitted";
    // One frame over the whole spiral: the remaining steps, the fountain and the first rounds.
    ResetEffects();
    new CHealing(D3DXVECTOR3(0, 0, 0), 1, 0xc86464c8, 4, 0, 4, 0);
    step({0, 0.6});
    const sink_record_t r = record();
    EXPECT_NEAR(double(r.count_texture("cross_00")), 2 * 90 + 32, 2) << "every step of the spiral and the fountain";
    EXPECT_EQ(glints(), 8u) << "the shower takes the whole frame: all four rounds";
    EXPECT_EQ(live_count<CHealing>(), 0u);
}

TEST_F(catalogue_heal, APointCureSwirlsThenBurstsAt04)
{
    new CPointCure(D3DXVECTOR3(0, 0, 0), 0xc8c85032, true, 1.2f, 2);
    step({0});
    step_for(0.39, 0.01);
    EXPECT_EQ(record().count_texture("wind_00"), 10u);
    EXPECT_EQ(live_count<CPointCure>(), 1u);
    step({0.01});
    EXPECT_EQ(live_count<CPointCure>(), 0u);
    const sink_record_t r = record();
    EXPECT_EQ(r.count_texture("ball_03"), 32u);
    EXPECT_EQ(r.count_texture("cross_01"), 2u);
    EXPECT_EQ(r.count_texture("circle_30"), 1u);
    // A jump from below 0.3 to past 0.4 makes the discs it passed and the burst.
    ResetEffects();
    new CPointCure(D3DXVECTOR3(0, 0, 0), 0xc8c86496, false, 1, 2);
    step({0, 0.25, 0.2});
    EXPECT_EQ(live_count<CPointCure>(), 0u);
    EXPECT_EQ(record().count_texture("wind_00"), 15u) << "trunc(0.45 / 0.03) discs";
    EXPECT_EQ(record().count_texture("cross_01"), 1u);
}

} // namespace
