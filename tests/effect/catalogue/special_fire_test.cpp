// The special fire, its stone bursts, explosion sprites and sprays, and the falling stone, on
// the sink.
#include "../../graphics/field/log_capture.h"
#include "catalogue_sink.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/special_fire.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <cmath>

namespace {

using efEffect::CCatasStone;
using efEffect::CFieldFade;
using efEffect::CSpecialFire;
using efEffect::CSpFire;

class catalogue_special_fire : public catalogue_sink {
protected:
    static std::size_t count(const std::string& texture) { return record().count_texture(texture); }
};

TEST_F(catalogue_special_fire, BurstStepsTakeSparksAndStonesByTurns)
{
    auto* fire = new CSpecialFire(D3DXVECTOR3(0, 0, 0), 0);
    step({0});
    struct burst_t {
        std::size_t sparks, stones, rings;
    };
    std::vector<burst_t> bursts;
    std::size_t sparks = 0, stones = 0, rings = 0;
    for (int made = 0; made < 4;) {
        step({0.01});
        ASSERT_LT(fire->time, 2.0);
        if (fire->burstsMade == made) continue;
        ASSERT_EQ(fire->burstsMade, made + 1) << "one step a frame at 0.01 s";
        ++made;
        bursts.push_back({count("ball_02") - sparks, count("stone_01") - stones, count("circle_10") - rings});
        sparks = count("ball_02");
        stones = count("stone_01");
        rings = count("circle_10");
    }
    EXPECT_GE(fire->time, 0.8);
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        const bool with_stones = i % 2 == 1;
        EXPECT_EQ(bursts[i].sparks, with_stones ? 0u : 8u) << i;
        EXPECT_EQ(bursts[i].stones, with_stones ? 16u : 0u) << i;
        EXPECT_EQ(bursts[i].rings, with_stones ? 0u : 1u) << i;
    }
    const sink_record_t r = record();
    for (const sink_element_t* stone : r.with_texture("stone_01")) {
        EXPECT_EQ(stone->layer, 2);
        EXPECT_EQ(stone->depth_test, 0);
        EXPECT_EQ(stone->animators[0], "AnimBallistic3D");
    }
    EXPECT_EQ(live_count<efEffect::CExplode>(), 2u) << "one explosion per stone burst";
}

TEST_F(catalogue_special_fire, ALongFrameMakesTheGridPointsItCrossesOnlyWhenItEndsInsideTheWindow)
{
    struct case_t {
        double dt;
        std::size_t fireballs;
        int bursts;
    };
    // 1.01 s: 67 fireballs and 20 burst steps at once; past 1.6 s no fireballs, past 2.0 s
    // no bursts either.
    for (const case_t c : {case_t{1.01, 67, 20}, case_t{1.7, 0, 34}, case_t{2.05, 0, 0}}) {
        SCOPED_TRACE(c.dt);
        ResetEffects();
        auto* fire = new CSpecialFire(D3DXVECTOR3(0, 0, 0), 0);
        step({0, c.dt});
        EXPECT_EQ(live_count<CSpFire>(), c.fireballs);
        EXPECT_EQ(fire->burstsMade, c.bursts);
        EXPECT_EQ(count("explo_16"), 2u * std::size_t(c.bursts));
    }
}

TEST_F(catalogue_special_fire, OnlyTheFireItselfReportsARectangle)
{
    auto* fire = new CSpecialFire(D3DXVECTOR3(0, 0, 0), 0);
    step({0, 0.1});
    const auto balls = live<CSpFire>();
    ASSERT_FALSE(balls.empty());
    std::vector<RECT> rects;
    for (CSpFire* ball : balls)
        ball->CollectScreenRects(rects);
    EXPECT_TRUE(rects.empty());
    fire->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_GT(rects[0].right, rects[0].left);
}

