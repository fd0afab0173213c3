// The arrows of ids 19, 68 and 73 on the sink: their path and pose, the glowing arrow's trail,
// the bursting arrow's impact, and the flights that have no time or no length.
#include "catalogue_sink.h"
#include "effect/catalogue/smoke.h"
#include "effect/dispatch/in_place.h"

#include <cmath>

namespace {

using efEffect::CProjectile;

class catalogue_projectile : public catalogue_sink {
protected:
    static CProjectile* flying()
    {
        const auto all = live<CProjectile>();
        return all.empty() ? nullptr : all.front();
    }
    static halvex::core::EffectRequest arrow(int id, double flight, float rise = 0)
    {
        halvex::core::EffectRequest r = request(id, 2);
        r.position = {-6, 1, 0};
        r.direction = {6, 1, 0};
        r.param = float(flight);
        r.param2 = rise;
        return r;
    }
    // Where the model's origin sits: the path point pushed along the heading by what is left
    // of the offset, (1 - 0.8 w) x 3 model units at the arrow's scale.
    static D3DXVECTOR3 origin(const CProjectile& p) { return {p.world._41, p.world._42, p.world._43}; }
    static bool finite(const D3DXMATRIX& m)
    {
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(m.m[i / 4][i % 4])) return false;
        return true;
    }
};

TEST_F(catalogue_projectile, EachKindFliesOverItsApexAtHalfTime)
{
    const struct {
        int id, kind, layer;
        float apex_height;
    } rows[] = {{19, 0, 0, 1 + 2.0f}, {68, 1, 5, 1}, {73, 2, 0, 1 + 2.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE("effect id " + std::to_string(row.id));
        ResetEffects();
        DispatchEffect(arrow(row.id, 0.5, 2));
        CProjectile* p = flying();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->projectileKind, row.kind);
        EXPECT_EQ(p->layer, row.layer);
        EXPECT_FLOAT_EQ(p->size, 3) << "1.5 x the scale";
        EXPECT_FLOAT_EQ(p->apex.y, row.apex_height);
        EXPECT_EQ(p->glow != nullptr, row.kind == 1);
        step({0});
        step_for(0.25, 1.0 / 32);
        // At the apex 0.6 of the offset remains, along the look-ahead 0.1 into the second half:
        // (0.6, -0.01 x the rise, 0) here.
        D3DXVECTOR3 h(0.6f, -0.01f * (row.apex_height - 1), 0);
        D3DXVec3Normalize(&h, &h);
        const D3DXVECTOR3 expected = D3DXVECTOR3(0, row.apex_height, 0) + h * (0.6f * 3 * 3);
        EXPECT_LT(apart(origin(*p), expected), 1e-3f) << origin(*p).x << " " << origin(*p).y;
    }
}

TEST_F(catalogue_projectile, TheBurstingArrowEndsInItsImpactAndThePlainOneRests)
{
    DispatchEffect(arrow(73, 0.5));
    step({0});
    step_for(0.46875, 1.0 / 32);
    EXPECT_EQ(live_count<CProjectile>(), 1u);
    const std::size_t heard = played().size();
    step({1.0 / 32});
    EXPECT_EQ(live_count<CProjectile>(), 0u) << "impact and end in the update that reaches the flight time";
    const sink_record_t made = record();
    EXPECT_EQ(made.count_texture("ball_03"), 24u) << "the ball particle's sparks";
    ASSERT_EQ(made.count_texture("circle_04"), 1u);
    EXPECT_EQ(made.with_texture("circle_04")[0]->kind, "primitive");
    EXPECT_EQ(live_count<efEffect::CExplode>(), 1u);
    EXPECT_EQ(played_since(heard), std::vector<std::string>{"ef803"});

    ResetEffects();
    DispatchEffect(arrow(19, 0.5));
    step({0});
    step_for(0.6875, 1.0 / 32);
    ASSERT_EQ(live_count<CProjectile>(), 1u) << "rests 0.2 s at the end point";
    EXPECT_LT(apart(origin(*flying()), D3DXVECTOR3(6 + 0.2f * 9, 1, 0)), 1e-3f);
    step({1.0 / 32});
    EXPECT_EQ(live_count<CProjectile>(), 0u);
}

TEST_F(catalogue_projectile, TheGlowingArrowSoundsAtLaunchAndTrailsOneGroupAFrame)
{
    DispatchEffect(arrow(68, 1));
    step({0});
    EXPECT_TRUE(played().empty()) << "the launch cue is at 0.01 s";
    step({0.05});
    const auto heard = played();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "ef933"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "ef037"), 1);
    // 0.05 s crosses two 0.02 s steps but makes one group: a glow and two sparks.
    const sink_record_t made = record();
    ASSERT_EQ(made.count_texture("ball_02"), 1u);
    const auto sparks = made.with_texture("cross_00");
    ASSERT_EQ(sparks.size(), 2u);
    for (const auto* s : sparks) {
        EXPECT_EQ(s->animators[0], "AnimBallistic3D");
        EXPECT_FLOAT_EQ(s->billboard->positionChannel.p2.y, -30) << "gravity is not scaled";
        EXPECT_EQ(s->depth_test, 0);
    }
    // The plain arrow is silent.
    ResetEffects();
    const std::size_t before = played().size();
    DispatchEffect(arrow(19, 1));
    step({0});
    step_for(0.1, 0.05);
    EXPECT_EQ(played().size(), before);
}

TEST_F(catalogue_projectile, AnArrowWithoutFlightTimeLandsAtOnce)
{
    // It lands at once and rests, rather than dividing by zero.
    DispatchEffect(arrow(19, 0));
    step({0});
    CProjectile* p = flying();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(finite(p->world));
    EXPECT_LT(apart(origin(*p), D3DXVECTOR3(6 + 0.2f * 9, 1, 0)), 1e-3f);
    step_for(0.25, 1.0 / 32);
    EXPECT_EQ(live_count<CProjectile>(), 0u);
}

TEST_F(catalogue_projectile, AnArrowWithoutLengthHeadsAlongZ)
{
    halvex::core::EffectRequest r = arrow(68, 0.5);
    r.direction = r.position;
    DispatchEffect(r);
    step({0});
    step({0.1});
    CProjectile* p = flying();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(finite(p->world));
    const D3DXVECTOR3 axis(p->world._21, p->world._22, p->world._23);
    EXPECT_LT(apart(axis / p->size, D3DXVECTOR3(0, 0, 1)), 1e-4f) << "the model's +y laid along +z";
}

} // namespace
