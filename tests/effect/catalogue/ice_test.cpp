// Ice needles and their shatter, the pillar, the glaciation dome, the wall, clusters, icicles
// and ice balls, on the sink.
#include "effect/catalogue/ice_wall.h"
#include "ice_heal_fixture.h"

#include <cmath>

namespace {

using efEffect::CGlaciation;
using efEffect::CIce;
using efEffect::CIceNeedle;
using efEffect::CIceSpecial;

class catalogue_ice : public ice_heal_sink {
protected:
    static std::vector<const CEffectModel*> crystals()
    {
        std::vector<const CEffectModel*> out;
        for (const auto& m : record().meshes)
            out.push_back(m.model);
        return out;
    }
    static halvex::core::EffectRequest needle_request(float first, float facing, float scale = 1)
    {
        halvex::core::EffectRequest r = request(99, scale);
        r.param = first;
        r.orientation[0] = facing;
        return r;
    }
};

TEST_F(catalogue_ice, ANeedleRowHasAtLeastOneNeedleGrowingOnTheFirstUpdate)
{
    const struct {
        float first, facing;
        int count;
        float row_facing;
    } cases[] = {{0.5f, 1, 1, 1}, {-0.5f, 1, 1, -1}, {0, -1, 1, -1}, {3, 1, 3, 1}, {-2.7f, 1, 2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ResetEffects();
        CIceNeedle* needle = CIceNeedle::Create(needle_request(c.first, c.facing));
        EXPECT_FALSE(needle->flags & CEffect::flag_registered) << "handed back to its requester";
        EXPECT_EQ(needle->count, c.count);
        EXPECT_EQ(needle->facing, c.row_facing);
        needle->RegisterEffect(1);
        step({0});
        EXPECT_EQ(needle->made, 1) << "the first needle comes with the first update";
        const auto made = crystals();
        ASSERT_EQ(made.size(), 5u);
        for (const CEffectModel* m : made) {
            EXPECT_EQ(m->endCallback, &efEffect::ShatterIceModel);
            EXPECT_EQ(m->duration, 0.8);
            EXPECT_EQ(m->userValue, int(2 * m->channels.scale.p1.x));
            EXPECT_EQ(m->layer, 5);
        }
        std::vector<RECT> rects;
        needle->CollectScreenRects(rects);
        EXPECT_EQ(rects.size(), 1u);
    }
}

TEST_F(catalogue_ice, WithoutAFacingEveryCrystalPointsStraightUpOnOnePoint)
{
    CIceNeedle* needle = CIceNeedle::Create(needle_request(3, 0));
    needle->RegisterEffect(1);
    step({0, 0.2, 0.2});
    ASSERT_EQ(needle->made, 3);
    const auto made = crystals();
    ASSERT_EQ(made.size(), 15u);
    for (const CEffectModel* m : made) {
        EXPECT_NEAR(m->axis.x, 0, 1e-6f);
        EXPECT_NEAR(m->axis.y, 1, 1e-6f);
        EXPECT_NEAR(m->initial.position.x, 0, 1e-6f);
    }
}

TEST_F(catalogue_ice, CrystalsShatterWhenTheirLifetimeEndsSmallOnesIntoShardsOnly)
{
    // Size 0.4 gives needles below 0.5 (user value 0); size 2 gives user value 2.
    for (float size : {0.4f, 2.0f}) {
        SCOPED_TRACE(size);
        ResetEffects();
        CIceNeedle* needle = CIceNeedle::Create(needle_request(1, 1, size));
        needle->RegisterEffect(1);
        step({0});
        step_for(0.78, 1.0 / 60);
        EXPECT_EQ(record().meshes.size(), 5u);
        EXPECT_EQ(record().count_texture("ice_01"), 0u);
        step({1.0 / 30});
        const sink_record_t r = record();
        EXPECT_TRUE(r.meshes.empty()) << "the crystals ended at 0.8 s";
        EXPECT_GT(count_kind(r, "triangle"), 0u);
        EXPECT_EQ(r.count_texture("ice_01"), size < 1 ? 0u : 20u) << "four chips a crystal";
        EXPECT_EQ(count_kind(r, "after-image"), size < 1 ? 0u : 10u) << "two streaks a crystal";
        EXPECT_EQ(live_count<CIceNeedle>(), 0u) << "a single needle ends 0.8 s after it grew";
    }
    EXPECT_GE(plays_of("ef095"), 1u);
}

TEST_F(catalogue_ice, ThePillarStacksEighteenNeedlesAndKeepsOneArea)
{
    halvex::core::EffectRequest r = request(149, 1);
    CIceSpecial* pillar = CIceSpecial::Create(r);
    EXPECT_FALSE(pillar->flags & CEffect::flag_registered);
    EXPECT_EQ(live_count<CIceNeedle>(), 18u);
    pillar->RegisterEffect(1);
    std::vector<RECT> rects;
    pillar->CollectScreenRects(rects);
    EXPECT_TRUE(rects.empty()) << "no area before the first update";
    step({0});
    pillar->CollectScreenRects(rects);
    EXPECT_EQ(rects.size(), 1u);
    // The upper rows start first.
    double earliest = 1;
    for (CIceNeedle* n : live<CIceNeedle>())
        earliest = std::min(earliest, n->time);
    EXPECT_NEAR(earliest, -0.2, 1e-9);
    step_for(2.0, 1.0 / 30);
    EXPECT_EQ(live_count<CIceSpecial>() + live_count<CIceNeedle>(), 0u);
    EXPECT_TRUE(record().meshes.empty());
}

TEST_F(catalogue_ice, TheGlaciationDomeIsBuiltOnceAndItsCrystalsEndAtTheFormationTime)
{
    EXPECT_EQ(efEffect::GlaciationDomeBuilds(), 0);
    auto* first = new CGlaciation(D3DXVECTOR3(0, 0, 0), 1.3, 0, 0.5f);
    new CGlaciation(D3DXVECTOR3(5, 0, 0), 1.3, 0.5, 2.0f);
    EXPECT_EQ(efEffect::GlaciationDomeBuilds(), 1);
    const auto& dome = efEffect::GlaciationDome();
    EXPECT_EQ(dome[0], D3DXVECTOR3(0, 1, 0));
    for (const D3DXVECTOR3& d : dome)
        EXPECT_NEAR(D3DXVec3Length(&d), 1, 1e-5f);
    EXPECT_NEAR(dome[24].y, 0, 1e-6f) << "the last ring is horizontal";
    step({0});
    step_for(0.3, 1.0 / 60);
    EXPECT_EQ(first->made, 25);
    double soonest = 9, latest = 0;
    for (const auto& m : record().meshes)
        if (m.model->initial.position.x == 0) {
            soonest = std::min(soonest, m.duration - m.time);
            latest = std::max(latest, m.duration - m.time);
        }
    EXPECT_LE(latest - soonest, 1.0 / 60 + 1e-9) << "every crystal ends at the formation time";
    // The small dome's area grows from nothing; the large one's is a fixed 100 × 100.
    std::vector<RECT> rects;
    first->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    step_for(1.1, 1.0 / 60);
    rects.clear();
    first->CollectScreenRects(rects);
    EXPECT_TRUE(rects.empty()) << "no area once the crystals have shattered";
    EXPECT_EQ(plays_of("ef806"), 1u) << "the shatter sounds once";
    step_for(1.95, 1.0 / 60);
    EXPECT_EQ(live_count<CGlaciation>(), 1u) << "the delayed dome ends later";
    step_for(0.6, 1.0 / 60);
    EXPECT_EQ(live_count<CGlaciation>(), 0u);
    efEffect::ResetGlaciationDome();
    new CGlaciation(D3DXVECTOR3(0, 0, 0), 0.6, 0, 1);
    EXPECT_EQ(efEffect::GlaciationDomeBuilds(), 1) << "built again after a reset";
}

TEST_F(catalogue_ice, AWallMakesSixRowsOfThreeLanesAndClosesWithItsSize)
{
    const struct {
        int id;
        std::size_t closing;
    } cases[] = {{534, 2}, {535, 3}, {536, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        burst_plays().clear();
        halvex::core::EffectRequest r = request(c.id, 1);
        r.orientation[0] = 0; // along +z
        DispatchEffect(r);
        step({0, 0.5});
        CIce* wall = live<CIce>().at(0);
        EXPECT_EQ(wall->rows, 6) << "a long frame makes six rows, no more";
        const auto made = crystals();
        ASSERT_EQ(made.size(), 72u);
        float nearest = 1e9f, farthest = 0, widest = 0;
        for (const CEffectModel* m : made) {
            nearest = std::min(nearest, m->initial.position.z);
            farthest = std::max(farthest, m->initial.position.z);
            widest = std::max(widest, std::fabs(m->initial.position.x));
            EXPECT_EQ(m->endCallback, &efEffect::ShatterIceShard);
        }
        EXPECT_NEAR(nearest, wall->spacing - 0.7f, 1e-4f);
        EXPECT_NEAR(farthest, 6 * wall->spacing + 0.7f, 1e-4f);
        EXPECT_NEAR(widest, wall->spacing + 0.7f, 1e-4f);
        const std::size_t before = played().size();
        step({0.31});
        EXPECT_EQ(live_count<CIce>(), 0u);
        EXPECT_EQ(played().size() - before, c.closing);
    }
}

TEST_F(catalogue_ice, ClusterCrystalsEnd001SApartAndACountAboveNineIsCutAndLogged)
{
    efEffect::SpawnEffectId336(D3DXVECTOR3(0, 0, 0), 9, 3, 1);
    auto made = crystals();
    ASSERT_EQ(made.size(), 9u);
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_NEAR(made[i]->duration, 0.8 - 0.01 * double(i), 1e-12);
    EXPECT_EQ(record().pending_sounds.size(), 3u) << "ef095, ef376 and ef806 after 0.8 s";
    ResetEffects();
    capture_log log;
    efEffect::SpawnEffectId336(D3DXVECTOR3(0, 0, 0), 40, 3, 0);
    EXPECT_EQ(crystals().size(), 9u);
    efEffect::SpawnEffectId336(D3DXVECTOR3(0, 0, 0), 12, 3, 0);
    EXPECT_EQ(log.count("nine crystals"), 1u) << "logged once";
    ResetEffects();
    efEffect::SpawnEffectId336(D3DXVECTOR3(0, 0, 0), 0, 3, 0);
    EXPECT_TRUE(crystals().empty()) << "no crystals, only the sounds";
}

TEST_F(catalogue_ice, IciclesDropOntoTheirBaseAndIceBallsSwell)
{
    efEffect::SpawnEffectId654(D3DXVECTOR3(0, 0, 0), 5, 6, 0);
    auto made = crystals();
    ASSERT_EQ(made.size(), 5u);
    EXPECT_NEAR(made[0]->initial.position.y, 20, 1e-5f) << "icicle 0 falls from 20 above its base";
    for (const CEffectModel* m : made) {
        EXPECT_EQ(m->channels.position.p1.y, 0);
        EXPECT_EQ(m->alignToAxis, 0);
    }
    EXPECT_GT(made[0]->channels.scale.p1.y, made[1]->channels.scale.p1.y) << "icicle 0 is the largest";
    ResetEffects();
    efEffect::SpawnEffectId673(D3DXVECTOR3(0, 1, 0), 2);
    made = crystals();
    ASSERT_EQ(made.size(), 2u);
    for (const CEffectModel* m : made) {
        EXPECT_EQ(m->userValue, 4);
        EXPECT_EQ(m->mesh.rows, 5u);
    }
}

TEST_F(catalogue_ice, TheLeaningCrystalRowOf487)
{
    halvex::core::EffectRequest r = request(487, 1);
    DispatchEffect(r);
    const auto made = crystals();
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[0]->userValue, int(17 * 0.55f));
    EXPECT_NEAR(made[3]->axis.x, -0.3f / std::sqrt(1.09f), 1e-5f);
}

} // namespace
