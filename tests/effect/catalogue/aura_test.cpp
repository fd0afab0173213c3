// Power-up auras, glint stars, gathering flashes and arias, on the sink.
#include "effect/catalogue/aura.h"
#include "effect/catalogue/streaks.h"
#include "ice_heal_fixture.h"

namespace {

using efEffect::CAria;
using efEffect::CCombo;

class catalogue_aura : public ice_heal_sink {};

TEST_F(catalogue_aura, ALongFirstComboFrameMakesAtMostFourTubesAndThreeRingTubes)
{
    new CCombo(D3DXVECTOR3(0, 0, 0), 0x64c85050, 0x78c83232, true, 5, 1);
    step({0});
    EXPECT_EQ(record().count_texture("circle_02"), 1u) << "the ground disc";
    step({1.0});
    EXPECT_EQ(live_count<CCombo>(), 0u);
    const sink_record_t r = record();
    EXPECT_EQ(r.meshes.size(), 7u);
    EXPECT_EQ(r.count_texture("circle_18"), 7u) << "four growing discs and three widening rings";
    EXPECT_EQ(r.count_texture("effect06"), 50u) << "streaks every 0.02 s";
    EXPECT_EQ(plays_of("ef802"), 1u);
    for (const auto& m : r.meshes)
        EXPECT_EQ(m.model->initial.topColor >> 24, 0u) << "clear at the top ring";
}

TEST_F(catalogue_aura, CombosOfTheDispatcher)
{
    for (int id : {7, 8, 10, 178, 179, 331, 658}) {
        SCOPED_TRACE(id);
        ResetEffects();
        CEffect* e = DispatchEffect(request(id, 1));
        if (e && !(e->flags & CEffect::flag_registered)) e->RegisterEffect(1);
        EXPECT_EQ(live_count<CCombo>(), id <= 10 ? 2u : 1u);
        step({0});
        step_for(0.5, 0.05);
        EXPECT_EQ(live_count<CCombo>(), 0u);
    }
}

TEST_F(catalogue_aura, AnAriaRingsAt04And06UntilItsFlagIsCleared)
{
    const struct {
        const char* name;
        double duration;
        bool flag;
        std::size_t rings;
    } cases[] = {{"0.8 s", 0.8, true, 2}, {"rings off", 0.8, false, 0}, {"0.4 s", 0.4, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        CAria* aria = efEffect::CreateKindAria(D3DXVECTOR3(0, 0, 0), 2, 10, c.duration);
        EXPECT_EQ(aria->position.z, -1.0f);
        aria->SetFlag(c.flag, 0);
        step({0});
        step_for(c.duration + 0.1, 0.01);
        EXPECT_EQ(live_count<CAria>(), 0u);
        EXPECT_EQ(record().count_texture("circle_17"), c.rings);
        EXPECT_EQ(record().count_texture("spark_ball") % 3, 0u) << "three rays a step";
    }
    // SetAlpha(0) makes every later ray clear; SetPosition keeps the point as given.
    ResetEffects();
    CAria* aria = efEffect::CreateKindAria(D3DXVECTOR3(0, 0, 0), 9, 10, 1);
    aria->SetAlpha(0);
    aria->SetPosition(D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(aria->position, D3DXVECTOR3(1, 2, 3));
    step({0, 0.1});
    const sink_record_t rays = record();
    for (const auto* e : rays.with_texture("spark_ball"))
        EXPECT_EQ(e->start.color >> 24, 0u);
    EXPECT_EQ(aria->colour1, 0xffffffu) << "any other kind is white";
}

TEST_F(catalogue_aura, AGlintStarAndAGatherFlash)
{
    efEffect::SpawnGlintStar(D3DXVECTOR3(0, 0, 0), 0xc8ff4646, 2);
    sink_record_t r = record();
    EXPECT_EQ(r.elements.size(), 5u);
    ASSERT_EQ(r.count_texture("ring00"), 1u);
    EXPECT_EQ(r.with_texture("ring00")[0]->start.color, 0x64ffffffu);
    EXPECT_EQ(r.with_texture("circle_01")[0]->start.color, 0x42ff4646u);
    EXPECT_FLOAT_EQ(efEffect::EaseRiseHoldFall(1.0), 0);
    ResetEffects();
    efEffect::SpawnGatherFlash(D3DXVECTOR3(0, 0, 0), 3);
    EXPECT_EQ(record().count_texture("circle_04"), 6u);
    EXPECT_EQ(live_count<efEffect::CConcentrate>(), 3u);
}

} // namespace
