// Ball lightning: how often it throws its bolts and sparks, what they look like by variant,
// and when it ends.
#include "base/log.h"
#include "lightning_fixture.h"

#include <cmath>
#include <string>
#include <typeinfo>

namespace {

class ThunderBalls : public lightning_test {
protected:
    // The volts in the table, exactly of that class, in table order.
    static std::vector<CLightningVolt*> volts()
    {
        std::vector<CLightningVolt*> out;
        for (CLightningVolt* v : live<CLightningVolt>())
            if (typeid(*v) == typeid(CLightningVolt)) out.push_back(v);
        return out;
    }
};

TEST_F(ThunderBalls, ABallOfLifeOneEndsAfterItsThirtyFifthBoltAboutHalfASecondIn)
{
    const D3DXVECTOR3 centre(0, 0, 10);
    CThunderBall::Create(&centre, 18, 1, false, 1.0);
    UpdateEffects(0);
    const double dt = 0.005;
    int frames = 0;
    while (!live<CThunderBall>().empty() && frames < 400) {
        UpdateEffects(dt);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 0.525, dt + 1e-9) << "35 bolts, one every 0.015 s";
    EXPECT_EQ(volts().size(), 35u);
}

TEST_F(ThunderBalls, EachBoltComesWithTwoSparksInTheColoursOfItsVariant)
{
    struct row {
        const char* name;
        bool blue;
        std::uint32_t spark_color;
        bool forked_picture; // the volts are given "thunder_04" at once
    };
    const row rows[] = {{"orange", false, 0xFFC86432, true}, {"blue", true, 0xFF6464C8, false}};
    const D3DXVECTOR3 centre(1, 2, 10);
    const float radius = 9, scale = 2, unit = radius / 18;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_burst_state();
        auto* ball = CThunderBall::Create(&centre, radius, scale, r.blue, 1.0);
        EXPECT_EQ(ball->unit, unit);
        UpdateEffects(0);
        EXPECT_TRUE(volts().empty()) << "nothing before the first 0.015 s";
        UpdateEffects(0.015);
        UpdateEffects(0.015);
        ASSERT_EQ(volts().size(), 2u);
        const CLightningVolt* volt = volts()[1];
        EXPECT_EQ(volt->start, centre);
        EXPECT_EQ(volt->life, 0.7);
        EXPECT_EQ(volt->taperEnds, 1);
        EXPECT_EQ(volt->zEnable, 0);
        EXPECT_GE(volt->segments, 5);
        EXPECT_LE(volt->segments, 8);
        EXPECT_GE(volt->width, 0.6f * unit * scale - 1e-6f);
        EXPECT_LE(volt->width, 1.0f * unit * scale + 1e-6f);
        EXPECT_GE(volt->jitter, 1.8f * unit - 1e-6f);
        EXPECT_LE(volt->jitter, 2.2f * unit + 1e-6f);
        // The second bolt, thrown at 0.03 s after 0.015 s had passed: reach (0.015 / 0.5)^(1/4).
        const D3DXVECTOR3 out = volt->end - centre;
        EXPECT_NEAR(D3DXVec3Length(&out), radius * unit * std::pow(0.03, 0.25), 1e-4);
        EXPECT_EQ(volt->texture != nullptr, r.forked_picture);

        const auto sparks = held<CBillboard>(5);
        ASSERT_EQ(sparks.size(), 4u);
        for (const CBillboard* s : sparks) {
            EXPECT_EQ(s->initial.color, r.spark_color);
            EXPECT_EQ(s->initial.position, centre);
            EXPECT_NE(s->texture, nullptr) << "ball_02";
            EXPECT_EQ(s->zEnable, 0);
            EXPECT_GE(s->duration, 0.5);
            EXPECT_LE(s->duration, 0.8 + 1e-6);
            EXPECT_EQ(s->initial.halfWidth, s->initial.halfHeight);
            EXPECT_GE(s->initial.halfWidth, 0.8f * unit - 1e-6f);
            EXPECT_LE(s->initial.halfWidth, 2.4f * unit + 1e-6f);
        }
    }
}

TEST_F(ThunderBalls, ABallWithoutSparksThrowsOnlyBolts)
{
    const D3DXVECTOR3 centre(0, 0, 10);
    CThunderBall::Create(&centre, 18, 1, false, 1.0)->sparks = 0;
    UpdateEffects(0);
    UpdateEffects(0.05);
    EXPECT_EQ(volts().size(), 3u) << "three periods of 0.015 s passed";
    EXPECT_EQ(GetVertexManager(5), nullptr);
}

TEST_F(ThunderBalls, ABallWithoutLifeEndsAtOnceWithALogLine)
{
    const D3DXVECTOR3 centre(0, 0, 10);
    const bool saved = log_enabled;
    log_enabled = true;
    testing::internal::CaptureStderr();
    CThunderBall::Create(&centre, 18, 1, false, 0.0);
    const std::string log = testing::internal::GetCapturedStderr();
    log_enabled = saved;
    EXPECT_NE(log.find("CThunderBall::CThunderBall"), std::string::npos) << log;
    UpdateEffects(0);
    EXPECT_TRUE(live<CThunderBall>().empty());
    EXPECT_TRUE(volts().empty());
}

} // namespace