TEST_F(catalogue_special_fire, AFireballFliesOntoItsTargetAlongTheSlant)
{
    const float a = 0.5f;
    auto* ball = new CSpFire(D3DXVECTOR3(2, 0, 3), 0.8, 30, 4, a);
    EXPECT_NEAR(ball->start.x, 2 + 30 * std::sin(a), 1e-4f);
    EXPECT_NEAR(ball->start.y, 30 * std::cos(a), 1e-4f);
    EXPECT_FLOAT_EQ(ball->target.z, 2);
    step({0});
    step_for(0.79, 0.01);
    ASSERT_EQ(live_count<CSpFire>(), 1u);
    EXPECT_NEAR(ball->head->current.position.x, 2, 0.5f);
    EXPECT_NEAR(ball->head->current.position.y, 0, 0.5f);
    step({0.02});
    EXPECT_EQ(live_count<CSpFire>(), 0u) << "ends with its 0.8 s flight";
    EXPECT_GT(count("smoke"), 0u);
}

TEST_F(catalogue_special_fire, Id653Lives3_2SecondsAndBringsTheFieldBack)
{
    auto r = request(653);
    r.param = 0.3f;
    DispatchEffect(r);
    ASSERT_EQ(live_count<CSpecialFire>(), 1u);
    EXPECT_FLOAT_EQ(live<CSpecialFire>()[0]->angle, 0.3f);
    step({0});
    step_for(3.15, 0.05);
    EXPECT_EQ(live_count<CSpecialFire>(), 1u);
    EXPECT_EQ(live_count<CFieldFade>(), 0u);
    step({0.05, 0.05});
    EXPECT_EQ(live_count<CSpecialFire>(), 0u);
    const auto fades = live<CFieldFade>();
    ASSERT_EQ(fades.size(), 1u) << "registered while the pass deleted the fire";
    EXPECT_DOUBLE_EQ(fades[0]->duration, 1.0);
    EXPECT_FLOAT_EQ(fades[0]->targetLevel, 1.0f);
    step_for(1.2, 0.05);
    EXPECT_EQ(live_count<CFieldFade>(), 0u) << "the fade runs and ends";
    const auto sounds = played();
    for (const char* name : {"ef147", "ef148", "ef064", "ef063"})
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), name), sounds.end()) << name;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ef077b"), 1) << "once, as t reaches 2 s";
}

TEST_F(catalogue_special_fire, AResetInMidFireLetsGoOfEverythingWithTheFade)
{
    // An entry before the fire's: the reset frees it before it deletes the fire, whose fade
    // then takes it.
    CFieldFade::Create(5.0, 0.5f, 0);
    new CSpecialFire(D3DXVECTOR3(0, 0, 0), 0);
    step({0});
    step_for(1.0, 1.0 / 30);
    ASSERT_GT(LiveEffectCount(), 10u);
    ResetEffects();
    EXPECT_EQ(LiveEffectCount(), 0u);
    EXPECT_TRUE(GetEffectTable().entries.empty()) << "the fade the fire made on its way out went too";
    step({0, 0.1});
    EXPECT_EQ(LiveEffectCount(), 0u);
}

TEST_F(catalogue_special_fire, TheOtherIdsRun)
{
    for (int id : {98, 382, 671}) {
        SCOPED_TRACE(id);
        ResetEffects();
        CEffect* e = DispatchEffect(request(id));
        if (id == 98) {
            auto* fire = dynamic_cast<CSpecialFire*>(e);
            ASSERT_NE(fire, nullptr) << "handed back";
            EXPECT_TRUE(fire->flags & CEffect::flag_registered);
            EXPECT_FLOAT_EQ(fire->position.y, 0.5f - 6) << "below the camera's look-at point";
            EXPECT_FLOAT_EQ(fire->position.z, -1);
            EXPECT_FLOAT_EQ(fire->angle, -0.4712389f);
        }
        step({0, 0.1, 0.8});
        EXPECT_GT(record().elements.size(), 0u);
    }
}

