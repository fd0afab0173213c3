// The piercing thrust of 554 / 613, and the yin-yang and flower light auras that their owners
// keep, on the sink and through a puppet's effect holder.
#include "effect/catalogue/piercing_thrust.h"
#include "effect/dispatch/in_place.h"
#include "port_sink.h"
#include "sprite/puppet/effect_holder.h"

#include <cmath>

namespace {

using efEffect::CErmidSkill7;
using efEffect::CFlowerLight;
using efEffect::CYinyang;

class catalogue_piercing_auras : public catalogue_port_sink {
protected:
    static std::size_t meshes(double lifetime)
    {
        std::size_t n = 0;
        for (const auto& m : record().meshes)
            n += m.texture == "effect06" && std::fabs(m.duration - lifetime) < 1e-9;
        return n;
    }
    static std::size_t on_layer(const std::string& texture, int layer)
    {
        std::size_t n = 0;
        for (const auto& e : record().elements)
            n += e.texture == texture && e.layer == layer;
        return n;
    }
};

TEST_F(catalogue_piercing_auras, ASizeOfZeroIsSixAnd613AddsThirtyTwoPuffs)
{
    const auto thrown = [](int id, float scale) {
        ResetEffects();
        seed(2);
        halvex::core::EffectRequest r = request(id, scale);
        r.orientation = {0.5f, 0, 0};
        DispatchEffect(r);
        return record();
    };
    const sink_record_t plain = thrown(554, 0);
    EXPECT_EQ(plain.count_texture("ball_02"), 256u);
    const auto balls = plain.with_texture("ball_02");
    EXPECT_LE(balls.back()->age, -0.2 * 255 / 256 + 1e-9);
    EXPECT_EQ(plain.count_texture("circle_11"), 2u);
    EXPECT_EQ(plain.count_texture("circle_04"), 1u);
    EXPECT_FLOAT_EQ(plain.with_texture("circle_04")[0]->billboard->sizeChannel.p1.x, 36) << "6 s with s = 6";
    std::vector<CErmidSkill7*> thrusts = live<CErmidSkill7>();
    ASSERT_EQ(thrusts.size(), 1u);
    EXPECT_FLOAT_EQ(thrusts[0]->size, 30) << "five times 6";
    EXPECT_NEAR(thrusts[0]->direction.x, std::sin(0.5f), 1e-6f);
    const std::size_t without_smoke = plain.elements.size();
    EXPECT_EQ(thrown(613, 0).elements.size() - without_smoke, 32u) << "a puff at balls 0, 8, …, 248";
}

TEST_F(catalogue_piercing_auras, TheThrustEndsAtItsTenthStep)
{
    auto* thrust = new CErmidSkill7(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1), 2);
    EXPECT_EQ(meshes(0.56), 1u) << "the thrust cone at once";
    const auto p = played();
    for (const char* name : {"ef073", "ef044", "ef082", "ef703", "ef810", "ef933"})
        EXPECT_NE(std::find(p.begin(), p.end(), name), p.end()) << name;
    // Frames of 1/64 s: their times never fall on a step's boundary.
    step({0});
    for (int n = 0; n < 12; ++n)
        step({1.0 / 64});
    EXPECT_EQ(thrust->stepsMade, 9);
    EXPECT_EQ(live_count<CErmidSkill7>(), 1u);
    step({1.0 / 64});
    EXPECT_EQ(live_count<CErmidSkill7>(), 0u) << "over with the tenth pair, at 0.2 s";
    EXPECT_EQ(meshes(0.4), 20u);
    // One long frame makes all of its steps, but never more than ten.
    ResetEffects();
    new CErmidSkill7(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), 2);
    step({0, 0.5});
    EXPECT_EQ(live_count<CErmidSkill7>(), 0u);
    EXPECT_EQ(meshes(0.4), 20u);
}

