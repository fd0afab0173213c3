// Fire shots, fireballs and fire breaths, on the sink. The shot and the fireballs come back
// unregistered; the tests register them as their requester does.
#include "../../graphics/field/log_capture.h"
#include "catalogue_sink.h"
#include "effect/catalogue/fire_shots.h"

#include <cmath>

namespace {

using efEffect::CFireBall;
using efEffect::CFireBreath;
using efEffect::CFireShoot;
using efEffect::CRotateFireBall;

class catalogue_fire_shots : public catalogue_sink {
protected:
    template <class T> static T* registered(T* effect)
    {
        if (effect) effect->RegisterEffect(1);
        return effect;
    }
    // Frames of dt until nothing of kind T lives, up to `limit` seconds; the time it took.
    template <class T> static double run_out(double dt, double limit)
    {
        step({0});
        double t = 0;
        while (live_count<T>() > 0 && t < limit) {
            step({dt});
            t += dt;
        }
        return t;
    }
};

TEST_F(catalogue_fire_shots, AShotOfNoSpeedOrTimeFliesTwentyUnitsInOneSecond)
{
    auto* shot = registered(new CFireShoot(D3DXVECTOR3(0, 5, 0), 0xC8C85032, 0, 0, 0, false, 0, 1, 1));
    EXPECT_DOUBLE_EQ(shot->flightTime, 1.0);
    EXPECT_FLOAT_EQ(shot->landing.x, 20);
    EXPECT_FLOAT_EQ(shot->landing.y, 5) << "no arc keeps the height";
    EXPECT_FLOAT_EQ(shot->landing.z, -1);
    step({0});
    step_for(0.5, 0.125);
    std::size_t puffs = 0;
    for (const sink_element_t& e : record().elements)
        puffs += e.kind == "billboard" && e.texture == "smoke" && e.lifetime == 0.4;
    EXPECT_EQ(puffs, 20u) << "five puffs a frame of 0.125 s (one every 0.025 s), none older than 0.4 s yet";
    step_for(0.375, 0.125);
    EXPECT_EQ(live_count<CFireShoot>(), 1u);
    step({0.125});
    EXPECT_EQ(live_count<CFireShoot>(), 0u);

    // Facing −1 flies towards −x.
    ResetEffects();
    shot = registered(new CFireShoot(D3DXVECTOR3(0, 5, 0), 0xC8C85032, 10, 0.5f, 0, false, 0, -1, 1));
    EXPECT_NEAR(shot->landing.x, -5, 1e-5);
}

TEST_F(catalogue_fire_shots, AnArcOfSecondValueZeroFliesStraightAndAnArcLandsOnTheGround)
{
    halvex::core::EffectRequest r = request(114);
    r.position = {0, 4, 0};
    r.orientation = {1, 0, 0};
    r.param2 = 0;
    auto* shot = dynamic_cast<CFireShoot*>(DispatchEffect(r));
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(shot->flightTime, 1.0);
    EXPECT_FLOAT_EQ(shot->landing.y, 4);
    delete shot;

    r.param2 = 5;
    shot = dynamic_cast<CFireShoot*>(DispatchEffect(r));
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(shot->flightTime, 0.5);
    EXPECT_FLOAT_EQ(shot->landing.y, 0);
    EXPECT_FLOAT_EQ(shot->landing.x, 10);
    delete shot;

    // Without the arc (158) the second value is the flight time itself.
    r.id = 158;
    r.param2 = 0.25f;
    shot = dynamic_cast<CFireShoot*>(DispatchEffect(r));
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(shot->flightTime, 0.25);
    EXPECT_FLOAT_EQ(shot->landing.y, 4);
    delete shot;
}

TEST_F(catalogue_fire_shots, AFireballLandsWhereItsLineMeetsTheGroundOrEndsWhenItCannot)
{
    auto* ball = registered(new CFireBall(D3DXVECTOR3(2, 10, 0), 0xC8C85032, -1, 0, 0, 1));
    EXPECT_NEAR(ball->flightTime, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(ball->target.x, 2);
    EXPECT_FLOAT_EQ(ball->target.y, 0);
    EXPECT_DOUBLE_EQ(run_out<CFireBall>(0.125, 3), 0.5);
    EXPECT_GT(record().count_texture("smoke"), 0u);

    // Thrown level, upwards, or from below the ground: no landing point and no flight time.
    const struct {
        float y, dx, dy;
    } flightless[] = {{10, 1, 0}, {10, 1, 1}, {10, 0, 0}, {-1, 0, -1}};
    for (const auto& c : flightless) {
        SCOPED_TRACE("from y " + std::to_string(c.y) + " along (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                     ")");
        ResetEffects();
        efEffect::ClearWarnings();
        LogCapture log;
        auto* flat = registered(new CFireBall(D3DXVECTOR3(0, c.y, 0), 0xC8C85032, c.dy, 0, c.dx, 1));
        EXPECT_EQ(flat->carrier, nullptr);
        EXPECT_TRUE(std::isfinite(flat->flightTime));
        step({0});
        EXPECT_EQ(live_count<CFireBall>(), 0u) << "ends on its first update";
        EXPECT_EQ(record().count_texture("smoke"), 0u);
        EXPECT_NE(log.text().find("no way down to the ground"), std::string::npos);
    }
}

TEST_F(catalogue_fire_shots, ARotatingFireballSpiralsOutAndBendsTowardsMinusX)
{
    for (float phase : {0.25f, -0.25f}) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        ResetEffects();
        auto* ball = registered(new CRotateFireBall(D3DXVECTOR3(0, 0, 0), phase, 0, 1));
        step({0});
        step_for(0.3, 0.05);
        const D3DXVECTOR3 p = ball->carrier->current.position;
        EXPECT_LT(p.x, 0) << "bends towards −x";
        EXPECT_GT(phase * p.y, 0) << "leaves upwards for a phase above 0, downwards below";
        step_for(2.6, 0.05);
        EXPECT_EQ(live_count<CRotateFireBall>(), 1u);
        step_for(0.2, 0.05);
        EXPECT_EQ(live_count<CRotateFireBall>(), 0u) << "one turn in 3 s";
    }
}

TEST_F(catalogue_fire_shots, ABreathFansFiveJetsPerWaveAndAJetOfNoLengthEndsAtOnce)
{
    const struct {
        double duration;
        std::size_t jets;
    } cases[] = {{0, 5}, {0.3, 5}, {0.4, 10}};
    for (const auto& c : cases) {
        ResetEffects();
        CFireBreath::Create(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(10, 1, 0), 1, 2, c.duration);
        EXPECT_EQ(live_count<CFireBreath>(), c.jets) << c.duration;
    }
    // Each jet flies 100 units per second, the fan 18° apart on either side of the aim.
    const auto jets = live<CFireBreath>();
    EXPECT_NEAR(jets[0]->flightTime, 0.1, 1e-6);
    EXPECT_NEAR(jets[0]->target.x, 10 * std::cos(0.2 * 3.14159265), 1e-4);
    EXPECT_EQ(jets[0]->colour, 0xC86464C8u);
    EXPECT_NEAR(run_out<CFireBreath>(0.01, 2), 0.3, 0.011) << "the second wave starts 0.2 s late";
    EXPECT_GT(record().count(3), 0u) << "the breath's smoke goes to the near layer";

    ResetEffects();
    CFireBreath::Create(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0), 1, 1, 0);
    step({0});
    EXPECT_EQ(live_count<CFireBreath>(), 0u);
    EXPECT_EQ(record().count_texture("smoke"), 0u);
}

TEST_F(catalogue_fire_shots, TheFireIdsRunAndEnd)
{
    for (int id : {96, 142, 110, 111, 112, 113, 114, 115, 116, 117, 158, 118, 462, 216, 217, 218, 219}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id);
        r.position = {0, 3, 0};
        r.direction = {8, 3, 0};
        r.orientation = {1, 0, 0};
        r.param = id >= 110 && id <= 113 ? -1.0f : 0.3f;
        r.param2 = 2;
        if (CEffect* e = DispatchEffect(r)) e->RegisterEffect(1);
        EXPECT_GT(LiveEffectCount(), 0u);
        step({0});
        step_for(0.1, 0.05);
        EXPECT_GT(record().count_texture("smoke"), 0u);
        step_for(4, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

} // namespace
