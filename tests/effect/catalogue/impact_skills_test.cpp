// Rotating and wave hits, fire bottles and fires, downward impacts, the crush and the critical
// hit, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/critical.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/impacts.h"
#include "effect/catalogue/rotate_hit.h"
#include "graphics/model/object.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CCriticalHit;
using efEffect::CCrush;
using efEffect::CDownHitEx;
using efEffect::CFire;
using efEffect::CMolotov;
using efEffect::CMoveFire;
using efEffect::CRotateHit;
using efEffect::CWaveImpact;

class catalogue_impacts : public catalogue_sink {
protected:
    // The layer-0 pass, in which the crush draws itself.
    void draw_layer0()
    {
        device->BeginScene();
        DrawEffectLayer(0, 0xFFFFFFFFu);
        device->EndScene();
    }
    static std::size_t count_played(const std::string& name)
    {
        const auto p = played();
        return std::size_t(std::count(p.begin(), p.end(), name));
    }
};

TEST_F(catalogue_impacts, ARotatingHitMakesItsEndFramesStreaksAndBandsTurningOppositeWays)
{
    new CRotateHit(D3DXVECTOR3(0, 0, 0), 0xc86464c8, 0.3, 2);
    sink_record_t r = record();
    ASSERT_EQ(r.meshes.size(), 2u);
    const float spin0 = r.meshes[0].model->channels.angle.p1;
    const float spin1 = r.meshes[1].model->channels.angle.p1;
    EXPECT_FLOAT_EQ(spin0, 0.9424779f);
    EXPECT_FLOAT_EQ(spin1, -spin0) << "the bands turn at one speed in opposite senses";
    step({0});
    EXPECT_EQ(record().count_texture("wind_00"), 0u) << "the first frame makes no streak";
    step({0.1, 0.1});
    EXPECT_EQ(record().count_texture("wind_00"), 8u);
    step({0.1});
    EXPECT_EQ(live_count<CRotateHit>(), 0u) << "ends in the frame that reaches 0.3 s";
    EXPECT_EQ(record().count_texture("wind_00"), 12u) << "that frame still makes its four streaks";
}

TEST_F(catalogue_impacts, AWaveImpactsLongFrameMakesBothRemainingRings)
{
    new CWaveImpact(D3DXVECTOR3(0, 0, 0), 3);
    EXPECT_EQ(record().meshes.size(), 1u) << "the first ring comes with the effect";
    step({0});
    step({0.25});
    EXPECT_EQ(live_count<CWaveImpact>(), 0u);
    EXPECT_EQ(record().meshes.size(), 3u);
    ResetEffects();
    DispatchEffect(request(550, 2));
    step({0});
    step_for(0.2, 0.05);
    EXPECT_EQ(live_count<CWaveImpact>(), 0u) << "rings at 0, 0.1 and 0.2 s, ending with the third";
    EXPECT_EQ(record().meshes.size(), 3u);
}

TEST_F(catalogue_impacts, DownwardBlastsBelowScale5ShowOnlyTheirBurst)
{
    for (int id : {593, 594})
        for (float scale : {4.0f, 6.0f}) {
            SCOPED_TRACE("id " + std::to_string(id) + " scale " + std::to_string(scale));
            ResetEffects();
            burst_plays().clear();
            DispatchEffect(request(id, scale));
            step({0});
            const bool fountain = scale >= 5;
            EXPECT_EQ(live_count<CDownHitEx>(), fountain ? 1u : 0u);
            EXPECT_EQ(count_played("ef803") > 0, fountain);
            EXPECT_EQ(count_played("ef078b"), fountain ? 1u : 0u);
            step_for(0.55, 0.05);
            EXPECT_EQ(live_count<CDownHitEx>(), 0u) << "the fountain ends at 0.5 s";
        }
}

TEST_F(catalogue_impacts, Id618OfScale0IsId618OfScale6)
{
    const auto picture = [&](float scale) {
        ResetEffects();
        seed(3);
        DispatchEffect(request(618, scale));
        step({0});
        step_for(0.3, 0.05);
        std::vector<std::string> out;
        for (const auto& e : record().elements)
            out.push_back(e.texture + " " + std::to_string(e.start.halfWidth) + " " +
                          std::to_string(e.start.position.x));
        return out;
    };
    const auto six = picture(6);
    EXPECT_FALSE(six.empty());
    EXPECT_EQ(picture(0), six);
}

