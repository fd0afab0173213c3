// Tornadoes, wind blasts and the spark rings, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/wind.h"

namespace {

using efEffect::CMoveTornado;
using efEffect::CTornado;
using efEffect::CWindSonic;

class catalogue_wind : public catalogue_sink {};

TEST_F(catalogue_wind, ATornadoBuildsItsColumnAndOneOfNoHeightOnlyWaits)
{
    new CTornado(D3DXVECTOR3(0, 0, 0), 10.8f, 36);
    step({0});
    step_for(1.0, 1.0 / 60);
    sink_record_t r = record();
    EXPECT_EQ(r.count_texture("wind_00"), 216u);
    EXPECT_GT(r.count_texture("wind_03"), 0u);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef077", "ef121"}));

    ResetEffects();
    new CTornado(D3DXVECTOR3(0, 0, 0), 3, 0);
    step({0});
    step_for(0.65, 0.05);
    EXPECT_EQ(live_count<CTornado>(), 1u);
    step({0.05});
    EXPECT_EQ(live_count<CTornado>(), 0u) << "a tornado of height 0 ends once 1 / 1.5 s has passed";
    EXPECT_EQ(record().count_texture("wind_00"), 0u);
}

TEST_F(catalogue_wind, AMovingTornadoLaysOutItsWispsAndLivesWithItsCarrier)
{
    DispatchEffect(request(341, 1));
    ASSERT_EQ(live_count<CMoveTornado>(), 1u);
    EXPECT_EQ(record().count_texture("wind_00"), 120u);
    std::vector<RECT> rects;
    live<CMoveTornado>()[0]->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_LT(rects[0].left, rects[0].right);
    step({0});
    step_for(3.0 - 0.1, 0.1);
    EXPECT_EQ(live_count<CMoveTornado>(), 1u);
    step({0.2});
    EXPECT_EQ(live_count<CMoveTornado>(), 0u) << "the carrier lives 15 / 5 s";
}

TEST_F(catalogue_wind, AWindBlastChargesThenBurstsAndPulsesTwice)
{
    for (int id : {57, 58}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(id, 1));
        step({0});
        step_for(0.3, 1.0 / 64);
        EXPECT_EQ(record().count_texture("wind_03"), 20u) << "a swirl every 0.015 s while it charges";
        int frames = 0, swirls = 0;
        while (live_count<CWindSonic>() && frames < 200) {
            swirls = live<CWindSonic>()[0]->swirls;
            step({1.0 / 64});
            ++frames;
        }
        EXPECT_EQ(swirls, 24) << "the charge goes on to 24 swirls";
        const sink_record_t r = record();
        // The burst is the first of its three pulses; two shock cylinders follow it.
        EXPECT_EQ(r.meshes.size(), 2u);
        std::size_t shocks = 0;
        for (const auto& name : played())
            shocks += name == "ef810";
        EXPECT_EQ(shocks, id == 57 ? 2u : 3u);
        EXPECT_EQ(r.count_texture("wind_00") > 0, id == 58) << "only the ringed blast tumbles its rings";
    }
}

TEST_F(catalogue_wind, SparkRingsPutTenSparksOnTheirCircle)
{
    const struct {
        int id;
        std::size_t layer2, layer5;
    } cases[] = {{568, 0, 10}, {569, 10, 10}, {570, 0, 10}, {571, 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("effect id " + std::to_string(c.id));
        ResetEffects();
        halvex::core::EffectRequest r = request(c.id, 0);
        r.param = 0.5f;
        DispatchEffect(r);
        const sink_record_t rec = record();
        EXPECT_EQ(rec.count(2), c.layer2);
        EXPECT_EQ(rec.count(5), c.layer5);
        for (const auto& e : rec.elements) {
            // Radius 0: every spark starts at the centre, raised on the double rings.
            EXPECT_FLOAT_EQ(e.start.position.x, 0);
            EXPECT_FLOAT_EQ(e.start.position.z, 0);
            EXPECT_EQ(e.animators[0], "AnimBallistic3D");
            EXPECT_EQ(e.texture, "ball_02");
        }
    }
}

TEST_F(catalogue_wind, AColouredRingOutsideItsPaletteTakesColourZero)
{
    const struct {
        float index;
        D3DCOLOR colour;
        int layer;
    } cases[] = {{0, 0, 5}, {5, 0x64000000, 2}, {7, 0x78C85032, 5}, {8, 0, 5}, {-1, 0, 5}, {1000, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("colour index " + std::to_string(c.index));
        ResetEffects();
        halvex::core::EffectRequest r = request(572, 1);
        r.param = 0.5f;
        r.param2 = c.index;
        DispatchEffect(r);
        const sink_record_t rec = record();
        ASSERT_EQ(rec.count(c.layer), 10u);
        for (const auto& e : rec.elements)
            EXPECT_EQ(e.start.color, c.colour);
    }
}

TEST_F(catalogue_wind, PuffsGlowsAndCrossStreaksStartAsTheirRecipesSay)
{
    CPrimitive* puff = efEffect::SpawnWindPuff(D3DXVECTOR3(0, 0, 0), 0x80FFFFFF, 0.5, 1, 3, 5);
    CBillboard* glow = efEffect::SpawnBallGlow(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 2, 0), 1, 0x80FFFFFF, 0.5);
    CBBAfter* cross = efEffect::SpawnCrossStreak(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 2, 0), 1, 0, 0.5);
    ASSERT_TRUE(puff && glow && cross);
    EXPECT_EQ(puff->alignToAxis, 1);
    EXPECT_EQ(puff->zEnable, 1);
    EXPECT_EQ(glow->initial.color >> 24, 0u) << "the glow starts invisible";
    EXPECT_EQ(cross->afterImageDuration, 0.5);
    EXPECT_EQ(cross->zEnable, 0);
    step({0});
    step_for(0.25, 0.05);
    EXPECT_EQ(cross->current.color >> 24, 0u) << "a cross of alpha 0 stays invisible";
    EXPECT_FLOAT_EQ(efEffect::EaseAbsSin10Pi(0.05), 1.0f);
    EXPECT_NEAR(efEffect::EaseAbsSin10Pi(0.1), 0.0f, 1e-5f);
}

} // namespace
