// The thrust hits, the flare burst, the poison bubbles, the glow blades and the blood splashes,
// on the sink and through a puppet's effect holder.
#include "effect/catalogue/thrust_hits.h"
#include "port_sink.h"
#include "sprite/puppet/effect_holder.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CBubblePoison;
using efEffect::CFlareBurst;
using efEffect::CHitThrust2;

class catalogue_thrust_hits : public catalogue_port_sink {
protected:
    // Mesh effects of that picture and lifetime.
    static std::size_t meshes(const std::string& texture, double lifetime)
    {
        std::size_t n = 0;
        for (const auto& m : record().meshes)
            n += m.texture == texture && std::fabs(m.duration - lifetime) < 1e-9;
        return n;
    }
};

TEST_F(catalogue_thrust_hits, OneFrameOfTwoTenthsMakesFourConesAndFiveTubes)
{
    new CHitThrust2(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), false, 1);
    step({0, 0.2});
    EXPECT_EQ(meshes("effect06", 0.3), 2u) << "the two spikes";
    EXPECT_EQ(meshes("effect06", 0.225), 4u) << "a racing cone per 0.045 s";
    EXPECT_EQ(meshes("effect01", 0.2), 5u) << "the frame's five tube steps, all made";
    const sink_record_t r = record();
    EXPECT_EQ(r.count_texture("circle_11"), 5u) << "a ring with every tube";
    for (const auto* ring : r.with_texture("circle_11")) {
        EXPECT_EQ(ring->kind, "primitive");
        EXPECT_DOUBLE_EQ(ring->lifetime, double(0.4f));
    }
}

TEST_F(catalogue_thrust_hits, ShortFramesMakeTheSpikesOnceAndFourTubes)
{
    auto* thrust = new CHitThrust2(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1), true, 1);
    const auto p = played();
    EXPECT_NE(std::find(p.begin(), p.end(), "ef704"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), "ef933"), p.end());
    step({0});
    for (int n = 0; n < 25; ++n)
        step({0.01});
    EXPECT_EQ(meshes("effect06", 0.3), 2u) << "the spikes of 0.01 s, and no more";
    for (int n = 0; n < 9; ++n)
        step({0.01});
    EXPECT_EQ(thrust->ringsMade, 4);
    EXPECT_EQ(record().count_texture("circle_11"), 4u) << "four tubes with their rings";
    step({0.02});
    EXPECT_EQ(live_count<CHitThrust2>(), 0u) << "over at 0.35 s";
}

TEST_F(catalogue_thrust_hits, Ids26And513DifferOnlyInSize)
{
    const auto splashes = [](int id) {
        ResetEffects();
        seed(3);
        halvex::core::EffectRequest r = request(id, 3);
        r.position = {1, 2, 3};
        DispatchEffect(r);
        return record();
    };
    const sink_record_t small = splashes(26), large = splashes(513);
    ASSERT_EQ(small.elements.size(), 25u);
    ASSERT_EQ(large.elements.size(), small.elements.size());
    for (std::size_t i = 0; i < small.elements.size(); ++i) {
        const auto &a = small.elements[i], &b = large.elements[i];
        EXPECT_EQ(a.texture, b.texture);
        EXPECT_EQ(a.kind, "sprite");
        EXPECT_DOUBLE_EQ(a.age, b.age);
        EXPECT_NEAR(3 * a.start.halfWidth, b.start.halfWidth, 1e-5f);
        EXPECT_NEAR(3 * (a.start.position.x - 1), b.start.position.x - 1, 1e-4f);
        EXPECT_NEAR(3 * (a.start.position.y - 2), b.start.position.y - 2, 1e-4f);
    }
}

