// The gathering burst of streaks and the spark spawners, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/streaks.h"

namespace {

using efEffect::CConcentrate;

class catalogue_streaks : public catalogue_sink {};

TEST_F(catalogue_streaks, ABurstEmitsOneStreakPerIntervalUntilItsDuration)
{
    const struct {
        const char* name;
        double interval, dt;
        std::size_t streaks;
    } cases[] = {
        // 0.15 s at 0.005 s: 30 streaks, and the frame that reaches the duration still emits.
        // Frames of whole binary fractions keep the sum of the steps exact.
        {"frames shorter than the interval", 0.005, 1.0 / 256, 30},
        {"1/32 s frames, six or seven at once", 0.005, 1.0 / 32, 31},
        {"no interval", 0, 1.0 / 128, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        new CConcentrate(D3DXVECTOR3(0, 0, 0), 0x786464C8, 5, 0.15, c.interval, 40, 0.2f);
        step({0});
        int frames = 0;
        while (live_count<CConcentrate>() && frames < 1000) {
            step({c.dt});
            ++frames;
        }
        EXPECT_LT(frames, 1000) << "the burst never ended";
        const sink_record_t r = record();
        EXPECT_EQ(r.count(5), c.streaks);
        std::size_t ball_03 = 0;
        for (const auto& e : r.elements) {
            EXPECT_LE(e.start.color >> 24, 0x78u * 254 / 255) << "a streak brighter than its colour";
            EXPECT_EQ((e.start.color & 0xFFFFFF), 0x6464C8u);
            EXPECT_GE(e.lifetime, 0.5);
            EXPECT_LT(e.lifetime, 0.9);
            EXPECT_GE(e.start.anchorY, 1.1f);
            EXPECT_EQ(e.start.halfHeight, 0.0f);
            EXPECT_EQ(e.depth_test, 0);
            EXPECT_EQ(e.animators[1], "AnimLerp2D");
            EXPECT_EQ(e.animators[5], "AnimFadeInOut");
            ball_03 += e.texture == "ball_03";
            EXPECT_TRUE(e.texture == "ball_03" || e.texture == "ball_05") << e.texture;
        }
        if (c.streaks) {
            // The low bit of a draw picks the picture: both come up.
            EXPECT_GT(ball_03, 0u);
            EXPECT_LT(ball_03, c.streaks);
        }
    }
}

TEST_F(catalogue_streaks, SparkSpawnersCutTheirQuarterOfTheSparkPicture)
{
    CBillboard* streak = efEffect::SpawnSparkStreak(D3DXVECTOR3(0, 0, 0), 0xFF808080, 0.5, 2, 1, 0.3f, 1.5f);
    CBillboard* ball = efEffect::SpawnSparkBall(D3DXVECTOR3(0, 0, 0), 0xFF808080, 2, 1, 0.3f, 0.6f, 0.5);
    CPrimitive* glow =
        efEffect::SpawnBallPrimitive(D3DXVECTOR3(1, 0, 0), 4, 0.5, D3DXVECTOR3(0, 1, 0), 0xFFFFFFFF, 1, 2);
    ASSERT_TRUE(streak && ball && glow);
    EXPECT_EQ(uv_of(*streak), "0 0 0.25 1");
    EXPECT_EQ(uv_of(*ball), "0 1 0.25 0") << "the spark is flipped";
    EXPECT_FLOAT_EQ(streak->initial.halfWidth, 0.7f);
    EXPECT_FLOAT_EQ(ball->initial.anchorY, 0.6f);
    EXPECT_EQ(glow->layer, 2);
    EXPECT_EQ(glow->faceCamera, 1);
    EXPECT_EQ(glow->axis, D3DXVECTOR3(1, 0, 0));
    step({0});
    // At the end of its life the glow has flown its distance along the direction.
    step_for(0.5 - 1e-6, 0.05);
    EXPECT_NEAR(glow->current.position.x, 4.0f, 0.05f);
    EXPECT_NEAR(streak->current.anchorY, 1.5f, 0.05f);
}

} // namespace
