// The talismans on the recording sink: each owns its strip and keeps it out of the layers, the
// thunder talisman crackles where it was at each moment of a long frame and calls its strike
// once on arrival, the holding one bursts into its binding at the absolute hover height, the
// heart spiral's three talismans and hearts, and an effect without its strip still runs.
#include "catalogue_sink.h"
#include "effect/catalogue/ailments.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/talismans.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using efEffect::COlvaneAttack;
using efEffect::COlvaneGourai;
using efEffect::COlvaneHold;
using efEffect::COlvaneSexy;

class catalogue_talismans : public catalogue_sink {
protected:
    static halvex::core::EffectRequest thrown(int id, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float scale)
    {
        halvex::core::EffectRequest r = request(id, scale);
        r.position = {from.x, from.y, from.z};
        r.direction = {to.x, to.y, to.z};
        return r;
    }
};

TEST_F(catalogue_talismans, EachTalismanIsOwnedAppendedAndFacesAlongTheFartherAxis)
{
    const struct {
        int id;
        D3DXVECTOR3 to;
        std::size_t count;
        float facing;
    } cases[] = {
        {447, {0, 9, 0}, 7, std::numbers::pi_v<float> / 2}, // straight above: the |dx| >= |dz| branch
        {447, {-4, 0, 1}, 7, -std::numbers::pi_v<float> / 2},
        {450, {1, 0, -5}, 1, std::numbers::pi_v<float>},
        {450, {1, 0, 5}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        ResetEffects();
        DispatchEffect(thrown(c.id, D3DXVECTOR3(0, 0, 0), c.to, 2));
        std::vector<efEffect::CTalismanEffect*> all;
        for (auto* g : live<COlvaneGourai>())
            all.push_back(g);
        for (auto* a : live<COlvaneAttack>())
            all.push_back(a);
        ASSERT_EQ(all.size(), c.count);
        int last = -1;
        for (auto* t : all) {
            EXPECT_FLOAT_EQ(t->angle, c.facing);
            EXPECT_EQ(t->layer, 2);
            EXPECT_GT(t->index, last) << "appended in creation order";
            last = t->index;
            ASSERT_NE(t->talisman, nullptr);
            EXPECT_EQ(typeid(*t->talisman), typeid(CPrimitive));
            EXPECT_FLOAT_EQ(t->talisman->initial.halfWidth, 0.33536586f);
            EXPECT_NE(t->talisman->texture, nullptr);
            if (c.id == 447) EXPECT_FLOAT_EQ(t->end.y, 12) << "hover heights are absolute";
        }
        EXPECT_EQ(record().count_texture("fuda"), 0u) << "no layer holds a talisman";
    }
}

TEST_F(catalogue_talismans, ALongFrameOfTheFlightCracklesAtEachMomentsOwnPoint)
{
    auto* g = new COlvaneGourai(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 12, 0), 0, 0.3, 1.7, 1);
    step({0, 0.05});
    const auto volts = live<::CLightningVolt>();
    ASSERT_EQ(volts.size(), 6u) << "two crossings of 0.02 s, three volts each";
    for (std::size_t j = 0; j < 2; ++j) {
        // The j-th crossing stands for the time 0.02 j after the frame's start.
        const D3DXVECTOR3 expected = g->PointAt(0.02 * double(j) / 2.0);
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE("crossing " + std::to_string(j) + " volt " + std::to_string(k));
            EXPECT_LT(apart(volts[3 * j + k]->basePoints[0], expected), 1e-4f);
            EXPECT_EQ(volts[3 * j + k]->taperEnds, 1);
        }
    }
    EXPECT_NE(volts[0]->basePoints[0], volts[3]->basePoints[0]);
}

TEST_F(catalogue_talismans, TheThunderTalismanStrikesOnceOnArrivalEvenWhenAFrameEndsThere)
{
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "a frame ends on the arrival" : "60 frames a second");
        ResetEffects();
        burst_plays().clear();
        auto* g = new COlvaneGourai(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 12, 0), 0, 0.3, 1.7, 1);
        const double arrival = double(g->flightShare) * g->duration;
        if (exact) {
            step({0, arrival});
        } else {
            step_for(0.35, 1.0 / 60);
        }
        EXPECT_EQ(live_count<CThunderBall>(), 1u);
        const auto balls = live<CThunderBall>();
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(balls[0]->centre, D3DXVECTOR3(2, 0.1f, 0)) << "on the ground below, at 0.1";
        EXPECT_NEAR(balls[0]->time, -0.9 * 1.7, exact ? 1e-6 : 0.05) << "0.9 of the hover time late";
        step({0.1, 0.1});
        EXPECT_EQ(live_count<CThunderBall>(), 1u);
        const auto p = played();
        EXPECT_EQ(std::count(p.begin(), p.end(), "ef104"), 1);
        step_for(2.0, 0.1);
        EXPECT_EQ(live_count<COlvaneGourai>(), 0u);
    }
}

