// The catastrophe on the recording sink: the stones, eruption and explosions of a long frame,
// the eruptions throwing stones every second time, the rumble at 2 s and 4 s only, the stones'
// end height whatever the scale, and its end with the explosion picture held throughout.
#include "catalogue_sink.h"
#include "effect/catalogue/catastrophe.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/special_fire.h"

#include <algorithm>

namespace {

using efEffect::CCatasStone;
using efEffect::CCatastrophe;

class catalogue_catastrophe : public catalogue_sink {
protected:
    static CCatastrophe* catastrophe()
    {
        const auto all = live<CCatastrophe>();
        return all.size() == 1 ? all[0] : nullptr;
    }
    static std::size_t plays_of(const std::string& name)
    {
        const auto p = played();
        return std::size_t(std::count(p.begin(), p.end(), name));
    }
};

TEST_F(catalogue_catastrophe, AFrameOfATenthMakesThreeStonesAndOneEruptionWithThreeExplosions)
{
    DispatchEffect(request(426, 2));
    CCatastrophe* c = catastrophe();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->size, 0.8f);
    EXPECT_EQ(GetEffectCameraPath().useCount, 1);
    step({0});
    step_for(1.0, 0.1);
    const std::size_t stones = live_count<CCatasStone>();
    const std::size_t fire = record().count_texture("explo_16");
    const int bursts = c->bursts;
    EXPECT_EQ(bursts, 4) << "one at each tenth from 0.6 s to 0.9 s";
    step({0.1});
    EXPECT_EQ(live_count<CCatasStone>(), stones + 3);
    EXPECT_EQ(c->bursts, bursts + 1);
    EXPECT_GE(record().count_texture("explo_16"), fire + 6) << "three explosions, each drawn in two layers";
}

TEST_F(catalogue_catastrophe, EruptionsThrowStonesEverySecondTime)
{
    new CCatastrophe(D3DXVECTOR3(0, 0, 0), 1);
    step({0});
    step_for(0.5, 0.125);
    ASSERT_EQ(catastrophe()->bursts, 0);
    step({0.125});
    ASSERT_EQ(catastrophe()->bursts, 1);
    EXPECT_EQ(record().count_texture("stone_01"), 0u) << "the first eruption (counter 0) throws none";
    step({0.125});
    ASSERT_EQ(catastrophe()->bursts, 2);
    EXPECT_GT(record().count_texture("stone_01"), 0u);
}

TEST_F(catalogue_catastrophe, TheGroundRumblesAtTwoAndFourSecondsAndTheSpellEndsAt7_5)
{
    new CCatastrophe(D3DXVECTOR3(0, 0, 0), 1);
    step({0});
    step_for(1.875, 0.125);
    EXPECT_EQ(plays_of("ef147"), 0u);
    step({0.125});
    EXPECT_EQ(plays_of("ef147"), 1u);
    step_for(2.0, 0.125);
    EXPECT_EQ(plays_of("ef147"), 2u);
    EXPECT_EQ(plays_of("ef148"), 2u);
    step_for(3.375, 0.125);
    ASSERT_NE(catastrophe(), nullptr);
    step({0.125});
    EXPECT_EQ(catastrophe(), nullptr);
    EXPECT_EQ(plays_of("ef077b"), 2u) << "nothing at 6 s";
    EXPECT_EQ(GetEffectCameraPath().useCount, 0);
    EXPECT_EQ(live_count<efEffect::CFieldFade>(), 1u);
}

TEST_F(catalogue_catastrophe, StonesRiseFromBuriedTo112_5AboveTheCentreAtAnyScale)
{
    for (float k : {1.0f, 3.0f}) {
        SCOPED_TRACE(k);
        ResetEffects();
        new CCatastrophe(D3DXVECTOR3(2, 1, 0), 0.4f * k);
        step({0, 0.125});
        const auto stones = live<CCatasStone>();
        ASSERT_EQ(stones.size(), 4u);
        for (const auto* s : stones) {
            EXPECT_NEAR(s->startPosition.y + s->drop, 113.5f, 1e-3f);
            EXPECT_LT(s->startPosition.y, 1) << "buried";
            EXPECT_NEAR(s->startPosition.y, 1 - 22.5f * s->scale.y, 1e-3f);
            EXPECT_LE(std::hypot(s->startPosition.x - 2, s->startPosition.z), 18 * k + 1e-3f);
            EXPECT_GE(s->duration, 2.4 - 1e-9);
            EXPECT_LE(s->duration, 3.6 + 1e-9);
        }
    }
}

} // namespace
