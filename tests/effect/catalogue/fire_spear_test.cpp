// The fire spear and the weapon volleys on the recording sink: the path through the turn point,
// the launch cue and the trail that lags a frame, the rings and the one impact on arrival (also
// in one long frame), the plain style's silence, a target straight above the caster, and what
// the volleys and the flash burst make.
#include "catalogue_sink.h"
#include "effect/billboard/kinds.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/fire_spear.h"
#include "effect/catalogue/streaks.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CFireSpear;

class catalogue_fire_spear : public catalogue_sink {
protected:
    static std::size_t trail_puffs()
    {
        const sink_record_t rec = record();
        return std::size_t(std::count_if(rec.elements.begin(), rec.elements.end(), [](const sink_element_t& e) {
            return e.texture == "smoke_00" && e.start.color == 0xC8C85032 && e.layer == 5;
        }));
    }
    static bool finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(catalogue_fire_spear, TheSpearRisesHangsAndFliesToItsTarget)
{
    CFireSpear spear("spear_f", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 4, 0), D3DXVECTOR3(10, 0, 0), 5, 0, 0, 0.5, 0.5,
                     0.25, -1);
    EXPECT_DOUBLE_EQ(spear.duration, 1.25);
    EXPECT_FLOAT_EQ(spear.riseEnd, 0.4f);
    EXPECT_FLOAT_EQ(spear.flightStart, 0.8f);
    EXPECT_EQ(spear.layer, 2);
    const struct {
        double u;
        D3DXVECTOR3 at;
    } rows[] = {{0, {0, 0, 0}},   {0.2, {0, 2, 0}}, {0.4, {0, 4, 0}},
                {0.7, {0, 4, 0}}, {0.9, {5, 2, 0}}, {1, {10, 0, 0}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.u);
        const D3DXVECTOR3 p = spear.PointAt(r.u);
        EXPECT_LT(apart(p, r.at), 1e-4f);
    }
    ASSERT_NE(spear.sprite, nullptr);
    EXPECT_FLOAT_EQ(spear.sprite->initial.halfWidth, 5 * 14.0f / 97);
    EXPECT_EQ(spear.sprite->faceCamera, 1);
    EXPECT_FLOAT_EQ(spear.sprite->sheet.cellWidth, 0.125f);
    EXPECT_EQ(spear.sprite->sheet.frameCount, 8);
    EXPECT_NE(spear.sprite->texture, nullptr);
}

TEST_F(catalogue_fire_spear, AFlightOfNoTimeEndsAtTheTargetAndASpearOfNoTimeArrivesAtOnce)
{
    {
        const CFireSpear no_flight("spear_n", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 4, 0), D3DXVECTOR3(6, 0, 0), 5, 0, 0,
                                   0.5, 0.5, 0, -1);
        EXPECT_EQ(no_flight.PointAt(1), D3DXVECTOR3(6, 0, 0));
    }
    auto* instant = new CFireSpear("spear_n", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 5, 2, 0,
                                   0, 0, 0, -1);
    EXPECT_TRUE(finite(instant->direction));
    step({0});
    EXPECT_EQ(live_count<CFireSpear>(), 0u) << "arrived on its first update";
    EXPECT_EQ(played(), std::vector<std::string>{"sb020"}) << "the impact, once";
}

TEST_F(catalogue_fire_spear, TheLaunchCueAndTheTrailComeInTheFireStyleOnlyTheTrailAFrameLate)
{
    auto* spear = new CFireSpear("spear_f", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 4, 0), D3DXVECTOR3(10, 0, 0), 4, 0, 0,
                                 0.5, 0.5, 0.25, 0.1);
    step({0, 0.1});
    EXPECT_EQ(played(), (std::vector<std::string>{"ef063", "ef064"}));
    EXPECT_EQ(trail_puffs(), 0u);
    step({0.1});
    EXPECT_EQ(trail_puffs(), 0u) << "0.15 s was crossed this frame; its slot comes with the next";
    step({0.1});
    const sink_record_t rec = record();
    std::vector<const sink_element_t*> puffs;
    for (const auto& e : rec.elements)
        if (e.texture == "smoke_00" && e.start.color == 0xC8C85032) puffs.push_back(&e);
    ASSERT_EQ(puffs.size(), 8u) << "one slot, for t = 0.2";
    for (const auto* p : puffs)
        EXPECT_NEAR(p->age, 0.1, 1e-9) << "a head start of the frame's length";
    EXPECT_LT(apart(puffs[0]->start.position, spear->PointAt(0.2 / 1.25)), 1e-4f);

    // The plain style never trails nor sounds its launch, even with an impact.
    ResetEffects();
    burst_plays().clear();
    new CFireSpear("spear_n", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 4, 0), D3DXVECTOR3(10, 0, 0), 4, 3, 0, 0.5, 0.5,
                   0.25, -1);
    for (int i = 0; i < 14; ++i)
        step({i == 0 ? 0.0 : 0.1});
    EXPECT_EQ(trail_puffs(), 0u);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef037", "sb020"}));
}

