// Fire thrown at an angle, fire bursts and ground flames, on the sink.
#include "../../graphics/field/log_capture.h"
#include "catalogue_sink.h"
#include "effect/catalogue/fire_ground.h"
#include "effect/catalogue/fire_shots.h"

#include <cmath>

namespace {

using efEffect::CFireBreath2;
using efEffect::CFireBurst;
using efEffect::CFireShoot;
using efEffect::CFlame;
using efEffect::CGroundFlame;

class catalogue_fire_ground : public catalogue_sink {
protected:
    static halvex::core::EffectRequest thrown(float y, float first_value, float facing = 1)
    {
        halvex::core::EffectRequest r = request(0);
        r.position = {0, y, 0};
        r.orientation = {facing, 0, 0};
        r.param = first_value;
        return r;
    }
};

TEST_F(catalogue_fire_ground, AGroundFlameTruncatesItsCountAndRunsAgainstTheFacingWhenNegative)
{
    const struct {
        float first_value;
        std::size_t flames;
        float side;
    } cases[] = {{-3, 3, -1}, {2.9f, 2, 1}, {3, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("first value " + std::to_string(c.first_value));
        ResetEffects();
        auto* row = CGroundFlame::Create(thrown(0, c.first_value), 0xC8C85032, false);
        row->RegisterEffect(1);
        step({0});
        step_for(0.5, 0.05);
        ASSERT_EQ(row->areas.size(), c.flames);
        for (std::size_t k = 1; k < row->areas.size(); ++k)
            EXPECT_FLOAT_EQ(row->areas[k]->initial.position.x, c.side * 1.5f * float(k));
    }
    // A count of 0 makes nothing and ends by its own test, after 0.7 s.
    ResetEffects();
    auto* none = CGroundFlame::Create(thrown(0, 0.5f), 0xC8C85032, false);
    none->RegisterEffect(1);
    step({0});
    step_for(0.65, 0.05);
    EXPECT_EQ(live_count<CGroundFlame>(), 1u);
    EXPECT_EQ(none->flamesMade, 0) << "nothing was made";
    step({0.1});
    EXPECT_EQ(live_count<CGroundFlame>(), 0u);
}

TEST_F(catalogue_fire_ground, FlamesOfOneLongFrameGetAreasAgedByTheirLag)
{
    auto* row = CGroundFlame::Create(thrown(0, 3), 0xC8C85032, false);
    row->RegisterEffect(1);
    step({0, 0.35});
    ASSERT_EQ(row->areas.size(), 3u);
    EXPECT_NEAR(row->areas[0]->age, 0.35, 1e-9);
    EXPECT_NEAR(row->areas[1]->age, 0.25, 1e-9);
    EXPECT_NEAR(row->areas[2]->age, 0.15, 1e-9);
    EXPECT_EQ(live_count<CFlame>(), 3u);
    // The row lives (3 − 1) × 0.1 + 0.8 s.
    step_for(0.6, 0.05);
    EXPECT_EQ(live_count<CGroundFlame>(), 1u);
    step({0.1});
    EXPECT_EQ(live_count<CGroundFlame>(), 0u);
}

TEST_F(catalogue_fire_ground, AShotWithGroundFlamesEndsOnlyAfterBothRows)
{
    halvex::core::EffectRequest r = request(117);
    r.position = {0, 4, 0};
    r.orientation = {1, 0, 0};
    r.param2 = 10; // an arc of height 10 flying 1 s
    auto* shot = dynamic_cast<CFireShoot*>(DispatchEffect(r));
    ASSERT_NE(shot, nullptr);
    shot->RegisterEffect(1);
    ASSERT_EQ(shot->groundFlames.size(), 2u);
    EXPECT_EQ(live_count<CGroundFlame>(), 0u) << "the shot keeps its flames out of the table";
    step({0});
    step_for(1.5, 0.05);
    EXPECT_EQ(live_count<CFireShoot>(), 1u);
    EXPECT_GT(live_count<CFlame>() + record().count_texture("smoke_00"), 0u);
    // Lit at 0.9 s, each row lives 1.0 s more.
    step_for(0.35, 0.05);
    EXPECT_EQ(live_count<CFireShoot>(), 1u);
    step_for(0.1, 0.05);
    EXPECT_EQ(live_count<CFireShoot>(), 0u);
}

TEST_F(catalogue_fire_ground, ALevelThrowLogsAndEndsAtOnce)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "fireball" : "fire burst");
        ResetEffects();
        efEffect::ClearWarnings();
        LogCapture log;
        CEffect* e = which == 0 ? static_cast<CEffect*>(new CFireBreath2(D3DXVECTOR3(0, 6, 0), 0xC8969632, 0, 0, 1, 1))
                                : CFireBurst::Create(thrown(6, 0), 0xC832C832);
        e->RegisterEffect(1);
        step({0});
        EXPECT_EQ(LiveEffectCount(), 0u);
        EXPECT_EQ(record().count_texture("smoke"), 0u);
        EXPECT_NE(log.text().find("thrown level never comes down"), std::string::npos);
    }
    // A fireball thrown at a quarter turn down lands straight below in y / 20 s.
    ResetEffects();
    auto* ball = new CFireBreath2(D3DXVECTOR3(0, 6, 0), 0xC8969632, 0.5f, 0, 1, 1);
    EXPECT_NEAR(ball->flightTime, 0.3, 1e-6);
    EXPECT_NEAR(ball->target.x, 0, 1e-5);
    delete ball;
}

TEST_F(catalogue_fire_ground, ABurstFromTheGroundBurstsAtOnceIntoEightStreaks)
{
    auto* burst = CFireBurst::Create(thrown(0, 0.25f), 0xC832C832);
    burst->RegisterEffect(1);
    step({0});
    EXPECT_EQ(burst->head, nullptr);
    EXPECT_EQ(burst->streaks.size(), 8u);
    EXPECT_EQ(record().meshes.size(), 1u) << "the shock ring";
    step_for(1.45, 0.05);
    EXPECT_EQ(live_count<CFireBurst>(), 1u);
    step_for(0.1, 0.05);
    EXPECT_EQ(live_count<CFireBurst>(), 0u) << "ends with its streaks, 1.5 s";
}

TEST_F(catalogue_fire_ground, TheThrownFireIdsRunAndEnd)
{
    for (int id : {119, 120, 121, 122, 123, 124, 125, 97, 126, 143}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = thrown(4, 0.3f);
        r.id = id;
        r.scale = 1;
        if (id == 97 || id == 126 || id == 143) r.param = 3;
        CEffect* e = DispatchEffect(r);
        ASSERT_NE(e, nullptr);
        e->RegisterEffect(1);
        step({0});
        step_for(0.3, 0.05);
        EXPECT_GT(record().elements.size(), 0u);
        step_for(4, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

} // namespace
