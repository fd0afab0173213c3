// The cures, revivals and the fortune on the recording sink: the cure's ball and disc and its
// layer by colour, the revival's timeline and its end, and the fortune's crosses and its end.
#include "catalogue_sink.h"
#include "effect/catalogue/cures.h"

#include <cmath>

namespace {

using efEffect::CCureBadStatus;
using efEffect::CFortune;
using efEffect::CRevival;

class catalogue_cures : public catalogue_sink {
protected:
    static std::vector<const CBillboard*> sparks()
    {
        std::vector<const CBillboard*> out;
        for (const auto& e : record().elements)
            if (e.kind == "after-image") out.push_back(e.billboard);
        return out;
    }
    static std::size_t count_of(const std::vector<std::string>& names, const std::string& name)
    {
        return std::size_t(std::count(names.begin(), names.end(), name));
    }
};

TEST_F(catalogue_cures, TheCureRisesFromABallOrThreeTimesAsMuchFromADisc)
{
    const double step_time = 0.4 / 17;
    const struct {
        float spread;
        std::size_t sparks;
    } cases[] = {{1.0f, 2}, {3.0f, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spread);
        ResetEffects();
        new CCureBadStatus(D3DXVECTOR3(0, 0, 0), 4, 0x78FFFFFF, c.spread);
        step({0, step_time});
        const auto made = sparks();
        ASSERT_EQ(made.size(), c.sparks);
        for (const CBillboard* b : made) {
            const D3DXVECTOR3 g = b->initial.position - D3DXVECTOR3(0, 2.8f, 0);
            if (c.spread > 1) {
                EXPECT_LE(std::hypot(g.x, g.z), c.spread + 1e-4f) << "on a disc of radius the spread";
                EXPECT_GE(g.y, 0);
                EXPECT_LE(g.y, 4);
            } else {
                EXPECT_LE(D3DXVec3Length(&g), 4 + 1e-4f) << "in a ball of radius 4 S";
            }
            const auto* after = static_cast<const CBBAfter*>(b);
            EXPECT_NEAR(after->afterImageInterval, 1.0 / 17, 1e-12);
            EXPECT_DOUBLE_EQ(after->afterImageDuration, b->duration);
            EXPECT_EQ(b->zEnable, 0);
        }
        EXPECT_EQ(sink_texture_name(made[0]->texture), "cross_00");
        EXPECT_EQ(sink_texture_name(made[1]->texture), "ball_03");
        EXPECT_FLOAT_EQ(made[0]->initial.halfWidth, 4 * made[1]->initial.halfWidth);
        step_for(0.4, 0.05);
        EXPECT_EQ(live_count<CCureBadStatus>(), 0u) << "ends after 7/17 s";
    }
}

TEST_F(catalogue_cures, TheCuresLayerFollowsItsColour)
{
    const struct {
        D3DCOLOR colour;
        int layer;
    } cases[] = {{0xFF000000, 2}, {0x78FFFFFF, 5}, {0xA0000001, 5}, {0x00010000, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        ResetEffects();
        new CCureBadStatus(D3DXVECTOR3(0, 0, 0), 1, c.colour, 1);
        step({0, 0.05});
        for (const CBillboard* b : sparks())
            EXPECT_EQ(b->layer, c.layer);
    }
    ResetEffects();
    burst_plays().clear();
    DispatchEffect(request(366, 2));
    EXPECT_EQ(played(), (std::vector<std::string>{"ef109"}));
    EXPECT_EQ(live<CCureBadStatus>().at(0)->colour, 0xA032C832u);
}

TEST_F(catalogue_cures, TheWideCureLandsItsStreaksFirst)
{
    efEffect::SpawnEffectId28(D3DXVECTOR3(0, 0, 0), 8);
    const sink_record_t streaks_rec = record();
    const auto streaks = streaks_rec.with_texture("ball_02");
    ASSERT_EQ(streaks.size(), 60u);
    for (std::size_t i = 0; i < streaks.size(); ++i) {
        EXPECT_NEAR(streaks[i]->age, -0.01 * double(i), 1e-9);
        EXPECT_EQ(streaks[i]->start.color, 0x786464C8u);
        const D3DXVECTOR3 landing = streaks[i]->billboard->positionChannel.p1;
        EXPECT_EQ(landing.y, 0);
        EXPECT_LE(std::hypot(landing.x, landing.z), 8 + 1e-4f);
    }
    const auto cures = live<CCureBadStatus>();
    ASSERT_EQ(cures.size(), 1u);
    EXPECT_DOUBLE_EQ(cures[0]->time, -0.6);
    EXPECT_FLOAT_EQ(cures[0]->spread, 8);
    EXPECT_FLOAT_EQ(cures[0]->sparkSize, 0.5f);
}

TEST_F(catalogue_cures, TheRevivalRainsCrossesThenGlintsAndEndsOnItsTenthWindGroup)
{
    auto* revival = new CRevival(D3DXVECTOR3(0, 0, 0), 1, 3, 1, true);
    revival->flags |= CEffect::flag_kept; // so that its count can be read after it ends
    const sink_record_t columns_rec = record();
    const auto columns = columns_rec.with_texture("effect01");
    ASSERT_EQ(columns.size(), 2u);
    for (const auto* c : columns) {
        EXPECT_EQ(c->start.anchorY, -1) << "hung by its upper edge";
        EXPECT_FLOAT_EQ(c->start.position.y, 9.6f);
        EXPECT_EQ(c->start.color, 0x50FFFFFFu);
        EXPECT_DOUBLE_EQ(c->lifetime, 1.8);
        EXPECT_FLOAT_EQ(c->billboard->sizeChannel.p1.y, 6) << "hangs down to 2.4 below the unit";
    }
    EXPECT_EQ(played(), (std::vector<std::string>{"ef107"}));
    step({0, 0.99});
    EXPECT_EQ(record().count_texture("cross_00"), 49u) << "one cross per 0.02 s boundary";
    step({0.16});
    EXPECT_EQ(record().count_texture("cross_00"), 49u) << "none after 1 s, even for boundaries before it";
    EXPECT_EQ(record().count_texture("cross_01"), 0u);
    step({0.1});
    EXPECT_EQ(record().count_texture("cross_01"), 1u + 3 * 2) << "the big glint and two glints per count";
    EXPECT_EQ(record().count_texture("wind_00"), 2u) << "the first wind group in the glints' frame";
    EXPECT_EQ(played_since(1), (std::vector<std::string>{"ef108", "ef112"}));
    EXPECT_EQ(revival->windGroups, 1);
    step({0.5, 0.5});
    EXPECT_EQ(revival->windGroups, 10) << "exactly ten, though the last frame crossed five boundaries";
    EXPECT_FALSE(revival->flags & CEffect::flag_registered) << "it ended";
    delete revival;
}

TEST_F(catalogue_cures, RevivalIdsChooseTheirGlintsAndColours)
{
    const struct {
        int id;
        float param;
        std::size_t crosses; // cross_01 at 1.2 s
        bool sounds;
        D3DCOLOR column;
    } cases[] = {
        {25, 2, 1 + 4, true, 0x50FFFFFF},
        {317, 2, 4, true, 0x505A5AE6},
        {317, 0, 0, false, 0x505A5AE6},
        {416, 0, 6, true, 0x50FFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " with " + std::to_string(c.param));
        ResetEffects();
        burst_plays().clear();
        halvex::core::EffectRequest r = request(c.id, 1);
        r.param = c.param;
        DispatchEffect(r);
        const sink_record_t made = record();
        EXPECT_EQ(made.with_texture("effect01").at(0)->start.color, c.column);
        step({0, 1.15, 0.1});
        EXPECT_EQ(record().count_texture("cross_01"), c.crosses);
        EXPECT_EQ(count_of(played(), "ef108"), c.sounds ? 1u : 0u);
    }
}

TEST_F(catalogue_cures, AHugeGlintCountFromTheRequestIsCapped)
{
    halvex::core::EffectRequest r = request(25, 1);
    r.param = 1e6f;
    DispatchEffect(r);
    const auto revivals = live<CRevival>();
    ASSERT_EQ(revivals.size(), 1u);
    EXPECT_EQ(revivals[0]->glints, CRevival::max_glints);
    step({0, 1.15, 0.1});
    EXPECT_EQ(record().count_texture("cross_01"), 1u + 2 * CRevival::max_glints);
}

TEST_F(catalogue_cures, TheFortuneRainsItsBlendUntil04SecondsAndThenEnds)
{
    new CFortune(D3DXVECTOR3(0, 0, 0), 1, 0x50C83232, 0x50969632, 0.8);
    EXPECT_EQ(record().elements.size(), 0u) << "nothing before its first update";
    EXPECT_TRUE(played().empty());
    step({0});
    const sink_record_t columns_rec = record();
    const auto columns = columns_rec.with_texture("effect01");
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->animators[4], "AnimLerpColor");
    EXPECT_DOUBLE_EQ(columns[0]->lifetime, 0.8);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef107"}));
    // Steps of 1/64 s: the last frame that ends by 0.4 s ends at 25/64 s.
    for (int frame = 1; frame <= 25; ++frame)
        step({1.0 / 64});
    EXPECT_EQ(live_count<CFortune>(), 1u);
    const sink_record_t crosses_rec = record();
    const auto crosses = crosses_rec.with_texture("cross_00");
    EXPECT_EQ(crosses.size(), 19u);
    for (const auto* c : crosses) {
        const D3DCOLOR colour = c->start.color;
        EXPECT_EQ(colour >> 24, 0xC8u);
        EXPECT_GE((colour >> 16) & 0xFF, 226u) << "red between 1.08 (255) and 0.89";
        EXPECT_EQ(colour & 0xFF, 127u) << "both blues are 0.496";
    }
    step({1.0 / 64});
    EXPECT_EQ(record().count_texture("cross_00"), 19u) << "a frame past 0.4 s emits nothing";
    EXPECT_EQ(live_count<CFortune>(), 0u) << "and the fortune leaves the table";
}

TEST_F(catalogue_cures, Id713MakesThreeFortunesAFewTenthsApartThatAllEnd)
{
    DispatchEffect(request(713, 2));
    const auto fortunes = live<CFortune>();
    ASSERT_EQ(fortunes.size(), 3u);
    EXPECT_DOUBLE_EQ(fortunes[0]->time, 0);
    EXPECT_DOUBLE_EQ(fortunes[1]->time, -0.3);
    EXPECT_DOUBLE_EQ(fortunes[2]->time, -0.6);
    EXPECT_EQ(fortunes[1]->colourA, 0x503232C8u);
    EXPECT_EQ(fortunes[2]->colourB, 0x503232C8u);
    step({0});
    step_for(1.2, 1.0 / 60);
    EXPECT_EQ(live_count<CFortune>(), 0u);
    step_for(2, 1.0 / 60);
    EXPECT_EQ(LiveEffectCount(), 0u) << "nothing of 713 is left in the table";
}

} // namespace
