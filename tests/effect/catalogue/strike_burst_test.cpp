// Strike bursts with their streaks, rings, flashes, smoke spirals, shards and bolts, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/strike_burst.h"
#include "effect/lightning/bolt.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::NoStreakAngle;
using efEffect::SpawnSparkStrike;

class catalogue_strike_bursts : public catalogue_sink {
protected:
    // Where the first streak starts for that angle and mirror.
    D3DXVECTOR3 streak_start(float angle, float mirror)
    {
        ResetEffects();
        SpawnSparkStrike(D3DXVECTOR3(0, 0, 0), false, 1, angle, mirror, 1, 0, false, 4, 0);
        const sink_record_t r = record();
        const auto streaks = r.with_texture("spark_ball");
        EXPECT_EQ(streaks.size(), 3u);
        return streaks.empty() ? D3DXVECTOR3(0, 0, 0) : streaks[0]->start.position;
    }
    static bool same(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
    {
        const D3DXVECTOR3 d = a - b;
        return D3DXVec3Length(&d) < 1e-4f;
    }
};

TEST_F(catalogue_strike_bursts, NegativeAnglesWrapAndANegativeMirrorTurnsTheStreakOver)
{
    const D3DXVECTOR3 minus90 = streak_start(-90, 1);
    EXPECT_TRUE(same(minus90, streak_start(270, 1)));
    EXPECT_TRUE(same(streak_start(-90, -1), streak_start(90, 1)));
    EXPECT_FALSE(same(minus90, streak_start(90, 1)));
}

TEST_F(catalogue_strike_bursts, TheNoStreakAngleLeavesOutOnlyTheStreak)
{
    SpawnSparkStrike(D3DXVECTOR3(0, 0, 0), true, 1, NoStreakAngle(), -1, 3, 0, true, 4, 0);
    const sink_record_t r = record();
    EXPECT_EQ(r.count_texture("spark_ball"), 0u);
    EXPECT_EQ(r.count_texture("hit1"), 2u);
    EXPECT_EQ(r.meshes.size(), 2u);
    EXPECT_EQ(r.count_texture("circle_11"), 2u);
    EXPECT_EQ(r.count_texture("circle_04"), 1u);
}

TEST_F(catalogue_strike_bursts, ADelayStartsTheStreakAfterItAndTheRestAfterATenthMore)
{
    const double d = 0.3;
    SpawnSparkStrike(D3DXVECTOR3(0, 0, 0), true, 1, 45, 1, 1, 0, true, 4, d);
    const sink_record_t r = record();
    std::vector<double> streaks;
    for (const auto* e : r.with_texture("spark_ball"))
        streaks.push_back(-e->age);
    std::sort(streaks.begin(), streaks.end());
    ASSERT_EQ(streaks.size(), 3u);
    EXPECT_NEAR(streaks[0], d, 1e-9);
    EXPECT_NEAR(streaks[2], d + 0.1, 1e-9);
    for (const auto* e : r.with_texture("hit1"))
        EXPECT_GE(-e->age, d + 0.1 - 1e-9);
    for (const auto& m : r.meshes)
        EXPECT_LE(m.model->time, -(d + 0.1) + 1e-9);
    const auto now = played();
    for (const char* name : {"ef909", "ef933", "ef082"})
        EXPECT_NE(std::find(now.begin(), now.end(), name), now.end()) << name << " plays at once";
    bool later = false;
    for (const auto& s : r.pending_sounds)
        if (s.name.find("ef060") != std::string::npos) later = std::fabs(s.delay - (d + 0.1)) < 1e-9;
    EXPECT_TRUE(later) << "ef060 waits for the strike";
}

TEST_F(catalogue_strike_bursts, TheSpiralOfLength0StacksItsPuffsOverHalfASecond)
{
    efEffect::SpawnEffectId660(D3DXVECTOR3(1, 2, 3), 0xc8dc4669, 1, 0, 0, 0);
    const sink_record_t r = record();
    ASSERT_EQ(r.elements.size(), 160u);
    double latest = 0;
    for (const auto& e : r.elements) {
        EXPECT_TRUE(same(e.start.position, D3DXVECTOR3(1, 2, 3)));
        latest = std::max(latest, -e.age);
    }
    EXPECT_NEAR(latest, 0.5 * 39 / 40, 1e-6);
}

TEST_F(catalogue_strike_bursts, ABoltBurstWithinItsLeadStartsWithin03Seconds)
{
    efEffect::SpawnLightningBurst(D3DXVECTOR3(0, 0, 0), 1, 0.1, 0.1);
    const auto bolts = live<CLightningRun>();
    ASSERT_EQ(bolts.size(), 30u);
    for (const auto* b : bolts) {
        EXPECT_LE(-b->time, 0.3);
        EXPECT_GE(-b->time, 0);
        EXPECT_EQ(b->zEnable, 0);
    }
}

TEST_F(catalogue_strike_bursts, DispatchedStrikesRunAndTheStrongOnesAddTheirExtras)
{
    struct case_t {
        int id;
        std::size_t streaks, bolts;
    };
    for (const case_t& c : {case_t{321, 3, 0}, case_t{322, 3, 30}, case_t{323, 3, 30}, case_t{468, 0, 30},
                            case_t{595, 0, 0}, case_t{596, 0, 0}, case_t{716, 0, 30}}) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        DispatchEffect(request(c.id));
        const sink_record_t r = record();
        EXPECT_EQ(r.count_texture("spark_ball"), c.streaks);
        EXPECT_EQ(live_count<CLightningRun>(), c.bolts);
        EXPECT_GE(r.count_texture("hit1"), 2u);
    }
    for (int id : {144, 199, 200, 201, 248, 252, 268, 305, 306, 307, 308, 309, 310, 434, 660, 661, 662}) {
        SCOPED_TRACE(id);
        ResetEffects();
        CEffect* held = DispatchEffect(request(id));
        delete held;
        step({0, 0.1, 0.1});
        EXPECT_GT(record().elements.size(), 0u);
    }
}

} // namespace
