// The fatal hit and the magic bursts with their grids, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/fatal_hit.h"

#include <cmath>

namespace {

using efEffect::CFatalHit;

class catalogue_fatal_hit : public catalogue_sink {
protected:
    static std::vector<const sink_element_t*> in_layer(const sink_record_t& r, const std::string& texture, int layer)
    {
        std::vector<const sink_element_t*> out;
        for (const auto& e : r.elements)
            if (e.texture == texture && e.layer == layer) out.push_back(&e);
        return out;
    }
};

TEST_F(catalogue_fatal_hit, TheFlashTakesItsAlphasFromTheHitColour)
{
    // Alpha 0xC8 (200): rings at half, flashes at 4/5, streaks at 3/5, each of a fifth floored.
    DispatchEffect(request(330, 2));
    sink_record_t r = record();
    const auto rings = r.with_texture("circle_11");
    ASSERT_EQ(rings.size(), 2u);
    for (const auto* e : rings)
        EXPECT_EQ(e->start.color, 0x64C83232u);
    const auto flashes = r.with_texture("hit1");
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(flashes[0]->start.color, 0xA0C83232u);
    EXPECT_EQ(flashes[0]->depth_test, 0);
    EXPECT_NEAR(flashes[1]->age, -0.05, 1e-12);
    EXPECT_EQ(in_layer(r, "ball_03", 6).size(), 2u);
    EXPECT_EQ(played(), (std::vector<std::string>{"sb021", "sb023"}));
    ASSERT_EQ(live_count<CFatalHit>(), 1u);
    EXPECT_FLOAT_EQ(live<CFatalHit>()[0]->length, 7.5f * 0.8f * 2);

    step({0, 0.05});
    r = record();
    const auto streaks = in_layer(r, "ball_03", 5);
    ASSERT_EQ(streaks.size(), 2u) << "one cross at 0.04 s";
    EXPECT_EQ(streaks[0]->start.color, 0x78C83232u);
    EXPECT_NEAR(streaks[0]->start.rotation, -0.1f + 3.1415927f / 4, 1e-6);
    EXPECT_NEAR(streaks[1]->start.rotation, -0.1f + 3 * 3.1415927f / 4, 1e-6);
    EXPECT_FLOAT_EQ(streaks[0]->start.halfWidth, 0);
    EXPECT_FLOAT_EQ(streaks[0]->start.halfHeight, 12.0f / 20);
}

TEST_F(catalogue_fatal_hit, ALongFrameMakesTheLastCrossesAndEndsInIt)
{
    for (double dt : {0.02, 0.1, 0.5}) {
        SCOPED_TRACE(dt);
        ResetEffects();
        CFatalHit::Create(D3DXVECTOR3(0, 0, 0), 0xC8969632, 1, 0xC8969632);
        step({0});
        std::size_t frames = 0;
        while (live_count<CFatalHit>() > 0 && frames < 100) {
            step({dt});
            ++frames;
        }
        EXPECT_EQ(live_count<CFatalHit>(), 0u);
        const sink_record_t r = record();
        EXPECT_EQ(in_layer(r, "ball_03", 5).size(), 6u) << "three crosses of two";
        if (dt >= 0.12) EXPECT_EQ(frames, 1u);
    }
}

TEST_F(catalogue_fatal_hit, AMagicBurstWaitsOrStartsLateByItsStartAge)
{
    for (double g : {-0.1, 0.0, 0.05}) {
        SCOPED_TRACE(g);
        ResetEffects();
        efEffect::SpawnMagicBurst(D3DXVECTOR3(1, 0, 2), true, 3, 6, 0.3, g);
        const sink_record_t r = record();
        ASSERT_EQ(r.elements.size(), 11u) << "a column, two rings and eight sparks";
        for (const auto& e : r.elements) {
            EXPECT_DOUBLE_EQ(e.age, g) << e.texture;
            EXPECT_EQ(e.depth_test, 1) << e.texture;
        }
        const auto column = r.with_texture("ball_05");
        ASSERT_EQ(column.size(), 1u);
        EXPECT_FLOAT_EQ(column[0]->start.halfWidth, 6);
        EXPECT_FLOAT_EQ(column[0]->start.anchorY, 1);
        EXPECT_EQ(column[0]->lifetime, 0.3);
        for (const auto* spark : r.with_texture("ball_02")) {
            const std::uint32_t alpha = spark->start.color >> 24;
            EXPECT_GE(alpha, 140u);
            EXPECT_LE(alpha, 254u);
            EXPECT_EQ(spark->animators[0], "AnimBallistic3D");
        }
    }
}

TEST_F(catalogue_fatal_hit, GridsPlaceABurstOnEveryPointAndDelayEachRow)
{
    const struct {
        int radius;
        std::size_t bursts;
    } diamonds[] = {{1, 1}, {3, 13}, {4, 25}};
    for (const auto& d : diamonds) {
        SCOPED_TRACE(d.radius);
        ResetEffects();
        efEffect::SpawnEffectId456(D3DXVECTOR3(0, 0, 0), d.radius, 2, 0.2);
        const sink_record_t r = record();
        const auto columns = r.with_texture("ball_05");
        ASSERT_EQ(columns.size(), d.bursts);
        for (const auto* c : columns) {
            // Points 5 × s / 10 = 1 apart; row i (along z) waits 0.02 i + 0.2.
            const float row = c->start.position.z;
            EXPECT_NEAR(row, std::round(row), 1e-6);
            EXPECT_NEAR(c->age, -(0.02 * double(row) + 0.2), 1e-9);
            EXPECT_FLOAT_EQ(c->start.halfWidth, 2 * 4 * 0.2f);
            EXPECT_EQ(c->depth_test, 0);
        }
    }
    ResetEffects();
    efEffect::SpawnEffectId708(D3DXVECTOR3(0, 0, 0), 2, 0.2);
    EXPECT_EQ(record().count_texture("ball_05"), 9u);

    ResetEffects();
    burst_plays().clear();
    DispatchEffect(request(55, 2));
    EXPECT_EQ(record().count_texture("ball_05"), 13u);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef060", "ef061", "ef073", "ef810"}));
}

TEST_F(catalogue_fatal_hit, TheBorderRowVisitsEachPointTwice)
{
    DispatchEffect(request(580));
    const sink_record_t r = record();
    // The closing burst of 542 has columns of its own, narrower ones.
    std::vector<const sink_element_t*> columns;
    for (const auto* e : r.with_texture("ball_05"))
        if (e->start.halfWidth == 6) columns.push_back(e);
    ASSERT_EQ(columns.size(), 32u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(columns[i]->start.position, columns[i + 16]->start.position) << i;
        EXPECT_NEAR(columns[i]->age - columns[i + 16]->age, 0.256, 1e-9) << i;
    }
}

} // namespace
