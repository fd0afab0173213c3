// Slash bursts, the spinning blow and the skill hit, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/rotate_blow.h"
#include "effect/catalogue/slash_burst.h"
#include "effect/catalogue/smoke.h"

#include <sstream>

namespace {

using efEffect::CRotateBlow;
using efEffect::CSkillHit1;
using efEffect::CSmoke;
using efEffect::CVarneSkill1;

class catalogue_slash_blow : public catalogue_sink {
protected:
    // What the layers hold, particle by particle: picture, start size and colour.
    static std::string digest()
    {
        std::ostringstream out;
        for (const auto& e : record().elements)
            out << e.texture << ' ' << e.start.halfWidth << ' ' << e.start.halfHeight << ' ' << std::hex
                << e.start.color << std::dec << '\n';
        for (const CVarneSkill1* flash : live<CVarneSkill1>())
            out << "flash " << flash->width << '\n';
        return out.str();
    }

    static std::string dispatched(int id, float scale)
    {
        ResetEffects();
        seed(3);
        DispatchEffect(request(id, scale));
        return digest();
    }

    template <class Spawn> static std::string spawned(Spawn spawn)
    {
        ResetEffects();
        seed(3);
        spawn();
        return digest();
    }
};

TEST_F(catalogue_slash_blow, TheCrossingFlashOpensThreeTimesAndEndsWithTheThird)
{
    new CVarneSkill1(D3DXVECTOR3(0, 0, 0), 0x78c85032, -0.1f, 40);
    step({0, 0.03});
    EXPECT_EQ(record().count_texture("ball_03"), 0u);
    step({0.02});
    EXPECT_EQ(record().count_texture("ball_03"), 1u) << "the first line at 0.04 s";
    step({0.04});
    EXPECT_EQ(live_count<CVarneSkill1>(), 1u);
    step({0.04});
    EXPECT_EQ(live_count<CVarneSkill1>(), 0u) << "ends with the third line, at 0.12 s";
    const sink_record_t r = record();
    ASSERT_EQ(r.count_texture("ball_03"), 3u);
    for (const auto* line : r.with_texture("ball_03")) {
        EXPECT_FLOAT_EQ(line->start.halfWidth, 0);
        EXPECT_FLOAT_EQ(line->start.halfHeight, 3);
        EXPECT_FLOAT_EQ(line->start.rotation, -0.1f);
        EXPECT_FLOAT_EQ(line->billboard->sizeChannel.p1.x, 40);
    }
}

TEST_F(catalogue_slash_blow, AScaleOf0StandsFor6And12And540IgnoresTheScale)
{
    const D3DXVECTOR3 p(0, 0, 0);
    EXPECT_EQ(dispatched(541, 0), spawned([&] { efEffect::SpawnEffectId541(p, false, 6); }));
    EXPECT_EQ(dispatched(545, 0), spawned([&] { efEffect::SpawnEffectId545(p, false, 12); }));
    EXPECT_EQ(dispatched(615, 0), spawned([&] { efEffect::SpawnEffectId545(p, true, 12); }));
    EXPECT_NE(dispatched(541, 2), dispatched(541, 0));
    EXPECT_EQ(dispatched(540, 1), dispatched(540, 4));
    EXPECT_NE(dispatched(540, 1).find("flash 70"), std::string::npos);
}

TEST_F(catalogue_slash_blow, TheYellowBurstsStrikeInPlaceOfRingsSparksAndFlash)
{
    const struct {
        int id;
        bool yellow;
    } rows[] = {{541, false}, {614, true}, {545, false}, {615, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("effect id " + std::to_string(row.id));
        ResetEffects();
        DispatchEffect(request(row.id, 2));
        const sink_record_t r = record();
        // The red burst's three "circle_30" rings and its shock rings' two; the strike has none.
        EXPECT_EQ(r.count_texture("circle_30"), row.yellow ? 0u : 5u);
        EXPECT_EQ(r.meshes.size(), row.yellow ? 2u : 0u) << "the strike's two ring meshes";
        std::size_t glows = 0;
        for (const auto* ball : r.with_texture("ball_02"))
            glows += ball->start.color == (row.yellow ? 0xc8969632u : 0xc8c85032u);
        EXPECT_EQ(glows, 32u);
        const auto flash = live<CVarneSkill1>();
        ASSERT_EQ(flash.size(), 1u);
        EXPECT_EQ(flash[0]->colour, row.yellow ? 0x78969632u : 0x78c85032u);
        EXPECT_FLOAT_EQ(flash[0]->width, row.id == 541 || row.id == 614 ? 40 : 80);
    }
}

TEST_F(catalogue_slash_blow, AShortBlowEndsOnItsFirstUpdateButLeavesItsPieces)
{
    for (double duration : {0.3, 0.1}) {
        SCOPED_TRACE(duration);
        ResetEffects();
        new CRotateBlow(D3DXVECTOR3(0, 0, 0), false, duration, 1, 2);
        step({0});
        EXPECT_EQ(live_count<CRotateBlow>(), 0u);
        const sink_record_t r = record();
        std::size_t bands = 0;
        for (const auto& m : r.meshes)
            bands += m.texture == "effect01";
        EXPECT_EQ(bands, 2u);
        EXPECT_EQ(r.meshes.size(), 4u) << "two bands and two shock rings";
        EXPECT_EQ(live_count<CSmoke>(), 1u);
    }
}

TEST_F(catalogue_slash_blow, TheBlowsSparksStopAtHalfItsTimeWhileTheWindGoesOn)
{
    new CRotateBlow(D3DXVECTOR3(0, 0, 0), true, 1.2, 1, 2);
    step({0});
    const double dt = 1.0 / 64;
    step_for(0.85, dt);
    ASSERT_EQ(live_count<CRotateBlow>(), 1u);
    const sink_record_t r = record();
    const auto sparks = r.with_texture("spark_ball");
    ASSERT_FALSE(sparks.empty()) << "the last sparks still fly";
    for (const auto* s : sparks) {
        EXPECT_GE(s->age, 0.25 - dt) << "no spark after 0.6 s";
        EXPECT_EQ(s->start.color & 0xffffffu, 0x4641c8u);
    }
    bool fresh_wind = false;
    for (const auto* w : r.with_texture("wind_00"))
        fresh_wind = fresh_wind || w->age < 0.05;
    EXPECT_TRUE(fresh_wind);
    step_for(0.1, dt);
    EXPECT_EQ(live_count<CRotateBlow>(), 0u) << "ends at 0.3 s before its duration";
}

TEST_F(catalogue_slash_blow, TheSkillHitRingsFromSize2Point5AndLivesOneFrame)
{
    for (float size : {2.4f, 2.5f}) {
        SCOPED_TRACE(size);
        ResetEffects();
        new CSkillHit1(D3DXVECTOR3(0, 0, 0), size);
        EXPECT_EQ(record().meshes.size(), size >= 2.5f ? 1u : 0u) << "the shock ring";
        step({0});
        EXPECT_EQ(live_count<CSkillHit1>(), 0u);
        const sink_record_t r = record();
        EXPECT_EQ(r.meshes.size(), size >= 2.5f ? 3u : 2u) << "and two rings facing the camera";
        EXPECT_EQ(r.count_texture("circle_18"), 1u);
        EXPECT_GE(r.count_texture("ball_05"), 5u) << "the five flares";
    }
}

TEST_F(catalogue_slash_blow, TheSpinningBlowsIdsStrikeAtTheirSizes)
{
    const struct {
        int id;
        float band;
    } rows[] = {{205, 2}, {256, 2}, {257, 2}, {566, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE("effect id " + std::to_string(row.id));
        ResetEffects();
        DispatchEffect(request(row.id, 2));
        const auto blows = live<CRotateBlow>();
        ASSERT_EQ(blows.size(), 1u);
        EXPECT_FLOAT_EQ(blows[0]->bandSize, row.band);
        EXPECT_FLOAT_EQ(blows[0]->burstSize, row.band / 3);
        EXPECT_TRUE(blows[0]->blue);
    }
}

TEST_F(catalogue_slash_blow, TheSlashAndBlowIdsRunAndEnd)
{
    for (int id : {65,  157, 159, 185, 203, 204, 205, 228, 243, 250, 251, 256, 257,
                   303, 304, 376, 435, 540, 541, 545, 566, 614, 615, 641, 707, 710}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        DispatchEffect(request(id, 2));
        step({0, 0.05});
        EXPECT_GT(record().elements.size(), 0u);
        step_for(3, 1.0 / 30);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

} // namespace