TEST_F(catalogue_impacts, TheIdsOfTheseHitsRunAndEnd)
{
    // The crush of 409 ends only once drawn (below).
    for (int id : {84, 456, 457, 542, 544, 547, 548, 549, 550, 551, 552, 553, 593, 594, 618, 708,
                   46, 60,  215, 333, 334, 335, 526, 527, 528, 529, 530, 531, 532, 533, 507, 508}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest q = request(id, 6);
        q.direction = {10, 0, 0};
        q.param = 0.3f;
        EXPECT_EQ(DispatchEffect(q), nullptr);
        EXPECT_GT(LiveEffectCount() + record().elements.size(), 0u);
        step({0});
        step_for(3.0, 1.0 / 30);
        EXPECT_EQ(LiveEffectCount(), 0u) << "everything it made has ended";
    }
}

TEST_F(catalogue_impacts, FlamesEmbersAndLayersOfTheFires)
{
    const D3DXVECTOR3 p(0, 0, 0);
    // No flame size: smoke and embers only.
    new CMolotov({p, 0.4f, 6, 12, 0xa0c85032, 0xc8f0321f, 0.04, 1.2, 2, 0});
    step({0});
    step_for(0.8, 0.02);
    EXPECT_EQ(live_count<CMolotov>(), 0u) << "a fire bottle ends at 0.8 s";
    sink_record_t r = record();
    EXPECT_EQ(r.meshes.size(), 0u);
    EXPECT_EQ(r.count_texture("circle_18"), 0u);
    EXPECT_EQ(r.count_texture("ball_03"), 12u);

    // Embers thrown no distance stay put.
    ResetEffects();
    new CMolotov({p, 0.4f, 0, 12, 0xa0c85032, 0xc8f0321f, 0.04, 1.2, 2, 2});
    step({0});
    step_for(0.6, 0.02);
    r = record();
    ASSERT_EQ(r.count_texture("ball_03"), 12u);
    for (const auto* e : r.with_texture("ball_03"))
        EXPECT_EQ(e->animators[0], "") << "an ember of distance 0 has no path";
    EXPECT_EQ(r.meshes.size(), 3u) << "three columns at 0.18, 0.36 and 0.54 s";

    // The fire of id 60 draws on layer 3, its embers on layer 5.
    ResetEffects();
    DispatchEffect(request(60, 6));
    step({0});
    step_for(0.3, 0.02);
    r = record();
    ASSERT_GT(r.count_texture("smoke_00"), 0u);
    for (const auto& e : r.elements)
        EXPECT_EQ(e.layer, e.texture == "ball_03" ? 5 : 3) << e.texture;
    ASSERT_EQ(r.meshes.size(), 2u);
    for (const auto& m : r.meshes)
        EXPECT_EQ(m.layer, 3);
}

TEST_F(catalogue_impacts, AFireballWithNoTravelTimeIsThereAtOnce)
{
    // 0 / 0 would have put the smoke of a fireball with no travel time nowhere.
    for (double travel : {0.0, -1.0}) {
        ResetEffects();
        new CMoveFire(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 0xa0c85032, travel, 1);
        step({0});
        EXPECT_EQ(live_count<CMoveFire>(), 0u);
        EXPECT_TRUE(record().elements.empty());
    }
    ResetEffects();
    new CMoveFire(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 0xa0c85032, 0.5, 1);
    step({0});
    step_for(0.45, 0.025);
    EXPECT_EQ(live_count<CMoveFire>(), 1u);
    step({0.05, 0.05});
    EXPECT_EQ(live_count<CMoveFire>(), 0u) << "the trail reaches the target at the travel time";
    for (const auto& e : record().elements)
        if (e.texture == "smoke_00") EXPECT_LE(e.start.position.x, 10.0f);
}

