// The fireball and the fire shots on the recording sink: the trail laid at the slot points of
// a long frame, the colour rows by variant, the five fires along z at every size, and the
// shot aimed at its own start.
#include "catalogue_sink.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/fireball_shot.h"

#include <cmath>

namespace {

using efEffect::CFire;
using efEffect::CFireball;

class catalogue_fireball : public catalogue_sink {
protected:
    // The trail's puffs: smoke drifting on its own path (the head's copies stay where left).
    static std::vector<sink_element_t> trail(const sink_record_t& rec)
    {
        std::vector<sink_element_t> out;
        for (const auto& e : rec.elements)
            if (e.texture == "smoke" && e.animators[0] == "AnimBallistic3D") out.push_back(e);
        return out;
    }
};

TEST_F(catalogue_fireball, ALongFrameLaysItsPuffsAtTheSlotPointsNotAtTheHead)
{
    new CFireball(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 0xC8C85032, 1.0, 2);
    const sink_record_t start = record();
    ASSERT_EQ(start.elements.size(), 1u);
    EXPECT_EQ(start.elements[0].kind, "after-image");
    EXPECT_EQ(start.elements[0].texture, "smoke");
    EXPECT_EQ(played(), (std::vector<std::string>{"ef064", "ef063"}));
    step({0});
    EXPECT_TRUE(trail(record()).empty()) << "the zero step lays nothing";
    step({0.1});
    const auto puffs = trail(record());
    ASSERT_EQ(puffs.size(), 4u);
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(puffs[i].start.position.x, 0.25f * float(i), 1e-4f) << "at 0, 0.025, 0.05 and 0.075 s of 1 s";
        EXPECT_DOUBLE_EQ(puffs[i].lifetime, 0.4);
    }
    step_for(0.85, 0.1);
    EXPECT_EQ(live_count<CFireball>(), 1u);
    step({0.1});
    EXPECT_EQ(live_count<CFireball>(), 0u) << "ends on the frame that reaches its flight time";
}

TEST_F(catalogue_fireball, AFlightTimeOfZeroEndsAtOnceWithoutATrail)
{
    new CFireball(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 0xC8C85032, 0.0, 2);
    step({0});
    EXPECT_EQ(live_count<CFireball>(), 0u);
    EXPECT_TRUE(trail(record()).empty());
}

TEST_F(catalogue_fireball, TheShotsColoursFollowTheVariantAndItsFiresLightInARowAlongZ)
{
    const struct {
        int id;
        int variant;
        float scale;
        float size;
        D3DCOLOR smoke, fire_smoke, flame;
    } cases[] = {
        {659, 1, 1, 1, 0xC8C85032, 0xA0C85032, 0xC8F0321F}, {659, 4, 2, 2, 0x96969632, 0x78969632, 0xC8FFD700},
        {659, 5, 4, 4, 0x96C86496, 0x78C86496, 0xC8C86496}, {659, 7, 1, 1, 0x966464C8, 0x786464C8, 0xC81F32F0},
        {659, 2, 1, 1, 0x96FFFFFF, 0x78FFFFFF, 0xC8FFFFFF}, {659, 6, 1, 1, 0x96FFFFFF, 0x78FFFFFF, 0xC8FFFFFF},
        {659, 1, 0, 3, 0xC8C85032, 0xA0C85032, 0xC8F0321F}, {78, 5, 1, 3, 0xC8C85032, 0xA0C85032, 0xC8F0321F},
        {79, 1, 1, 3, 0x966464C8, 0x786464C8, 0xC81F32F0},
    };
    const D3DXVECTOR3 b(8, 0, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " variant " << c.variant << " scale " << c.scale);
        ResetEffects();
        burst_plays().clear();
        auto r = request(c.id, c.scale);
        r.direction = {b.x, b.y, b.z};
        r.variant = c.variant;
        r.param = 0.6f;
        DispatchEffect(r);
        const auto balls = live<CFireball>();
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(balls[0]->colour, c.smoke);
        EXPECT_FLOAT_EQ(balls[0]->size, c.size);
        EXPECT_DOUBLE_EQ(balls[0]->flightTime, double(0.6f));
        const auto fires = live<CFire>();
        ASSERT_EQ(fires.size(), 5u);
        const float zs[] = {0, 7, -7, 14, -14};
        for (std::size_t i = 0; i < fires.size(); ++i) {
            SCOPED_TRACE(i);
            const int row = int(i + 1) / 2;
            EXPECT_EQ(fires[i]->position, b + D3DXVECTOR3(0, 0, zs[i])) << "the offsets do not follow the size";
            EXPECT_NEAR(fires[i]->time, -(double(0.6f) + 0.15 * row), 1e-9);
            EXPECT_EQ(fires[i]->fireColour, c.fire_smoke);
            EXPECT_EQ(fires[i]->emberColour, c.flame);
            EXPECT_EQ(fires[i]->emberCount, row == 0 ? 18 : 0);
            EXPECT_FLOAT_EQ(fires[i]->smokeSize, row == 0 ? 4 * c.size / 3 : c.size);
            EXPECT_EQ(fires[i]->layer3, 0);
        }
        const sink_record_t rec = record();
        ASSERT_EQ(rec.pending_sounds.size(), 4u) << "the impact sounds wait for the fireball";
        for (const auto& s : rec.pending_sounds)
            EXPECT_NEAR(s.delay, double(0.6f), 1e-9);
        EXPECT_EQ(played(), (std::vector<std::string>{"ef064", "ef063"}));
    }
}

TEST_F(catalogue_fireball, AShotAimedAtItsOwnStartLaunchesAlongZ)
{
    EXPECT_EQ(efEffect::FireShotHeading(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 2, 3)), D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(efEffect::FireShotHeading(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(5, 2, 3)), D3DXVECTOR3(1, 0, 0));
    efEffect::SpawnEffectId659(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 2, 3), 3, 1, 0.5);
    for (const auto& e : record().elements) {
        const D3DXVECTOR3 v = e.billboard->positionChannel.p1;
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

} // namespace