TEST_F(catalogue_fire_spear, RingsAtTheTurnAndOneImpactOnArrivalAlsoInOneLongFrame)
{
    const struct {
        const char* name;
        std::vector<double> steps;
    } cases[] = {{"frame by frame", {0, 0.5, 0.5, 0.1, 0.1, 0.05, 0.1}}, {"one long frame", {0, 2.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        burst_plays().clear();
        new CFireSpear("spear_f", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 4, 0), D3DXVECTOR3(10, 0, 0), 5, 2, 2, 0.5, 0.5,
                       0.25, 5.0);
        std::size_t rings = 0;
        for (double dt : c.steps) {
            step({dt});
            rings = std::max(rings, record().count_texture("wind_00"));
        }
        EXPECT_EQ(live_count<CFireSpear>(), 0u);
        EXPECT_EQ(live_count<efEffect::CFire>(), 1u) << "one impact";
        const auto p = played();
        EXPECT_EQ(std::count(p.begin(), p.end(), "ef037"), 1);
        EXPECT_EQ(std::count(p.begin(), p.end(), "ef044"), 1);
        EXPECT_EQ(std::count(p.begin(), p.end(), "ef704"), 1);
        if (c.steps.size() > 2) EXPECT_EQ(rings, 10u) << "two bursts of five";
    }
}

TEST_F(catalogue_fire_spear, ATargetStraightAboveTheCasterTurnsThemBehindAlongZ)
{
    // Straight above: the ground direction has no length; the weapons take (0, 0, 1).
    EXPECT_EQ(efEffect::GroundDirection(D3DXVECTOR3(1, 0, 1), D3DXVECTOR3(1, 9, 1)), D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(efEffect::GroundDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 3, -4)), D3DXVECTOR3(0, 0, -1));
    for (int id : {436, 439, 440, 448, 449}) {
        SCOPED_TRACE(id);
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 1);
        r.position = {1, 0, 1};
        r.direction = id == 440 ? r.position : std::array<float, 3>{1, 9, 1};
        DispatchEffect(r);
        const auto spears = live<CFireSpear>();
        ASSERT_FALSE(spears.empty());
        for (const CFireSpear* s : spears) {
            ASSERT_TRUE(finite(s->turn));
            ASSERT_TRUE(finite(s->direction));
        }
        if (id == 436 || id == 448 || id == 449) EXPECT_NEAR(spears[0]->turn.z, 1 - 5.75f, 1e-5);
        if (id == 440)
            for (const CFireSpear* s : spears)
                EXPECT_GT(s->turn.z, 1 + 7 - 14 - 1e-4) << "rallied 7 behind along z";
        step_for(3.5, 1.0 / 30);
        EXPECT_EQ(live_count<CFireSpear>(), 0u);
    }
}

TEST_F(catalogue_fire_spear, TheVolleysRingAndStrikeOnlyWithTheirSpears)
{
    const struct {
        int id;
        std::size_t count;
        const char* first_sword;
    } cases[] = {{438, 30, "sword_n"}, {440, 60, "sword_n"}, {439, 9, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        halvex::core::EffectRequest r = request(c.id, 2);
        r.direction = {8, 0, 0};
        DispatchEffect(r);
        const auto spears = live<CFireSpear>();
        ASSERT_EQ(spears.size(), c.count);
        int last_index = -1;
        for (std::size_t i = 0; i < spears.size(); ++i) {
            const CFireSpear* s = spears[i];
            const bool spear = c.id == 439 || i % 2 == 0;
            EXPECT_FLOAT_EQ(s->impactSize, spear ? 2.0f : 0.0f);
            EXPECT_EQ(s->rings, spear ? 1 : 0);
            EXPECT_EQ(s->fireStyle, c.id == 439 ? 1 : 0);
            EXPECT_GT(s->index, last_index) << "appended in creation order";
            last_index = s->index;
            if (c.id != 439) EXPECT_NEAR(s->time, -0.01 * double(i), 1e-12);
        }
        if (c.id == 439) {
            // All nine launch together 1.6 s after the call.
            for (const CFireSpear* s : spears)
                EXPECT_NEAR(s->launchTime - s->time, 1.6, 1e-9);
        }
    }
}

TEST_F(catalogue_fire_spear, TheFlashBurstRaisesItsRingsAndKeepsItsCylindersAtThePoint)
{
    halvex::core::EffectRequest r = request(444, 2);
    r.param = 3;
    DispatchEffect(r);
    const sink_record_t rec = record();
    EXPECT_EQ(live_count<efEffect::CConcentrate>(), 2u);
    const auto rings = rec.with_texture("circle_11");
    ASSERT_EQ(rings.size(), 3u);
    for (const auto* ring : rings)
        EXPECT_FLOAT_EQ(ring->start.position.y, 3);
    EXPECT_EQ(rec.with_texture("wind_00").size(), 10u);
    ASSERT_EQ(rec.meshes.size(), 5u) << "three discs and two cylinders";
    std::size_t at_ground = 0;
    for (const auto& m : rec.meshes)
        at_ground += m.model->initial.position.y == 0;
    EXPECT_EQ(at_ground, 2u);
}

} // namespace
