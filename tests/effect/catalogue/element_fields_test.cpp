// The ice crystal fields and the tower, the thunder fields by count and flag (a request's count
// is bounded), and the two fire bursts, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/element_fields.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/fire_storm.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <cmath>
#include <limits>

namespace {

class catalogue_element_fields : public catalogue_sink {
protected:
    static std::vector<sink_mesh_t> meshes(const sink_record_t& r, const std::string& texture)
    {
        std::vector<sink_mesh_t> out;
        for (const auto& m : r.meshes)
            if (m.texture == texture) out.push_back(m);
        return out;
    }
    static std::vector<std::string> pending(const sink_record_t& r)
    {
        std::vector<std::string> out;
        for (const auto& s : r.pending_sounds)
            out.push_back(s.name + "@" + std::to_string(int(std::lround(s.delay * 10))));
        return out;
    }
};

TEST_F(catalogue_element_fields, AnIceFieldGrowsNineCrystalsWithPuffsOnlyWhenAskedFor)
{
    for (float puff : {0.9f, 0.0f}) {
        SCOPED_TRACE(puff);
        ResetEffects();
        const double late = efEffect::SpawnEffectId48(D3DXVECTOR3(0, 0, 0), 0.6f, puff, 0, 1.0f, 4.0f, 0.3);
        EXPECT_EQ(late, 0.8);
        const sink_record_t r = record();
        const auto crystals = meshes(r, "ice_00");
        ASSERT_EQ(crystals.size(), 9u);
        for (std::size_t i = 0; i < crystals.size(); ++i) {
            EXPECT_NEAR(crystals[i].duration, 0.8 - 0.01 * double(i), 1e-12);
            EXPECT_DOUBLE_EQ(crystals[i].time, -0.3);
            EXPECT_EQ(crystals[i].model->userValue, 10) << "floor(17 × 0.6)";
            EXPECT_NEAR(D3DXVec3Length(&crystals[i].model->axis), 1, 1e-5);
        }
        // The outer crystals lean out from the centre.
        EXPECT_GT(crystals[1].model->axis.z, 0);
        EXPECT_LT(crystals[2].model->axis.z, 0);
        EXPECT_EQ(r.count_texture("wind_00"), puff > 0 ? 36u : 0u);
        for (const auto* glow : r.with_texture("ball_02"))
            EXPECT_DOUBLE_EQ(glow->age, -0.3);
        EXPECT_EQ(pending(r), (std::vector<std::string>{"ef376@3", "ef051@3", "ef095@11", "ef376@11"}));
    }
}

TEST_F(catalogue_element_fields, TheIceIdsIgnoreTheRequestsScale)
{
    std::vector<D3DXVECTOR3> sizes[2];
    for (int k = 0; k < 2; ++k) {
        ResetEffects();
        seed(5);
        DispatchEffect(request(414, k == 0 ? 1.0f : 5.0f));
        for (const auto& m : meshes(record(), "ice_00"))
            sizes[k].push_back(m.model->initial.scale);
    }
    ASSERT_EQ(sizes[0].size(), 81u);
    EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(catalogue_element_fields, TheTowerStacksFiveFieldsALevelEveryTenthOfASecond)
{
    efEffect::SpawnEffectId50(D3DXVECTOR3(0, 0, 0), 1.0f, 0);
    const sink_record_t r = record();
    const auto crystals = meshes(r, "ice_00");
    ASSERT_EQ(crystals.size(), 45u);
    for (const auto& c : crystals) {
        const int level = int(std::lround(c.model->initial.position.y / 4));
        EXPECT_NEAR(c.time, -0.1 * level, 1e-12) << "level " << level;
    }
    EXPECT_EQ(r.count_texture("wind_00"), 20u) << "only the tower's own puffs";
}

TEST_F(catalogue_element_fields, ThunderFieldsByCountAndFlagWithTheRequestsCountBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        int id;
        float param, param2;
        std::size_t bolts, balls;
        std::uint32_t flash_alpha;
    } cases[] = {
        {"412: a diamond of radius 2", 412, 0, 0, 15, 5, 128},
        {"413: radius 4", 413, 0, 0, 75, 25, 64},
        {"51: radius 3", 51, 0, 0, 39, 13, 96},
        {"52: 2.9 truncates to 2, a square", 52, 2.9f, 0, 18, 9, 128},
        {"52: 7 takes the widest grid", 52, 7, 0, 242, 121, 32},
        {"54: a huge count takes the widest diamond", 54, 1e9f, 1, 183, 61, 32},
        {"52: a negative count makes nothing", 52, -3, 0, 0, 0, 0},
        {"54: not a number makes nothing", 54, nan, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        burst_plays().clear();
        halvex::core::EffectRequest r = request(c.id, 1.6f);
        r.param = c.param;
        r.param2 = c.param2;
        DispatchEffect(r);
        EXPECT_EQ(live_count<::CLightningVolt>(), c.bolts);
        EXPECT_EQ(live_count<CThunderBall>(), c.balls);
        const sink_record_t rec = record();
        const auto flashes = rec.with_texture("circle_11");
        EXPECT_EQ(flashes.size(), c.balls);
        for (const auto* f : flashes)
            EXPECT_EQ(f->start.color, (c.flash_alpha << 24) | 0x6464C8u);
        if (c.bolts == 0 && c.id != 412 && c.id != 413) EXPECT_TRUE(played().empty());
    }
}

TEST_F(catalogue_element_fields, AnOrangeFieldTakesItsOwnBoltPictureAndBallsOnlyAtTheCentre)
{
    efEffect::thunder_field_t f;
    f.count = 2;
    f.scale = 1;
    f.element = 0;
    f.centreOnly = 1;
    f.spacing = 2;
    f.delay = 0.25;
    efEffect::SpawnEffectId412(D3DXVECTOR3(0, 0, 0), f);
    const auto bolts = live<::CLightningVolt>();
    ASSERT_EQ(bolts.size(), 15u);
    for (const auto* b : bolts) {
        EXPECT_EQ(sink_texture_name(b->texture), "thunder_04");
        EXPECT_DOUBLE_EQ(b->time, -0.25);
        EXPECT_EQ(b->taperEnds, 1);
    }
    const auto balls = live<CThunderBall>();
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->centre, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(balls[0]->blueVariant);
    const sink_record_t r = record();
    for (const auto* flash : r.with_texture("circle_11"))
        EXPECT_EQ(flash->start.color, 0x80C86432u);
}

TEST_F(catalogue_element_fields, TheSpiralWindsOneAndAHalfTurnsWhileItRises)
{
    const D3DXVECTOR3 start(1, 2, 3), p1(0.5f, 2, 10);
    const struct {
        double age;
        float angle, rise;
    } cases[] = {{0, 0.5f, 0}, {0.4, 0.5f + 0.75f * 3.1415927f, 2.5f}, {0.8, 0.5f + 3 * 3.1415927f, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        D3DXVECTOR3 out;
        EXPECT_TRUE(efEffect::AnimSpiralRise3D(&out, &start, c.age, 0.8, nullptr, &p1, nullptr));
        EXPECT_NEAR(out.x, 1 + 2 * std::sin(c.angle), 1e-5);
        EXPECT_NEAR(out.y, 2 + c.rise, 1e-5);
        EXPECT_NEAR(out.z, 3 + 2 * std::cos(c.angle), 1e-5);
    }
}

TEST_F(catalogue_element_fields, TheRedFireClosesInRingsAndBurstsLate)
{
    DispatchEffect(request(714, 8));
    const sink_record_t r = record();
    const auto rings = meshes(r, "effect06");
    ASSERT_EQ(rings.size(), 5u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_NEAR(rings[i].time, -0.1 * double(i), 1e-12);
        EXPECT_EQ(rings[i].model->initial.scale, D3DXVECTOR3(24, 0, 24));
    }
    const auto smoke = r.with_texture("smoke_00");
    ASSERT_EQ(smoke.size(), 60u);
    EXPECT_NEAR(smoke[0]->age, -0.3, 1e-12);
    EXPECT_NEAR(smoke[19]->age, -0.68, 1e-12);
    EXPECT_EQ(smoke[0]->animators[0], "other") << "the spiral";
    EXPECT_EQ(played(), (std::vector<std::string>{"ef048", "ef075"}));
    EXPECT_EQ(pending(r), (std::vector<std::string>{"ef063@6", "ef064@6", "ef704@6"}));
    ASSERT_EQ(live_count<efEffect::CMolotov>(), 1u);
    EXPECT_DOUBLE_EQ(live<efEffect::CMolotov>()[0]->time, -0.6);
    EXPECT_FLOAT_EQ(live<efEffect::CMolotov>()[0]->smokeSize, 3.5f);
    ASSERT_EQ(live_count<efEffect::CFireStorm>(), 1u);
    EXPECT_DOUBLE_EQ(live<efEffect::CFireStorm>()[0]->time, -0.6);
    EXPECT_FALSE(live<efEffect::CFireStorm>()[0]->blue);

    ResetEffects();
    burst_plays().clear();
    DispatchEffect(request(715));
    EXPECT_EQ(played(), (std::vector<std::string>{"ef063", "ef064", "ef704"}));
    ASSERT_EQ(live_count<efEffect::CFireStorm>(), 1u);
    EXPECT_TRUE(live<efEffect::CFireStorm>()[0]->blue);
    ASSERT_EQ(live_count<efEffect::CMolotov>(), 1u);
    EXPECT_EQ(live<efEffect::CMolotov>()[0]->fireColour, 0x786464C8u);
}

} // namespace