TEST_F(catalogue_talismans, TheHoldingTalismansBurstAtThreeUnitsUpIntoTheirBinding)
{
    DispatchEffect(thrown(445, D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(6, 7, 0), 2));
    const auto holds = live<COlvaneHold>();
    ASSERT_EQ(holds.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(holds[i]->end.y, 3) << "whatever the heights of caster and target";
        EXPECT_NEAR(apart(holds[i]->end, D3DXVECTOR3(6, 3, 0)), 2, 1e-5);
        const CBillboard& strip = *holds[i]->talisman;
        EXPECT_EQ(typeid(strip), typeid(CBillboard));
    }
    step({0, 0.2, 0.2});
    EXPECT_EQ(live_count<efEffect::CBatFailItem>(), 6u);
    const auto smokes = live<efEffect::CSmoke>();
    ASSERT_EQ(smokes.size(), 6u);
    EXPECT_NEAR(smokes[0]->time, -1.2, 1e-6);
    const sink_record_t rec = record();
    std::size_t puffs = 0;
    for (const auto& e : rec.elements)
        puffs += e.texture == "smoke_00" && e.layer == 2;
    EXPECT_EQ(puffs, 360u);
    step_for(1.6, 0.1);
    EXPECT_EQ(live_count<COlvaneHold>(), 0u) << "1.8 s in all";
}

TEST_F(catalogue_talismans, TheHeartSpiralThrowsThreeTalismansAndCollapsesOntoItsPointAtScaleZero)
{
    for (const float k : {3.0f, 0.0f}) {
        SCOPED_TRACE(k);
        ResetEffects();
        COlvaneSexy::Create(D3DXVECTOR3(1, 0, 1), k);
        const auto talismans = live<COlvaneSexy>();
        ASSERT_EQ(talismans.size(), 3u);
        for (std::size_t n = 0; n < 3; ++n) {
            EXPECT_NEAR(talismans[n]->time, -0.05 * double(n), 1e-12);
            EXPECT_EQ(talismans[n]->talisman->initial.color, 0xFFFFA0F0u);
            EXPECT_LT(apart(talismans[n]->end, D3DXVECTOR3(1 - k, 0, 1)), 1e-5f);
        }
        const sink_record_t rec = record();
        const auto hearts = rec.with_texture("heart_01");
        ASSERT_EQ(hearts.size(), 480u);
        double latest = 0;
        for (const auto* h : hearts) {
            latest = std::min(latest, h->age);
            if (k == 0) EXPECT_LT(apart(h->start.position, D3DXVECTOR3(1, 0, 1)), 1e-5f);
        }
        EXPECT_NEAR(latest, -(0.3 + 0.02 * 79), 1e-9);
    }
}

TEST_F(catalogue_talismans, WithoutItsStripATalismanStillLivesItsTimeAndCallsItsStrike)
{
    auto* g = new COlvaneGourai(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 12, 0), 0, 0.3, 1.7, 1);
    delete g->talisman;
    g->talisman = nullptr;
    step_for(0.5, 0.1);
    EXPECT_EQ(live_count<CThunderBall>(), 1u);
    device->BeginScene();
    DrawEffectLayer(2, 0xFFFFFFFFu);
    device->EndScene();
    step_for(2.0, 0.1);
    EXPECT_EQ(live_count<COlvaneGourai>(), 0u);
}

TEST_F(catalogue_talismans, TalismansOfNoFlightOrNoTimeAtAllStandAtTheirEndAndFinish)
{
    auto* g = new COlvaneGourai(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 12, 0), 1, 0, 0, 1);
    auto* h = new COlvaneHold(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 3, 0), 0, 0, 0.5, 1);
    auto* a = new COlvaneAttack(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(4, 0, 0), 0, 0, 1);
    EXPECT_EQ(g->PointAt(1), D3DXVECTOR3(0, 12, 0));
    EXPECT_FLOAT_EQ(g->RotationAt(1), 1) << "no hover time: no turn";
    step({0});
    EXPECT_EQ(h->talisman->current.position, D3DXVECTOR3(0, 3, 0));
    EXPECT_EQ(live_count<COlvaneGourai>() + live_count<COlvaneAttack>(), 0u);
    (void)a;
    step_for(1, 0.1);
    EXPECT_EQ(live_count<COlvaneHold>(), 0u);
}

} // namespace