TEST_F(catalogue_piercing_auras, TheStreaksRingTheThrustLine)
{
    const struct {
        const char* name;
        D3DXVECTOR3 n;
    } cases[] = {{"up", {0, 1, 0}}, {"down", {0, -1, 0}}, {"sideways", {1, 0, 0}}, {"slanted", {0.6f, 0, 0.8f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        const D3DXVECTOR3 p(1, 2, 3);
        new CErmidSkill7(p, c.n, 2);
        step({0, 0.05});
        const sink_record_t made = record();
        const auto streaks = made.with_texture("effect06");
        ASSERT_EQ(streaks.size(), 5u);
        for (const auto* s : streaks) {
            const D3DXVECTOR3 off = s->start.position - p;
            EXPECT_NEAR(D3DXVec3Dot(&off, &c.n), 0, 1e-4f) << "at right angles to the thrust";
            const D3DXVECTOR3 travel = s->billboard->positionChannel.p1 - s->start.position;
            EXPECT_GT(D3DXVec3Dot(&travel, &c.n), 0.99f * D3DXVec3Length(&travel)) << "races along it";
        }
    }
}

TEST_F(catalogue_piercing_auras, TheYinyangAlternatesStrongAndWeakCopiesAndNeverEnds)
{
    halvex::core::EffectRequest r = request(706, 2);
    CEffect* e = DispatchEffect(r);
    ASSERT_NE(dynamic_cast<CYinyang*>(e), nullptr);
    step({0, 0.05});
    EXPECT_EQ(on_layer("circle_04", 6), 0u);
    EXPECT_EQ(on_layer("ball_03", 6), 2u) << "the first streak and mote are strong";
    step({0.05});
    EXPECT_EQ(record().count_texture("ball_02"), 1u) << "then a weak mote";
    step({0.6});
    EXPECT_EQ(on_layer("circle_04", 6), 1u) << "the first ring pulse is strong";
    step({0.7});
    EXPECT_EQ(on_layer("circle_04", 5), 1u);
    step_for(10, 0.1);
    EXPECT_EQ(live_count<CYinyang>(), 1u) << "only its owner ends it";
    delete e;
}

TEST_F(catalogue_piercing_auras, ALongFrameLaysSignDiscsTurnedAsIfTheFramesHadBeenShort)
{
    auto* sign = new CYinyang;
    sign->size = 1;
    step({0, 0.1});
    const sink_record_t made = record();
    const auto discs = made.with_texture("yinyang");
    ASSERT_EQ(discs.size(), 3u);
    for (std::size_t i = 0; i < discs.size(); ++i) {
        EXPECT_NEAR(discs[i]->start.rotation, 0.015f * float(i), 1e-6f);
        EXPECT_EQ(discs[i]->layer, 2);
        EXPECT_EQ(discs[i]->kind, "primitive");
    }
}

TEST_F(catalogue_piercing_auras, TheFlowerLightPausesResumesOnItsOwnScheduleAndEndsAtAlphaZero)
{
    auto* light = dynamic_cast<CFlowerLight*>(DispatchEffect(request(402, 1)));
    ASSERT_NE(light, nullptr);
    step({0, 0.1});
    EXPECT_EQ(record().count_texture("circle_02"), 2u) << "a flat disc and a halo";
    light->SetAlpha(7);
    light->SetFlag(false, 0);
    step_for(1.0, 0.1);
    EXPECT_EQ(live_count<CFlowerLight>(), 1u);
    const std::size_t paused = record().elements.size();
    light->SetFlag(true, 0);
    light->SetPosition(D3DXVECTOR3(5, 0, 0));
    step({0.1});
    const sink_record_t made = record();
    EXPECT_EQ(made.count_texture("circle_02"), 2u) << "one step, not the ten that fell due";
    EXPECT_GT(made.elements.size(), paused);
    EXPECT_EQ(made.with_texture("circle_02")[0]->start.position.x, 5);
    for (const bool emitting : {true, false}) {
        ResetEffects();
        auto* l = dynamic_cast<CFlowerLight*>(DispatchEffect(request(402, 1)));
        ASSERT_NE(l, nullptr);
        step({0});
        l->SetFlag(emitting, 0);
        l->SetAlpha(0);
        step({0.1});
        EXPECT_EQ(live_count<CFlowerLight>(), 0u) << "emitting " << emitting;
    }
}

TEST_F(catalogue_piercing_auras, HeldAurasGoThroughThePuppetsHolder)
{
    for (int id : {706, 402}) {
        SCOPED_TRACE(id);
        ResetEffects();
        {
            halvex::puppet::effect_t holder(id, false, 0, 0, 0);
            const float at[3] = {1, 0, 2}, size[2] = {1, 1}, extra[3] = {0, 0, 0};
            holder.place(nullptr, at, size, extra, 0xFFFFFFFF);
            CEffect* held = holder.live_effect();
            ASSERT_NE(held, nullptr);
            step({0});
            step_for(3, 0.05);
            EXPECT_EQ(holder.live_effect(), held);
            EXPECT_TRUE(held->flags & CEffect::flag_registered) << "still alive after 3 s";
            EXPECT_GT(record().elements.size(), 0u);
        }
        EXPECT_EQ(live_count<CYinyang>() + live_count<CFlowerLight>(), 0u) << "the holder deleted it";
    }
}

TEST_F(catalogue_piercing_auras, DispatchedIdsRun)
{
    for (int id : {284, 287, 392, 393, 402, 554, 585, 613, 701, 702, 703, 704, 706}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.orientation = {1, 0, 0};
        r.direction = {0, 3, 0};
        CEffect* held = DispatchEffect(r);
        step({0, 0.1, 0.1});
        EXPECT_GT(record().elements.size() + record().meshes.size(), 0u);
        step_for(3, 0.05);
        if (id == 402 || id == 706) {
            ASSERT_NE(held, nullptr);
            EXPECT_TRUE(held->flags & CEffect::flag_registered) << "kept for its owner";
            delete held;
        }
        step_for(3, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

} // namespace
