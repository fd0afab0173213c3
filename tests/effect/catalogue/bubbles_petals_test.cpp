// The rising bubble and the bubble hit, and the falling, rising and healing petals, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/area_heal.h"
#include "effect/catalogue/bubbles.h"
#include "effect/catalogue/petals.h"

#include <cmath>

namespace {

using efEffect::CSakura;

class catalogue_bubbles_petals : public catalogue_sink {
protected:
    static std::vector<CSakura*> petal_effects()
    {
        std::vector<CSakura*> out;
        for (CEffect* e : GetEffectTable().entries)
            if (auto* s = dynamic_cast<CSakura*>(e)) out.push_back(s);
        return out;
    }
    // The left and top of a sheet cell.
    static std::string cell_of(const D3DXVECTOR4& rect)
    {
        std::ostringstream out;
        out << rect.x << ' ' << rect.y;
        return out.str();
    }
};

TEST_F(catalogue_bubbles_petals, TheRisingBubbleSwingsEitherWayAndHoldsItsLastCell)
{
    const D3DXVECTOR3 p(1, 2, 3);
    int right = 0, left = 0;
    for (int n = 0; n < 200; ++n) {
        CBBSprite* bubble = efEffect::SpawnRisingBubble(p, 2);
        ASSERT_NE(bubble, nullptr);
        (bubble->positionChannel.p2.x > 0 ? right : left) += 1;
        // No sideways swing at the start and at a third and two thirds of the life.
        for (double v : {0.0, 1.0 / 3, 2.0 / 3}) {
            D3DXVECTOR3 at;
            bubble->positionChannel.Run(&at, &bubble->initial.position, v * 1.8, 1.8);
            EXPECT_NEAR(at.x, p.x, 1e-4f) << v;
        }
        EXPECT_FLOAT_EQ(bubble->positionChannel.p1.y, p.y + 8) << "rises 4 × size";
    }
    EXPECT_GT(right, 70);
    EXPECT_GT(left, 70);
    CBBSprite* bubble = efEffect::SpawnRisingBubble(p, 1);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(cell_of(bubble->sheet.CellRect(0.0)), "0 0");
    for (double age : {1.8, 2.5, 10.0})
        EXPECT_EQ(cell_of(bubble->sheet.CellRect(age)), "0.5 0.5") << "holds the fourth cell at " << age;
    EXPECT_EQ(bubble->layer, 5);
    EXPECT_EQ(bubble->initial.color, 0xC8C86496u);
}

TEST_F(catalogue_bubbles_petals, TheBubbleHitMakesFlashesSparksRingsAndTwentyBubbles)
{
    halvex::core::EffectRequest r = request(287, 2);
    r.position = {0, 1, 0};
    DispatchEffect(r);
    const sink_record_t made = record();
    EXPECT_EQ(made.count_texture("ball_02"), 2u);
    EXPECT_EQ(made.count_texture("hit1"), 1u);
    EXPECT_EQ(made.count_texture("circle_11"), 2u);
    const auto sparks = made.with_texture("ball_03");
    ASSERT_EQ(sparks.size(), 8u);
    for (const auto* s : sparks) {
        EXPECT_EQ(s->kind, "primitive");
        EXPECT_LE(s->age, 0.0);
        EXPECT_GT(s->age, -0.03);
    }
    const auto bubbles = made.with_texture("Bubble_add");
    ASSERT_EQ(bubbles.size(), 20u);
    for (std::size_t k = 0; k < bubbles.size(); ++k) {
        const float q = k < 10 ? 1.0f : 0.5f;
        EXPECT_GE(bubbles[k]->start.halfWidth, 0.28f * q - 1e-6f) << "not scaled by the request";
        EXPECT_LT(bubbles[k]->start.halfWidth, 0.42f * q);
        EXPECT_EQ(bubbles[k]->depth_test, 0);
    }
    const auto p = played();
    EXPECT_EQ(std::count(p.begin(), p.end(), "sb002") + std::count(p.begin(), p.end(), "sb005"), 2);
}

TEST_F(catalogue_bubbles_petals, ACountOfZeroStillEmitsOnePetal)
{
    new CSakura("sakura", D3DXVECTOR3(0, 2, 0), 0xD2FFFFFF, 10, 0, 0, 2, true, 2.0, 0, 0.5f);
    step({0});
    EXPECT_EQ(record().elements.size(), 0u) << "the first frame emits nothing";
    step({0.01});
    EXPECT_EQ(record().count_texture("sakura"), 1u);
    EXPECT_TRUE(petal_effects().empty()) << "ended with its one petal";
}

TEST_F(catalogue_bubbles_petals, FallingPetalsComeToRestOnTheGround)
{
    const struct {
        int id;
        const char* texture;
        float edge;
    } rows[] = {{701, "sakura", 0.5f}, {702, "maple", 0.8f}, {703, "ginkgo", 0.7f}, {704, "plume", 0.8f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ResetEffects();
        halvex::core::EffectRequest r = request(row.id, 2);
        r.position = {0, 3, 0};
        DispatchEffect(r);
        ASSERT_EQ(petal_effects().size(), 1u);
        step({0});
        step_for(0.11, 0.01);
        EXPECT_EQ(petal_effects().size(), 1u);
        step({0.01});
        EXPECT_TRUE(petal_effects().empty()) << "120 petals in 0.12 s";
        const sink_record_t made = record();
        const auto petals = made.with_texture(row.texture);
        ASSERT_EQ(petals.size(), 120u);
        for (const auto* p : petals) {
            const CBillboard& b = *p->billboard;
            EXPECT_EQ(p->layer, 2);
            EXPECT_GE(p->lifetime, 1.8 - 1e-9) << "the default duration of 2 s";
            EXPECT_LT(p->lifetime, 2.2);
            EXPECT_GE(p->start.position.y, 7.0f) << "from the centre raised by 2 s";
            EXPECT_GE(p->start.halfWidth, 0.75f * row.edge * 2 - 1e-5f);
            // From 60 % of its life the petal lies at its rest point, flat and at full size.
            for (double e : {0.6, 0.8, 0.99}) {
                D3DXVECTOR3 at;
                b.positionChannel.Run(&at, &b.initial.position, e * p->lifetime, p->lifetime);
                EXPECT_NEAR(at.y, 3.0f, 1e-4f) << "at the ground height";
                D3DXVECTOR2 size;
                const D3DXVECTOR2 start(b.initial.halfWidth, b.initial.halfHeight);
                b.sizeChannel.Run(&size, &start, e * p->lifetime, p->lifetime);
                EXPECT_EQ(size, start);
            }
        }
    }
}

TEST_F(catalogue_bubbles_petals, AFirstLongFrameEmitsItsStepsAndNoMoreThanTheCount)
{
    auto* e = new CSakura("maple", D3DXVECTOR3(0, 5, 0), 0xE1FFFFFF, 10, 35, 0, 2, true, 2.0, 0, 0.8f);
    step({0, 0.02});
    EXPECT_EQ(e->emitted, 20);
    step({0.05});
    EXPECT_EQ(record().count_texture("maple"), 35u) << "stops at the count within the frame";
    EXPECT_TRUE(petal_effects().empty());
}

TEST_F(catalogue_bubbles_petals, TheRisingPetalsOf585RiseAroundTheTarget)
{
    halvex::core::EffectRequest r = request(585, 1);
    r.direction = {4, 6, 0};
    r.param = 0.1f;
    DispatchEffect(r);
    const auto effects = petal_effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FALSE(effects[0]->thrown);
    EXPECT_DOUBLE_EQ(effects[0]->time, -double(0.1f));
    step({0});
    step_for(0.2, 0.01);
    const sink_record_t made = record();
    const auto petals = made.with_texture("sakura");
    ASSERT_EQ(petals.size(), 100u);
    for (const auto* p : petals) {
        EXPECT_EQ(p->layer, 5);
        EXPECT_EQ(p->animators[0], "other");
        EXPECT_FLOAT_EQ(p->billboard->positionChannel.p2.y, 1.0f) << "five below the target";
        EXPECT_NEAR(apart(p->start.position, D3DXVECTOR3(4, 6, 0)), 1.0f, 1e-4f);
        EXPECT_EQ(p->billboard->positionChannel.animator, AnimRisePath3D);
    }
}

TEST_F(catalogue_bubbles_petals, HealingLeavesFallInThreeWavesOverTheHealing)
{
    halvex::core::EffectRequest r = request(393, 2);
    r.position = {1, 0, 1};
    r.param = 5;
    DispatchEffect(r);
    EXPECT_EQ(live<efEffect::CAreaHealing>().size(), 1u) << "the area healing";
    const auto waves = petal_effects();
    ASSERT_EQ(waves.size(), 3u);
    for (std::size_t i = 0; i < waves.size(); ++i) {
        EXPECT_NEAR(waves[i]->time, -0.2 * double(i), 1e-12);
        EXPECT_EQ(waves[i]->count, 18);
        EXPECT_FLOAT_EQ(waves[i]->centre.y, 3.5f);
        EXPECT_EQ(waves[i]->texture, "leaf00");
    }
    step({0});
    step_for(0.6, 0.01);
    EXPECT_TRUE(petal_effects().empty());
    EXPECT_EQ(record().count_texture("leaf00"), 54u);
    // 392 lays two such waves over its healing.
    ResetEffects();
    r = request(392, 2);
    r.param = 5;
    DispatchEffect(r);
    EXPECT_EQ(petal_effects().size(), 2u);
    step({0});
    step_for(0.5, 0.01);
    EXPECT_EQ(record().count_texture("leaf00"), 36u);
}

} // namespace
