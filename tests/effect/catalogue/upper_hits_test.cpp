// Upper hits and their twinkle bombs, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/thunder.h"
#include "effect/catalogue/upper_hits.h"
#include "effect/lightning/bolt.h"

namespace {

using efEffect::CSmoke;
using efEffect::CTwinkleBom;
using efEffect::CUpperHitEx;
using efEffect::CUpperHitEx2;

class catalogue_upper_hits : public catalogue_sink {};

TEST_F(catalogue_upper_hits, WithShortFramesAHitMakesSixBombsAndEndsWithTheSixth)
{
    new CUpperHitEx(D3DXVECTOR3(0, 0, 0), true, true, 1, 2);
    step({0});
    const double dt = 1.0 / 64;
    double t = 0;
    while (live_count<CUpperHitEx>() > 0 && t < 1) {
        step({dt});
        t += dt;
    }
    EXPECT_NEAR(t, 0.30, dt) << "the sixth bomb comes at 0.3 s";
    const auto bombs = live<CTwinkleBom>();
    ASSERT_EQ(bombs.size(), 6u);
    for (std::size_t i = 1; i < bombs.size(); ++i) {
        EXPECT_GT(bombs[i]->position.y, bombs[i - 1]->position.y) << "the column climbs";
        EXPECT_LT(bombs[i]->size, bombs[i - 1]->size) << "and its bombs shrink";
    }
    EXPECT_EQ(live_count<CSmoke>(), 1u);
}

TEST_F(catalogue_upper_hits, ADownwardHitMakesNoSmokeAndItsBombsDescend)
{
    new CUpperHitEx(D3DXVECTOR3(0, 5, 0), false, true, -1, 2);
    EXPECT_EQ(live_count<CSmoke>(), 0u);
    step({0});
    step_for(0.2, 0.05);
    const auto bombs = live<CTwinkleBom>();
    ASSERT_FALSE(bombs.empty());
    for (const CTwinkleBom* b : bombs) {
        EXPECT_LE(b->position.y, 5);
        EXPECT_LE(b->position.x, 0) << "pushed to the facing's side";
    }
    EXPECT_LT(bombs.back()->position.y, 4);
}

TEST_F(catalogue_upper_hits, ATwinkleBombBurstsItsSparksLateAndOneOfNoLifeOnlyFlashes)
{
    new CTwinkleBom(D3DXVECTOR3(0, 1, 0), 0x80c84146, 1, 0, 1);
    step({0});
    EXPECT_EQ(live_count<CTwinkleBom>(), 0u);
    EXPECT_EQ(record().count_texture("explo_00"), 2u);
    EXPECT_EQ(record().count_texture("ball_02"), 0u);

    ResetEffects();
    new CTwinkleBom(D3DXVECTOR3(0, 1, 0), 0x80c84146, 1, 0.4, 1);
    step({0});
    step_for(0.225, 0.025);
    EXPECT_EQ(record().count_texture("ball_02"), 0u) << "nothing before 0.6 of the life";
    step({0.025});
    EXPECT_EQ(record().count_texture("ball_02"), 20u) << "the first burst at 0.24 s";
    step_for(0.1, 0.025);
    EXPECT_EQ(live_count<CTwinkleBom>(), 1u);
    EXPECT_EQ(record().count_texture("ball_02"), 40u);
    step({0.025});
    EXPECT_EQ(live_count<CTwinkleBom>(), 0u) << "ends at 0.9 of the life, 0.36 s";
    EXPECT_EQ(record().count_texture("ball_02"), 60u) << "with a third burst in its last frame";
}

TEST_F(catalogue_upper_hits, TheUpperHitIdsRunAndEnd)
{
    for (int id : {131, 133, 156, 592, 642}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id);
        r.orientation = {1, 0, 0};
        DispatchEffect(r);
        EXPECT_EQ(live_count<CUpperHitEx>() + live_count<CUpperHitEx2>(), 1u);
        step({0});
        step_for(0.2, 1.0 / 30);
        EXPECT_GT(live_count<CTwinkleBom>(), 0u);
        EXPECT_GT(record().count_texture("ball_02"), 0u);
        step_for(3, 1.0 / 30);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

TEST_F(catalogue_upper_hits, TheStreakFanIdsRunAndEnd)
{
    for (int id : {130, 132, 134, 135, 136, 150, 151, 152, 153}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.orientation = {1, 0, 0};
        r.param = 9;
        DispatchEffect(r);
        step({0});
        step_for(0.3, 1.0 / 30);
        EXPECT_GT(record().elements.size(), 0u);
        step_for(3, 1.0 / 30);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

TEST_F(catalogue_upper_hits, TheSidewaysFanStandsAtThePointUpToScale4AndThenMovesBack)
{
    const struct {
        float scale, facing, x;
    } rows[] = {{4, 1, 0}, {2, -1, 0}, {6, 1, -4}, {6, -1, 4}, {5.5f, 1, -3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "scale " << row.scale << " facing " << row.facing);
        ResetEffects();
        halvex::core::EffectRequest r = request(135, row.scale);
        r.orientation = {row.facing, 0, 0};
        efEffect::SpawnEffectId135(r);
        const sink_record_t rec = record();
        const auto streaks = rec.with_texture("spark_ball");
        ASSERT_EQ(streaks.size(), 12u);
        for (const auto* s : streaks) {
            EXPECT_FLOAT_EQ(s->start.position.x, row.x);
            EXPECT_LE(std::hypot(s->start.position.y, s->start.position.z), 3.0f) << "on a disc across the x axis";
        }
    }
}

TEST_F(catalogue_upper_hits, TheFansTurnTheirStreaksByTheFacingAndWaitUpToTheirSpread)
{
    const struct {
        int id;
        float facing, degrees;
        double wait;
        bool smoke;
    } rows[] = {{130, 1, 25, 0.2, true},
                {150, -1, -25, 0.2, true},
                {132, 1, 115, 0.2, false},
                {134, 1, 0, 0.2, true},
                {135, -1, -90, 0.1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("effect id " + std::to_string(row.id));
        ResetEffects();
        halvex::core::EffectRequest r = request(row.id, 2);
        r.orientation = {row.facing, 0, 0};
        r.param = 5;
        DispatchEffect(r);
        EXPECT_EQ(live_count<CSmoke>() > 0, row.smoke);
        const sink_record_t rec = record();
        const char* picture = row.id == 134 ? "stone_01" : "spark_ball";
        ASSERT_EQ(rec.count_texture(picture), 12u);
        for (const auto* e : rec.with_texture(picture)) {
            if (row.id != 134) EXPECT_NEAR(e->start.rotation, row.degrees * 3.1415927f / 180, 1e-5f);
            EXPECT_LE(e->age, 0);
            EXPECT_GT(e->age, -row.wait);
        }
    }
}

TEST_F(catalogue_upper_hits, TheBombRowHasOneBombPerThreeUnitsAndNoneBelowThree)
{
    for (float length : {2.9f, 3.0f, 9.0f, 10.0f}) {
        SCOPED_TRACE(length);
        ResetEffects();
        halvex::core::EffectRequest r = request(136, 2);
        r.orientation = {-1, 0, 0};
        r.param = length;
        efEffect::SpawnEffectId136(r);
        const auto bombs = live<CTwinkleBom>();
        ASSERT_EQ(bombs.size(), std::size_t(length / 3));
        for (std::size_t i = 0; i < bombs.size(); ++i) {
            EXPECT_NEAR(bombs[i]->time, -0.04 * double(i), 1e-12);
            EXPECT_NEAR(bombs[i]->position.x, -length * float(i) / float(bombs.size()), 1e-5f);
        }
        EXPECT_EQ(live<efEffect::CLightningVolt>().size(), 1u) << "the volt runs along the row";
    }
}

TEST_F(catalogue_upper_hits, TheBoltBurstWaitsTheSecondValueButItsFanDoesNot)
{
    halvex::core::EffectRequest r = request(151, 2);
    r.orientation = {1, 0, 0};
    r.param = 8;
    r.param2 = 0.5f;
    efEffect::SpawnEffectId151(r);
    const auto bolts = live<CLightningRun>();
    ASSERT_EQ(bolts.size(), 9u) << "two fans of three and three rising bolts";
    for (const CLightningRun* b : bolts)
        EXPECT_DOUBLE_EQ(b->time, -0.5);
    const sink_record_t rec = record();
    for (const auto* flash : rec.with_texture("shine_00"))
        EXPECT_DOUBLE_EQ(flash->age, -0.5);
    ASSERT_EQ(rec.meshes.size(), 2u) << "the fan's two cylinders";
    EXPECT_DOUBLE_EQ(rec.meshes[0].time, 0);
    EXPECT_DOUBLE_EQ(rec.meshes[1].time, -0.07);
    EXPECT_EQ(live_count<CSmoke>(), 1u);
}

} // namespace
