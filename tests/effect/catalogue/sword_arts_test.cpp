// The sword skills on the sink: the pillar's rings and their end, the spiral, and the slash
// flashes whatever way the camera looks.
#include "catalogue_sink.h"
#include "effect/catalogue/sword_arts.h"

#include <cmath>

namespace {

using efEffect::CSwordSkill04;
using efEffect::CSwordSkill05;

class catalogue_sword_arts : public catalogue_sink {
protected:
    // The glow streaks ("hit1" stretched along the slash) of the flashes, by start position.
    static std::vector<D3DXVECTOR3> flash_points(const sink_record_t& r)
    {
        std::vector<D3DXVECTOR3> out;
        for (const auto& e : r.elements)
            out.push_back(e.start.position);
        return out;
    }
    static bool near_any(const std::vector<D3DXVECTOR3>& points, const D3DXVECTOR3& q)
    {
        for (const auto& p : points)
            if (apart(p, q) < 1e-4f) return true;
        return false;
    }
};

TEST_F(catalogue_sword_arts, ALongFrameMakesRingsToTheSixthAndEndsWithoutThatFramesSmoke)
{
    new CSwordSkill04(D3DXVECTOR3(0, 0, 0), 2);
    EXPECT_EQ(record().count_texture("beam_02"), 1u);
    EXPECT_EQ(record().count_texture("ball_02"), 3u);
    step({0.0, 0.95});
    const sink_record_t r = record();
    EXPECT_EQ(r.meshes.size(), 6u);
    EXPECT_EQ(r.count_texture("smoke_00"), 0u);
    EXPECT_EQ(live_count<CSwordSkill04>(), 0u);
    EXPECT_EQ(played().size(), 8u);
}

TEST_F(catalogue_sword_arts, ThePillarSmokesUntilItsSixthRingAt06s)
{
    new CSwordSkill04(D3DXVECTOR3(0, 0, 0), 2);
    step({0.0});
    int frames = 0;
    while (live_count<CSwordSkill04>() > 0 && frames < 100) {
        step({1.0 / 64});
        ++frames;
    }
    EXPECT_EQ(frames, 39) << "0.6 s lies within the 39th frame";
    const sink_record_t r = record();
    EXPECT_EQ(r.meshes.size(), 5u) << "the first ring lived its 0.4 s";
    // The puffs of the last 0.4 s are still alive.
    EXPECT_NEAR(double(r.count_texture("smoke_00")), 39, 2);
}

TEST_F(catalogue_sword_arts, TheSpiralWindsTwoPuffsEveryStepForOneSecond)
{
    CSwordSkill05::Create(D3DXVECTOR3(0, 0, 0), 3);
    step({0.0});
    for (int n = 0; n < 25; ++n)
        step({1.0 / 64});
    EXPECT_EQ(record().count_texture("smoke_00"), 2u * 78u) << "one step every 0.005 s";
    for (int n = 0; n < 40; ++n)
        step({1.0 / 64});
    EXPECT_EQ(live_count<CSwordSkill05>(), 0u);
    const auto p = played();
    EXPECT_EQ(std::count(p.begin(), p.end(), "ef810"), 3);
}

// A camera looking straight down has no flat view direction: the line keeps the world's axes
// instead of losing its angle.
TEST_F(catalogue_sword_arts, SlashFlashesKeepTheirLineWhenTheCameraLooksStraightDown)
{
    const D3DXVECTOR3 p(1, 1, 1);
    const float a = 0.7f;
    const float b = a - 6.2831855f / 5;
    const D3DXVECTOR3 o = D3DXVECTOR3(std::sin(b), std::cos(b), 0) * (0.6f * 2);
    struct view_t {
        D3DXVECTOR3 forward;
        float mirror;
    };
    for (const view_t& v : {view_t{{0, -1, 0}, 1}, view_t{{0, 0.3f, 1}, 1}, view_t{{0, 0, -1}, -1}}) {
        ResetEffects();
        GetEffectCamera().forward = v.forward;
        EXPECT_DOUBLE_EQ(efEffect::SpawnSlashFlashes(p, 0x8cc86432, 2, a, 0xc8c86432), 0.025);
        const auto points = flash_points(record());
        ASSERT_FALSE(points.empty());
        for (const auto& q : points)
            ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        const D3DXVECTOR3 turned(v.mirror * o.x, o.y, v.mirror * o.z);
        EXPECT_TRUE(near_any(points, p - turned)) << "forward y " << v.forward.y;
        EXPECT_TRUE(near_any(points, p + turned)) << "forward y " << v.forward.y;
    }
}

} // namespace