TEST_F(catalogue_thrust_hits, BubblesFlyAlongTheirDirection)
{
    const struct {
        const char* name;
        D3DXVECTOR3 n;
    } cases[] = {{"down", {0, -1, 0}}, {"up", {0, 1, 0}}, {"sideways", {1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        const D3DXVECTOR3 p(0, 5, 0);
        new CBubblePoison(p, c.n, 0xc832c832, 2);
        step({0, 0.1});
        const sink_record_t made = record();
        const auto bubbles = made.with_texture("bubble_00");
        ASSERT_EQ(bubbles.size(), 10u);
        for (const auto* b : bubbles) {
            const D3DXVECTOR3 to = b->billboard->positionChannel.p1 - p;
            EXPECT_GT(D3DXVec3Dot(&to, &c.n), 0.7f * D3DXVec3Length(&to)) << "within the spray's cone";
        }
    }
}

TEST_F(catalogue_thrust_hits, BubblesSprayAHundredInASecond)
{
    new CBubblePoison(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), 0xc8c86432, 1);
    step({0});
    step_for(0.95, 0.05);
    EXPECT_EQ(live_count<CBubblePoison>(), 1u);
    step({0.05});
    EXPECT_EQ(live_count<CBubblePoison>(), 0u);
    std::size_t made = 0;
    for (const auto& e : record().elements)
        made += e.texture == "bubble_00";
    EXPECT_GE(made, 60u) << "bubbles live 0.7 s, so the last seven steps' are still there";
}

TEST_F(catalogue_thrust_hits, TheFlareBurstOf144GoesThroughThePuppetsHolder)
{
    CEffect* e = DispatchEffect(request(144));
    auto* flare = dynamic_cast<CFlareBurst*>(e);
    ASSERT_NE(flare, nullptr);
    EXPECT_FALSE(flare->flags & CEffect::flag_registered);
    delete flare;
    ResetEffects();
    {
        halvex::puppet::effect_t holder(144, false, 0, 0, 0);
        const float at[3] = {1, 0, 2}, size[2] = {1, 1}, extra[3] = {0, 0, 0};
        holder.place(nullptr, at, size, extra, 0xFFFFFFFF);
        CEffect* held = holder.live_effect();
        ASSERT_NE(dynamic_cast<CFlareBurst*>(held), nullptr);
        EXPECT_TRUE(held->flags & CEffect::flag_registered);
        step({0, 0.1});
        std::vector<RECT> rects;
        held->CollectScreenRects(rects);
        EXPECT_EQ(rects.size(), 1u);
        step_for(0.6, 0.05);
        EXPECT_FALSE(held->flags & CEffect::flag_registered) << "ended after 0.6 s; the holder deletes it";
    }
}

TEST_F(catalogue_thrust_hits, TheBladesSweepBothWaysAndStartOneAfterAnother)
{
    halvex::core::EffectRequest r = request(141, 2);
    efEffect::SpawnEffectId141(r);
    const sink_record_t made = record();
    const auto blades = made.with_texture("ball_02");
    ASSERT_EQ(blades.size(), 20u);
    for (std::size_t k = 0; k < blades.size(); ++k) {
        EXPECT_NEAR(blades[k]->age, -0.05 * double(k), 1e-9);
        EXPECT_FLOAT_EQ(blades[k]->billboard->rotationChannel.p1, k % 2 ? 3.1415927f : -3.1415927f);
        EXPECT_FLOAT_EQ(blades[k]->start.position.y, -2) << "below the target by the scale";
    }
    EXPECT_EQ(made.count_texture("ball_03"), 2u);
}

TEST_F(catalogue_thrust_hits, DispatchedThrustHitsRun)
{
    for (int id : {26,  137, 138, 141, 144, 199, 200, 201, 248, 252, 268, 269, 270,
                   305, 306, 307, 308, 309, 310, 467, 513, 573, 574, 576, 577}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.orientation = {1, 0, 0};
        if (CEffect* held = DispatchEffect(r); held && !(held->flags & CEffect::flag_registered))
            held->RegisterEffect(1);
        step({0, 0.1, 0.1});
        EXPECT_GT(record().elements.size() + record().meshes.size(), 0u);
        step_for(3, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u) << "ends by itself";
    }
}

} // namespace
