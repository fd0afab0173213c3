// Arrows: their beams, streaks, poses, sounds and arrival bursts, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/arrow.h"
#include "effect/lightning/beam.h"

#include <cmath>

namespace {

using efEffect::CArrow;

class catalogue_arrow : public catalogue_sink {
protected:
    // A plain arrow 10 units along x in 1 s.
    static CArrow* plain(float beam_width, float streaks, int impact, bool magic)
    {
        const D3DXVECTOR3 a(0, 0, 0), b(10, 0, 0);
        return new CArrow(a, (a + b) * 0.5f + D3DXVECTOR3(0, 2, 0), b, 1, beam_width, streaks, 0, impact, magic, 1.0);
    }
    static CArrow* only_arrow()
    {
        const auto arrows = live<CArrow>();
        return arrows.size() == 1 ? arrows[0] : nullptr;
    }
};

TEST_F(catalogue_arrow, WithoutABeamThereIsNoTrailButTheArrivalStillBursts)
{
    CArrow* arrow = plain(0, 3, 1, false);
    EXPECT_EQ(arrow->beam, nullptr);
    EXPECT_EQ(arrow->layer, 0) << "drawn in the plain pass";
    step({0});
    step_for(0.9, 0.05);
    EXPECT_EQ(record().count_texture("effect06"), 0u) << "no streaks without a beam";
    EXPECT_EQ(record().count_texture("shine_00"), 0u) << "no heads";
    step_for(0.15, 0.05);
    EXPECT_GT(record().count_texture("hit1"), 0u) << "the hit glow at the end";
    EXPECT_EQ(played(), (std::vector<std::string>{"ef044", "ef037", "sb023"}));
    step_for(0.2, 0.05);
    EXPECT_EQ(live_count<CArrow>(), 0u) << "ends 0.2 s after its flight";
}

TEST_F(catalogue_arrow, OnlyTheWoodenArrowHasAModel)
{
    for (bool magic : {false, true}) {
        SCOPED_TRACE(magic);
        ResetEffects();
        CArrow* arrow = plain(0.2f, 0, 1, magic);
        EXPECT_EQ(arrow->mesh == nullptr, magic);
        EXPECT_EQ(arrow->glow, nullptr) << "a plain arrow carries no glow";
        step({0, 0.1});
        device->BeginScene();
        DrawEffectLayer(5, 0xFFFFFFFFu);
        device->EndScene();
    }
    ResetEffects();
    efEffect::SpawnEffectId69(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 1, false, 1.0);
    ASSERT_NE(only_arrow(), nullptr);
    EXPECT_NE(only_arrow()->glow, nullptr) << "a charged wooden arrow glows";
}

TEST_F(catalogue_arrow, ImpactKindZeroOnlyTwangs)
{
    plain(0.2f, 0, 0, false);
    step({0});
    step_for(1.3, 0.05);
    EXPECT_EQ(played(), std::vector<std::string>{"ef037"});
    EXPECT_EQ(record().count_texture("hit1"), 0u);
    EXPECT_EQ(live_count<CArrow>(), 0u);
}

TEST_F(catalogue_arrow, EachLayerOfTheBurstAddsItsPart)
{
    const struct {
        int impact;
        std::vector<std::string> sounds;
        std::size_t lights;
    } rows[] = {
        {1, {"ef044", "ef037", "sb023"}, 0},
        {2, {"ef044", "ef037", "sb023", "ef060"}, 1},
        {3, {"ef044", "ef037", "sb023", "ef060", "ef803"}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.impact);
        ResetEffects();
        const std::size_t before = played().size();
        plain(0.2f, 0, row.impact, true);
        step({0});
        step_for(1.05, 0.05);
        EXPECT_EQ(played_since(before), row.sounds);
        EXPECT_EQ(record().lights.size(), row.lights) << "the rising glows' flash";
        EXPECT_EQ(record().count_texture("ball_03") >= 24, row.impact >= 2);
    }
}

TEST_F(catalogue_arrow, AnArrowWithoutFlightTimeArrivesOnItsFirstFrame)
{
    const D3DXVECTOR3 p(1, 1, 1);
    auto* arrow = new CArrow(p, p, p, 1, 0.2f, 1, 0, 1, false, 0);
    step({0});
    EXPECT_GT(record().count_texture("hit1"), 0u) << "its burst";
    EXPECT_FLOAT_EQ(arrow->world._42, p.y + 0.6f) << "at its end point, lifted";
    EXPECT_NEAR(apart(arrow->PathDirection(1), D3DXVECTOR3(0, 1, 0)), 0, 1e-6f)
        << "a path that does not move points up";
    step_for(0.3, 0.05);
    EXPECT_EQ(live_count<CArrow>(), 0u);
}

TEST_F(catalogue_arrow, ALongFrameAppendsOnePointPerStep)
{
    CArrow* arrow = plain(0.2f, 0, 1, false);
    ASSERT_NE(arrow->beam, nullptr);
    step({0});
    EXPECT_EQ(arrow->beam->lastPoint, -1);
    step({0.1});
    ASSERT_EQ(arrow->beam->lastPoint, 2) << "0, 0.03 and 0.06 s";
    for (int i = 0; i < 2; ++i) {
        const D3DXVECTOR3 expected = arrow->PathPoint(0.03 * i);
        EXPECT_NEAR(apart(arrow->beam->point[i], expected), 0, 1e-4f) << i;
    }
    step({0.01});
    EXPECT_EQ(arrow->beam->lastPoint, 2) << "a frame within a step appends none";
    const D3DXVECTOR3 head = arrow->PathPoint(0.11);
    EXPECT_NEAR(apart(arrow->beam->point[2], head), 0, 1e-4f) << "the newest point is the head";
}

TEST_F(catalogue_arrow, StreaksAndRingsComeAlongTheFlightOnly)
{
    efEffect::SpawnEffectId71(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 1, true, 0.5);
    step({0});
    step({0.1});
    // Three steps, three streaks each; level 3 adds a ring a step.
    EXPECT_EQ(record().count_texture("effect06"), 9u);
    std::size_t rings = 0;
    for (const auto& m : record().meshes)
        rings += m.duration == 0.225;
    EXPECT_EQ(rings, 3u);
    step_for(0.5, 0.1);
    ASSERT_EQ(live_count<CArrow>(), 1u);
    const sink_record_t r = record();
    for (const auto* streak : r.with_texture("effect06"))
        EXPECT_GE(streak->age, 0.1 - 1e-9) << "none from the frame after the flight";
}

TEST_F(catalogue_arrow, AfterTheFlightThePoseStaysAtTheEnd)
{
    CArrow* arrow = plain(0.2f, 0, 1, false);
    step({0});
    step_for(1.05, 0.05);
    const D3DXMATRIX first = arrow->world;
    step({0.05});
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(arrow->world.m[i / 4][i % 4], first.m[i / 4][i % 4]) << i;
    const D3DXVECTOR3 head = arrow->beam->point[arrow->beam->lastPoint];
    EXPECT_NEAR(apart(head, arrow->end), 0, 1e-4f);
    EXPECT_NEAR(apart(arrow->PathPoint(arrow->Share(5.0)), arrow->end), 0, 1e-5f);
}

TEST_F(catalogue_arrow, TheAlignmentTurnsUpOntoTheFlight)
{
    const struct {
        D3DXVECTOR3 direction;
    } rows[] = {{D3DXVECTOR3(0, 1, 0)}, {D3DXVECTOR3(0, -1, 0)}, {D3DXVECTOR3(1, 0, 0)}, {D3DXVECTOR3(0, 0.6f, 0.8f)}};
    for (const auto& row : rows) {
        const D3DXMATRIX m = efEffect::AlignUpTo(row.direction);
        D3DXVECTOR3 up(0, 1, 0), out;
        D3DXVec3TransformNormal(&out, &up, &m);
        EXPECT_NEAR(apart(out, row.direction), 0, 1e-5f);
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX straight_up = efEffect::AlignUpTo(D3DXVECTOR3(0, 1, 0));
    const D3DXMATRIX straight_down = efEffect::AlignUpTo(D3DXVECTOR3(0, -1, 0));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(straight_up.m[i / 4][i % 4], identity.m[i / 4][i % 4], 1e-6f);
    const float trace = straight_down._11 + straight_down._22 + straight_down._33;
    EXPECT_NEAR(trace, -1, 1e-5f) << "a half turn";
}

TEST_F(catalogue_arrow, TheBallParticlesRiseWithTheirOwnAlpha)
{
    efEffect::SpawnBallParticle(D3DXVECTOR3(0, 0, 0), 0xC86464C8, 2);
    const sink_record_t r = record();
    const auto glows = r.with_texture("ball_03");
    ASSERT_EQ(glows.size(), 24u);
    for (const auto* g : glows) {
        const std::uint32_t alpha = g->start.color >> 24;
        EXPECT_GE(alpha, 128u);
        EXPECT_LT(alpha, 255u);
        EXPECT_EQ(g->start.color & 0xFFFFFF, 0x6464C8u);
        EXPECT_GE(g->billboard->positionChannel.p1.y, 0) << "always upward";
    }
    EXPECT_EQ(r.lights.size(), 1u);
}

TEST_F(catalogue_arrow, DispatchedArrowsRunAndEnd)
{
    for (int id : {69,  70,  71,  74,  75,  76,  225, 226, 227, 237, 238, 239, 245, 265, 266,
                   267, 271, 272, 273, 274, 275, 276, 324, 325, 326, 327, 328, 329, 379, 602}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 1);
        r.direction = {8, 0, 0};
        r.param = 0.5f;
        r.param2 = 1;
        DispatchEffect(r);
        ASSERT_EQ(live_count<CArrow>(), 1u);
        step({0});
        step_for(0.55, 0.05);
        EXPECT_EQ(live_count<CArrow>(), 1u);
        EXPECT_GT(record().elements.size(), 0u) << "a burst or sparks";
        step_for(1.0, 0.05);
        EXPECT_EQ(live_count<CArrow>(), 0u);
    }
}

} // namespace
