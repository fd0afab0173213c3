// Knife slashes and their bursts, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/knife.h"

namespace {

using efEffect::CKnifeSkill;

class catalogue_knife : public catalogue_sink {};

TEST_F(catalogue_knife, ASeriesOfCount0MakesTwoCrossingSlashesAFifthApart)
{
    for (int count : {0, -3}) {
        ResetEffects();
        CKnifeSkill::Create(D3DXVECTOR3(0, 0, 0), count, 1, 0);
        const auto slashes = live<CKnifeSkill>();
        ASSERT_EQ(slashes.size(), 2u) << count;
        EXPECT_DOUBLE_EQ(slashes[1]->time - slashes[0]->time, -0.2);
        EXPECT_NEAR(slashes[1]->rotation - slashes[0]->rotation, 1.5707963f, 1e-5f) << "the two diagonals";
    }
}

TEST_F(catalogue_knife, ASlashMakesThreeLinesAndEndsWithTheThirdEvenInOneLongFrame)
{
    new CKnifeSkill(D3DXVECTOR3(0, 0, 0), 0x786464c8, 0, 1, 6);
    step({0});
    step({0.05});
    EXPECT_EQ(record().count_texture("ball_03"), 1u);
    step({0.04, 0.04});
    EXPECT_EQ(live_count<CKnifeSkill>(), 0u) << "ends at 0.12 s";
    EXPECT_EQ(record().count_texture("ball_03"), 3u);
    ResetEffects();
    new CKnifeSkill(D3DXVECTOR3(0, 0, 0), 0x786464c8, 0, 1, 6);
    step({0, 1.0});
    EXPECT_EQ(live_count<CKnifeSkill>(), 0u);
    EXPECT_EQ(record().count_texture("ball_03"), 3u) << "three lines at once, no more";
}

TEST_F(catalogue_knife, TheSlashWithAFlashDividesItsAlphaInFifths)
{
    efEffect::SpawnEffectId157(D3DXVECTOR3(0, 0, 0), 0xc8643296, 1);
    const sink_record_t r = record();
    for (const auto* f : r.with_texture("hit1"))
        EXPECT_EQ(f->start.color >> 24, 160u);
    const auto slash = live<CKnifeSkill>();
    ASSERT_EQ(slash.size(), 1u);
    EXPECT_EQ(slash[0]->colour >> 24, 120u);
    EXPECT_FLOAT_EQ(slash[0]->length, 6);
}

TEST_F(catalogue_knife, DispatchedKnifeHitsRun)
{
    for (int id : {65, 157, 159, 203, 204, 228, 243, 250, 251, 303, 304, 376, 435, 641, 707, 708, 710}) {
        SCOPED_TRACE(id);
        ResetEffects();
        DispatchEffect(request(id));
        step({0, 0.1, 0.1});
        EXPECT_GT(record().elements.size(), 0u);
    }
}

} // namespace
