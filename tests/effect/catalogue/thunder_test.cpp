// The thunderstorm, the thunder volt and the lightning volt, on the sink and through a puppet's
// effect holder.
#include "effect/catalogue/thunder.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"
#include "port_sink.h"
#include "sprite/puppet/effect_holder.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

using efEffect::CThunder;
using efEffect::CThunderVolt;

class catalogue_thunder : public catalogue_port_sink {
protected:
    // The grid cells (row, column) that the storm's bolts came down on, one per bolt.
    static std::vector<std::pair<int, int>> struck_cells(const D3DXVECTOR3& centre)
    {
        std::vector<std::pair<int, int>> cells;
        for (auto* bolt : live<::CLightningVolt>()) {
            // The ball lightnings throw short bolts of their own.
            if (std::fabs(bolt->start.y - bolt->end.y - 40) > 1e-3f) continue;
            const float row = (bolt->end.x - centre.x) / 6 + 2.5f, column = (bolt->end.z - centre.z) / 6 + 2.5f;
            EXPECT_NEAR(row, std::round(row), 1e-4f);
            EXPECT_NEAR(column, std::round(column), 1e-4f);
            cells.emplace_back(int(std::round(row)), int(std::round(column)));
        }
        return cells;
    }
    static halvex::core::EffectRequest volt_request(float length, float facing = 0)
    {
        halvex::core::EffectRequest r = request(103);
        r.position = {1, 0, 2};
        r.orientation = {facing, 0, 0};
        r.param = length;
        return r;
    }
};

TEST_F(catalogue_thunder, AStormStrikesEveryOtherCellOnceAndEndsWithTheThirtyFifth)
{
    // Frames of 0.01 s, then the same storm in one long frame.
    for (double dt : {0.01, 1.0}) {
        SCOPED_TRACE(dt);
        ResetEffects();
        const D3DXVECTOR3 centre(10, 0, -4);
        new CThunder(centre, 40, 1, 1);
        step({0});
        for (int n = 0; n < 100 && live_count<CThunder>() > 0; ++n)
            step({dt});
        EXPECT_EQ(live_count<CThunder>(), 0u);
        const auto cells = struck_cells(centre);
        ASSERT_EQ(cells.size(), 3u * 35) << "three bolts a strike";
        const std::set<std::pair<int, int>> distinct(cells.begin(), cells.end());
        EXPECT_EQ(distinct.size(), 35u);
        EXPECT_EQ(distinct.count({3, 3}), 0u) << "the centre's cell counts as struck";
        EXPECT_EQ(live_count<CThunderBall>(), 35u);
        EXPECT_EQ(record().count_texture("circle_11"), 17u) << "a circle on every odd strike count, 3 to 35";
    }
}

TEST_F(catalogue_thunder, AStrikeThatFindsNoFreeCellFallsWithin18UnitsOfTheCentre)
{
    auto* storm = new CThunder(D3DXVECTOR3(5, 0, 5), 40, 1, 1);
    storm->grid.fill(1);
    storm->strikes = 2;
    step({0, 0.01});
    EXPECT_EQ(storm->strikes, 2) << "the count stays";
    const auto balls = live<CThunderBall>();
    ASSERT_EQ(balls.size(), 1u);
    const D3DXVECTOR3 off = balls[0]->centre - D3DXVECTOR3(5, 0, 5);
    EXPECT_LE(D3DXVec3Length(&off), 18.0f);
    EXPECT_FLOAT_EQ(off.y, 0);
}

TEST_F(catalogue_thunder, AStormEndsAfterAbout035Seconds)
{
    new CThunder(D3DXVECTOR3(0, 0, 0), 40, 0.65f, 0.65f);
    step({0});
    step_for(0.3, 0.01);
    ASSERT_EQ(live_count<CThunder>(), 1u);
    EXPECT_GE(live<CThunder>()[0]->strikes, 30);
    step_for(0.07, 0.01);
    EXPECT_EQ(live_count<CThunder>(), 0u);
}

TEST_F(catalogue_thunder, AVoltWithoutDelayHasNoGlowAndSoundsAtOnce)
{
    new CThunderVolt(D3DXVECTOR3(0, 0, 0), false, 0, 0, 1);
    const sink_record_t r = record();
    EXPECT_EQ(r.count_texture("ball_02"), 0u) << "no glow";
    EXPECT_TRUE(r.pending_sounds.empty());
    const auto p = played();
    EXPECT_NE(std::find(p.begin(), p.end(), "ef153"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), "ef931"), p.end());
    for (auto* bolt : live<::CLightningVolt>())
        if (bolt->start.y > 39) EXPECT_EQ(sink_texture_name(bolt->texture), "thunder_04");
    step({0});
    std::vector<RECT> rects;
    live<CThunderVolt>()[0]->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].right - rects[0].left, 2) << "the 0.5-wide area widened by half its width on each side";
    step_for(0.99, 0.01);
    EXPECT_EQ(live_count<CThunderVolt>(), 1u);
    step_for(0.03, 0.01);
    EXPECT_EQ(live_count<CThunderVolt>(), 0u) << "ends a second after the delay";
}

