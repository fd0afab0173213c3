// The wind blade and its burst, and the slash flurries, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/knife.h"

#include <cmath>

namespace {

using efEffect::CKnifeSkill;
using efEffect::CKnifeSkill04;

class catalogue_knife_skill : public catalogue_sink {};

TEST_F(catalogue_knife_skill, ASlashCountOfZeroMakesNothing)
{
    efEffect::SpawnKnifeSlash(D3DXVECTOR3(0, 0, 0), 0, 2, true, 0xa06464c8, 0.03);
    EXPECT_TRUE(record().elements.empty());
    EXPECT_EQ(LiveEffectCount(), 0u);
}

TEST_F(catalogue_knife_skill, TheFlurriesTakeTheRequestsCountOrTheirOwn)
{
    struct case_t {
        int id;
        float first;
        std::size_t slashes;
    };
    for (const case_t& c :
         {case_t{229, 2.9f, 2}, case_t{229, 0, 6}, case_t{229, 0.5f, 6}, case_t{246, -1, 6}, case_t{230, 0, 16},
          case_t{378, 3, 3}, case_t{207, 5, 16}, case_t{66, 0, 16}, case_t{389, 0, 24}}) {
        SCOPED_TRACE("effect id " + std::to_string(c.id) + " first value " + std::to_string(c.first));
        ResetEffects();
        halvex::core::EffectRequest r = request(c.id, 2);
        r.param = c.first;
        DispatchEffect(r);
        EXPECT_EQ(live_count<CKnifeSkill>(), c.slashes);
        EXPECT_EQ(record().count_texture("hit1"), 2 * c.slashes);
    }
}

TEST_F(catalogue_knife_skill, TheLongFlurryAddsSparksAndEverySlashWaitsItsTurn)
{
    DispatchEffect(request(389, 2));
    std::vector<double> waits;
    for (const CKnifeSkill* k : live<CKnifeSkill>())
        waits.push_back(-k->time);
    std::sort(waits.begin(), waits.end());
    ASSERT_EQ(waits.size(), 24u);
    EXPECT_NEAR(waits.back(), 23 * 0.03, 1e-6);
    // Sixteen sparks each, twelve in a spark circle.
    EXPECT_GT(record().elements.size(), 24u * (2 + 12 + 16) - 1);
}

// The blade turns once backwards about itself while its anchor circles once forwards.
TEST_F(catalogue_knife_skill, TheWindBladeTurnsBackWhileItsAnchorOrbitsForward)
{
    const float a = 0.4f;
    CKnifeSkill04::Create(D3DXVECTOR3(0, 0, 0), 2, a);
    const sink_record_t r = record();
    const auto blades = r.with_texture("wind_00");
    ASSERT_EQ(blades.size(), 1u);
    const CBillboard* blade = blades[0]->billboard;
    const float start = blade->initial.rotation;
    EXPECT_FLOAT_EQ(start, a + 1.5707964f);
    float last_rotation = start;
    float last_angle = -1;
    step({0.06});
    for (int n = 1; n <= 4; ++n) {
        step({0.06});
        const float angle = std::atan2(blade->current.anchorX, -blade->current.anchorY);
        const float unwrapped = angle < 1.5f ? angle + 6.2831855f : angle;
        EXPECT_LT(blade->current.rotation, last_rotation);
        EXPECT_GT(unwrapped, last_angle);
        EXPECT_NEAR(std::hypot(blade->current.anchorX, blade->current.anchorY), 0.5f, 1e-5f);
        EXPECT_NEAR(start - blade->current.rotation, 6.2831855 * blade->age / 0.3, 1e-4);
        EXPECT_NEAR(unwrapped, 1.5707964 + 6.2831855 * blade->age / 0.3, 1e-4);
        last_rotation = blade->current.rotation;
        last_angle = unwrapped;
    }
}

TEST_F(catalogue_knife_skill, TheBurstWaitsAFifteenthAndBurstsAheadInOneUpdate)
{
    const float a = 1.0f;
    CKnifeSkill04::Create(D3DXVECTOR3(0, 0, 0), 2, a);
    ASSERT_EQ(live_count<CKnifeSkill04>(), 1u);
    step({0.1});
    EXPECT_EQ(record().count_texture("ball_02"), 0u);
    step({0.1});
    EXPECT_EQ(live_count<CKnifeSkill04>(), 0u);
    const sink_record_t r = record();
    const auto balls = r.with_texture("ball_02");
    std::size_t waiting = 0;
    for (const auto* b : balls) {
        EXPECT_LE(apart(b->start.position, D3DXVECTOR3(1.6f * std::sin(a), 0, 1.6f * std::cos(a))), 0.8f * 2 * 0.5f);
        waiting += b->age < 0;
    }
    EXPECT_GE(balls.size(), 32u);
    EXPECT_GT(waiting, 0u) << "the balls wait up to 0.2 s";
    const auto p = played();
    EXPECT_EQ(std::count(p.begin(), p.end(), "ef907"), 1);
    EXPECT_EQ(std::count(p.begin(), p.end(), "ef909"), 1);
}

} // namespace