TEST_F(catalogue_special_fire, ExplosionSpritesWaitForTheirDelayAndDifferOnlyInLayerAndFade)
{
    efEffect::SpawnExplosionSprite(D3DXVECTOR3(1, 2, 3), false, 0.6, 2.5f, -0.1);
    const sink_record_t r = record();
    const auto sprites = r.with_texture("explo_16");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->layer, 2);
    EXPECT_EQ(sprites[1]->layer, 5);
    for (const sink_element_t* s : sprites) {
        EXPECT_EQ(s->kind, "sprite");
        EXPECT_DOUBLE_EQ(s->age, -0.1);
        EXPECT_EQ(s->start.color, 0xA0FFFFFFu);
        EXPECT_FLOAT_EQ(s->start.halfWidth, 2.5f);
        EXPECT_EQ(s->depth_test, 0);
        const auto& sheet = static_cast<const CBBSprite*>(s->billboard)->sheet;
        EXPECT_EQ(sheet.frameCount, 16);
        EXPECT_DOUBLE_EQ(sheet.cycle, 0.6);
    }
    EXPECT_NE(sprites[0]->billboard->alphaChannel.p1, sprites[1]->billboard->alphaChannel.p1);
}

TEST_F(catalogue_special_fire, ASprayOfNoneMakesNothing)
{
    EXPECT_TRUE(efEffect::SpawnTextureSpray("stone_01", D3DXVECTOR3(0, 0, 0), 1, 1, 1, 0xFFFFFFFF, 2, 0, true, 0));
    EXPECT_TRUE(record().elements.empty());
    efEffect::SpawnTextureSpray("ball_03", D3DXVECTOR3(0, 0, 0), 2, 8, 0.5f, 0x6487cdeb, 5, 12, false, 0.25);
    const sink_record_t r = record();
    ASSERT_EQ(r.count(5), 12u);
    for (const auto& e : r.elements) {
        const float d = D3DXVec3Length(&e.start.position);
        EXPECT_GE(d, 0.4f - 1e-4f);
        EXPECT_LE(d, 2.0f + 1e-4f);
        EXPECT_DOUBLE_EQ(e.age, -0.25);
        EXPECT_LE(e.start.color >> 24, 0x64u * 13 / 10);
    }
}

class catalogue_falling_stone : public catalogue_special_fire {};

TEST_F(catalogue_falling_stone, FallsAndTurnsAlongItsCurveAndEndsAtItsDuration)
{
    auto* stone = new CCatasStone("effect\\space_stone01", D3DXVECTOR3(2, 2, 2), D3DXVECTOR3(1, 10, 3), -8, 3, 1.0);
    ASSERT_NE(stone->mesh.model, nullptr);
    EXPECT_FLOAT_EQ(stone->world._11, 0) << "shows nothing before its first update";
    EXPECT_FLOAT_EQ(stone->world._42, 10);
    ASSERT_NE(stone->mesh.model->model, nullptr);
    EXPECT_NE(stone->mesh.model->model->flags & CModel::RENDER_LIST, 0) << "the scene's model passes draw it";
    step({0});
    step_for(0.5, 0.05);
    EXPECT_NEAR(stone->position.y, 10 - 8 * 0.25f, 1e-4f);
    EXPECT_NEAR(stone->angle - stone->startAngle, 1.5f, 1e-4f);
    EXPECT_NEAR(stone->world._42, stone->position.y, 1e-4f);
    const float scale = std::hypot(stone->world._11, stone->world._13);
    EXPECT_NEAR(scale, 2, 1e-4f);
    step_for(0.45, 0.05);
    EXPECT_EQ(live_count<CCatasStone>(), 1u);
    step({0.05});
    EXPECT_EQ(live_count<CCatasStone>(), 0u);
}

TEST_F(catalogue_falling_stone, WithoutItsMeshOrADurationItEndsAtOnce)
{
    struct case_t {
        const char* mesh;
        double duration;
        const char* log;
    };
    for (const case_t c : {case_t{"effect\\no_such_stone", 1.0, "no_such_stone"},
                           case_t{"effect\\space_stone02", 0.0, "without a duration"},
                           case_t{"effect\\space_stone02", -1.0, "without a duration"}}) {
        SCOPED_TRACE(c.duration);
        ResetEffects();
        efEffect::ClearWarnings();
        LogCapture log;
        new CCatasStone(c.mesh, D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(0, 5, 0), -5, 1, c.duration);
        step({0});
        EXPECT_EQ(live_count<CCatasStone>(), 0u) << "never a stone placed by 0 / 0";
        EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    }
}

} // namespace