TEST_F(catalogue_impacts, ACrushRisesBurstsAndBreaksWhenDrawn)
{
    const D3DXVECTOR3 p(0, 0, 0), v(2.5f, 5, 2.5f);
    CCrush* crush = CCrush::Spawn(p, v);
    ASSERT_NE(crush->mesh, nullptr) << "the sample model loads";
    crush->time = -0.3;
    sink_record_t r = record();
    EXPECT_EQ(r.count_texture("circle_18"), 1u) << "the ring and columns belong to the construction";
    EXPECT_EQ(r.meshes.size(), 3u);
    step({0});
    step_for(0.35, 0.05);
    draw_layer0();
    EXPECT_TRUE(played().empty()) << "the sounds wait for the delay";
    EXPECT_EQ(record().count_texture("ball_02"), 0u);

    // One long frame from 0 to beyond 0.95 s makes both bursts in one drawing.
    step({0});
    step({1.0});
    draw_layer0();
    EXPECT_EQ(record().count_texture("ball_02"), 36u);
    EXPECT_EQ(record().count_texture("circle_11"), 1u);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef073", "ef060", "ef060", "ef061"}));

    // Frozen, the break pose holds.
    const double played_so_far = crush->animationTime;
    EffectUpdateMask = 2;
    step({0.1, 0.1});
    EffectUpdateMask = 0xFFFFFFFFu;
    EXPECT_DOUBLE_EQ(crush->animationTime, played_so_far);
    step({0.5});
    EXPECT_GT(crush->animationTime, played_so_far);

    // It fades from 1.95 s and lets go of its model at 2.45 s.
    step({0.65});
    draw_layer0();
    step({0.5});
    draw_layer0();
    EXPECT_EQ(crush->mesh, nullptr);
    step({0.01});
    EXPECT_EQ(live_count<CCrush>(), 0u);
}

TEST_F(catalogue_impacts, Id409PutsItsCrushBelowThePointAndACrushWithoutItsModelEnds)
{
    DispatchEffect(request(409, 12));
    ASSERT_EQ(live_count<CCrush>(), 1u);
    const CCrush* crush = live<CCrush>()[0];
    EXPECT_FLOAT_EQ(crush->position.y, -1.25f);
    EXPECT_EQ(crush->size, D3DXVECTOR3(2.5f, 5, 2.5f));

    ResetEffects();
    burst_plays().clear();
    auto* bare = new CCrush(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 2, 1));
    EXPECT_EQ(bare->mesh, nullptr);
    step({0});
    EXPECT_EQ(live_count<CCrush>(), 0u) << "without its model a crush ends on its first update";
    EXPECT_EQ(record().meshes.size(), 3u) << "its columns stay";
    EXPECT_TRUE(played().empty());
}

TEST_F(catalogue_impacts, ACriticalHitsLongFrameStrikesTwiceAndEnds)
{
    // One frame across both strike times used to make one strike and leave the effect forever.
    new CCriticalHit(D3DXVECTOR3(0, 0, 0), 0x7864b4dc, 0xa06464c8, 1);
    step({0});
    step({0.2});
    EXPECT_EQ(live_count<CCriticalHit>(), 0u);
    EXPECT_EQ(record().count_texture("circle_01"), 2u) << "a ring quad for each strike";

    ResetEffects();
    DispatchEffect(request(508, 3));
    step({0});
    step({0.05});
    ASSERT_EQ(live_count<CCriticalHit>(), 1u);
    EXPECT_EQ(live<CCriticalHit>()[0]->strikes, 1);
    EXPECT_EQ(live<CCriticalHit>()[0]->scale, 1.0f) << "the dispatcher passes scale 1";
    step({0.1});
    EXPECT_EQ(live_count<CCriticalHit>(), 0u);
    ResetEffects();
    efEffect::SpawnBallSpray(D3DXVECTOR3(0, 0, 0), 0x00c86432, 8);
    const sink_record_t sparks = record();
    ASSERT_EQ(sparks.count_texture("ball_03"), 24u);
    for (const auto* e : sparks.with_texture("ball_03")) {
        const std::uint32_t alpha = e->start.color >> 24;
        EXPECT_GE(alpha, 128u);
        EXPECT_LE(alpha, 254u) << "the spray's alpha never reaches 255";
        EXPECT_EQ(e->start.color & 0xFFFFFFu, 0xc86432u);
    }
}

} // namespace