TEST_F(catalogue_thunder, AVoltWithADelayGlowsWhileItWaits)
{
    new CThunderVolt(D3DXVECTOR3(0, 0, 0), true, 1.0, 0, 1);
    const sink_record_t r = record();
    const auto glows = r.with_texture("ball_02");
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0]->kind, "primitive");
    EXPECT_DOUBLE_EQ(glows[0]->lifetime, 2.0);
    const auto& fade = glows[0]->billboard->alphaChannel;
    EXPECT_FLOAT_EQ(fade.p1, 0.5f) << "fades in over its first half";
    EXPECT_FLOAT_EQ(fade.p2, 0.75f) << "and out over its last quarter";
    ASSERT_EQ(r.pending_sounds.size(), 2u);
    for (const auto& s : r.pending_sounds)
        EXPECT_DOUBLE_EQ(s.delay, 1.0);
    EXPECT_TRUE(played().empty());
    for (auto* bolt : live<::CLightningVolt>())
        if (bolt->start.y > 39) EXPECT_DOUBLE_EQ(bolt->time, -1.0);
    step({0, 0.5});
    std::vector<RECT> rects;
    live<CThunderVolt>()[0]->CollectScreenRects(rects);
    EXPECT_TRUE(rects.empty()) << "no area while it waits";
    step_for(1.45, 0.05);
    EXPECT_EQ(live_count<CThunderVolt>(), 1u);
    step_for(0.1, 0.05);
    EXPECT_EQ(live_count<CThunderVolt>(), 0u);
}

TEST_F(catalogue_thunder, ALightningVoltLivesTwoHundredthsPerUnitOfLength)
{
    auto* zero = efEffect::CLightningVolt::Create(volt_request(0), true);
    ASSERT_NE(zero, nullptr);
    step({0});
    EXPECT_EQ(live_count<efEffect::CLightningVolt>(), 0u) << "length 0 ends on its first update";
    ResetEffects();
    efEffect::CLightningVolt::Create(volt_request(10, 1.5707964f), true);
    EXPECT_EQ(live<CLightningRun>().size(), 8u + 3u) << "eight short bolts thrown back and three along";
    step({0});
    step_for(0.19, 0.01);
    auto volts = live<efEffect::CLightningVolt>();
    ASSERT_EQ(volts.size(), 1u);
    EXPECT_NEAR(volts[0]->area->current.position.x, 1 + 10 * 0.95f, 0.2f) << "its area runs to the end";
    std::vector<RECT> rects;
    volts[0]->CollectScreenRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    step_for(0.02, 0.01);
    EXPECT_EQ(live_count<efEffect::CLightningVolt>(), 0u);
}

TEST_F(catalogue_thunder, TheVoltOf103ComesBackUnregisteredAndThePuppetsHolderKeepsIt)
{
    CEffect* e = DispatchEffect(volt_request(20));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->flags & CEffect::flag_registered);
    delete e;
    ResetEffects();
    for (int id : {103, 102, 127}) {
        SCOPED_TRACE(id);
        {
            halvex::puppet::effect_t holder(id, false, 0, 20, 0);
            const float at[3] = {1, 0, 2}, size[2] = {1, 1}, extra[3] = {0, 0, 0};
            holder.place(nullptr, at, size, extra, 0xFFFFFFFF);
            CEffect* held = holder.live_effect();
            ASSERT_NE(held, nullptr);
            EXPECT_TRUE(held->flags & CEffect::flag_registered);
            step({0});
            step_for(1.5, 0.05);
        }
        step_for(1, 0.05);
        EXPECT_EQ(live_count<efEffect::CLightningVolt>() + live_count<CThunderVolt>(), 0u);
    }
}

TEST_F(catalogue_thunder, DispatchedThunderRuns)
{
    for (int id : {102, 103, 127, 342, 343, 488, 509, 537, 538, 539, 664}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.param = 0.5f;
        if (CEffect* held = DispatchEffect(r); held && !(held->flags & CEffect::flag_registered))
            held->RegisterEffect(1);
        step({0, 0.1, 0.1});
        EXPECT_GT(LiveEffectCount(), 0u);
        step_for(4, 0.05);
        EXPECT_EQ(LiveEffectCount(), 0u) << "ends by itself";
    }
}

} // namespace
