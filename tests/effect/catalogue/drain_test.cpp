// The drains in flight and after their arrival, their creators by effect id, and the rising
// motes, on the recording sink.
#include "catalogue_sink.h"
#include "effect/catalogue/drain.h"
#include "effect/lightning/beam.h"

#include <cmath>
#include <limits>

namespace {

using efEffect::CDrain;

class catalogue_drain : public catalogue_sink {
protected:
    void TearDown() override
    {
        EffectUpdateMask = 0xFFFFFFFFu;
        catalogue_sink::TearDown();
    }
    static CDrain* drain_to(const D3DXVECTOR3& target, double rate = 1.0)
    {
        return new CDrain(D3DXVECTOR3(0, 0, 0), target, 0.3f, efEffect::drain_blue, rate, 0);
    }
    static CBillboard* head_of(const CEffectBeam& beam)
    {
        return beam.children.empty() ? nullptr : beam.children.front();
    }
};

TEST_F(catalogue_drain, ADrainIntoItsOwnSourceArrivesAtOnceAndItsBeamFadesAfter)
{
    new CDrain(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 2, 3), 0.3f, efEffect::drain_purple, 1.0, 0);
    step({0});
    EXPECT_EQ(live_count<CDrain>(), 0u) << "it ends on the update on which it arrives";
    const auto beams = live<CEffectBeam>();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->lastPoint, 0) << "one point";
    EXPECT_EQ(beams[0]->color, 0xC8B428B4u);
    EXPECT_EQ(beams[0]->fadeAlongTrail, 0);
    CBillboard* head = head_of(*beams[0]);
    ASSERT_NE(head, nullptr);
    EXPECT_DOUBLE_EQ(head->duration, 0.3);
    EXPECT_EQ(head->initial.color, 0x78FF3CFFu);
    EXPECT_EQ(sink_texture_name(head->texture), "par01");
    EXPECT_EQ(uv_of(*head), "0 0.5 0.5 1");
    step_for(0.25, 0.05);
    EXPECT_EQ(live_count<CEffectBeam>(), 1u);
    step_for(0.15, 0.05);
    EXPECT_EQ(live_count<CEffectBeam>(), 0u) << "the beam ends by itself once its head has faded";
}

TEST_F(catalogue_drain, InFlightTheHeadLastsUntilTheArrivalThenFadesOverTheTrailTime)
{
    CDrain* drain = drain_to(D3DXVECTOR3(6, 0, 0));
    step({0});
    ASSERT_NE(drain->beam, nullptr);
    CEffectBeam* beam = drain->beam;
    EXPECT_EQ(head_of(*beam)->duration, double(std::numeric_limits<float>::max()));
    EXPECT_FLOAT_EQ(beam->width, 1.12f * 0.3f);
    double flight = 0;
    while (live_count<CDrain>() == 1 && flight < 3) {
        step({1.0 / 60});
        flight += 1.0 / 60;
    }
    ASSERT_EQ(live_count<CDrain>(), 0u);
    EXPECT_GT(beam->lastPoint, 5) << "a point every 1/60 s of flight";
    EXPECT_NEAR(head_of(*beam)->duration, flight + 0.3, 1e-9);
    EXPECT_NE(record().count_texture("ball_02"), 0u) << "the drops fall away behind it";
    EXPECT_EQ(beam->point[beam->lastPoint], D3DXVECTOR3(6, 0, 0));
    step_for(0.35, 1.0 / 60);
    EXPECT_EQ(live_count<CEffectBeam>(), 0u);
}

TEST_F(catalogue_drain, AFrozenDrainNeitherMovesNorShedsAndStaysAlive)
{
    CDrain* drain = drain_to(D3DXVECTOR3(0, 0, 30));
    step({0, 0.1});
    const D3DXVECTOR3 at = drain->point;
    const int points = drain->beam->lastPoint;
    const std::size_t drops = record().count_texture("ball_02");
    EffectUpdateMask = ~halvex::core::effect_group_ordinary;
    step({0.1, 0.1, 0.1, 0.1});
    EXPECT_EQ(drain->point, at);
    EXPECT_EQ(drain->beam->lastPoint, points);
    EXPECT_EQ(record().count_texture("ball_02"), drops);
    EXPECT_EQ(live_count<CDrain>(), 1u);
}

TEST_F(catalogue_drain, TheOrbTurnsFullyTowardTheTargetAfterOneOverItsRate)
{
    // After 0.5 s the drain at rate 2 steps straight at the target; the one at rate 1 still
    // leans along its launch.
    for (double rate : {1.0, 2.0}) {
        SCOPED_TRACE(rate);
        ResetEffects();
        CDrain* drain = drain_to(D3DXVECTOR3(200, 0, 0), rate);
        step({0});
        step_for(0.5, 0.05);
        const D3DXVECTOR3 before = drain->point;
        D3DXVECTOR3 toward = drain->target - before;
        D3DXVec3Normalize(&toward, &toward);
        step({0.05});
        D3DXVECTOR3 moved = drain->point - before;
        const float length = D3DXVec3Length(&moved);
        D3DXVec3Normalize(&moved, &moved);
        const float along = D3DXVec3Dot(&moved, &toward);
        if (rate == 2.0) {
            EXPECT_NEAR(length, 3.0f, 1e-4f) << "full speed: 60 units a second";
            EXPECT_NEAR(along, 1.0f, 1e-5f);
        } else {
            EXPECT_LT(along, 0.999f);
        }
    }
}

TEST_F(catalogue_drain, TheCreatorsSendTheirDrainsInTheirColoursWithTheirSounds)
{
    const struct {
        int id;
        std::size_t drains;
        D3DCOLOR beam;
        float size;
        double rate;
        std::vector<std::string> now;
        std::vector<std::string> later;
    } rows[] = {
        {315, 3, 0xC82828B4, 0.3f * 3 / 3, 1.0, {"ef048", "ef104"}, {"ef048", "ef048"}},
        {72, 3, 0xC8B428B4, 0.3f * 3, 1.0, {"ef048", "ef104"}, {"ef048", "ef048"}},
        {316, 3, 0xC8B428B4, 0.3f * 3 / 3, 1.0, {"ef048", "ef104"}, {"ef048", "ef048"}},
        {81, 3, 0xC82828B4, 0.3f * 3, 1.0, {"ef048", "ef098", "ef103"}, {"ef048", "ef048"}},
        {311, 3, 0xC82828B4, 0.3f * 3 / 3, 1.0, {"ef048", "ef098", "ef103"}, {"ef048", "ef048"}},
        {82, 3, 0xC8B428B4, 0.3f * 3, 1.0, {"ef048", "ef098", "ef103"}, {"ef048", "ef048"}},
        {313, 3, 0xC8B428B4, 0.3f * 3 / 3, 1.0, {"ef048", "ef098", "ef103"}, {"ef048", "ef048"}},
        {565, 3, 0xC828B428, 0.3f * 3, 1.0, {"ef048", "ef098", "ef103"}, {"ef048", "ef048"}},
        {155,
         6,
         0xC8B428B4,
         0.15f * 3,
         2.0,
         {"ef048", "ef098", "ef103"},
         {"ef048", "ef048", "ef048", "ef048", "ef048"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ResetEffects();
        burst_plays().clear();
        halvex::core::EffectRequest q = request(r.id, 3);
        q.position = {1, 0, 2};
        q.direction = {9, 0, 2};
        DispatchEffect(q);
        const auto drains = live<CDrain>();
        ASSERT_EQ(drains.size(), r.drains);
        for (std::size_t i = 0; i < drains.size(); ++i) {
            EXPECT_EQ(drains[i]->beamColour, r.beam);
            EXPECT_FLOAT_EQ(drains[i]->size, r.size);
            EXPECT_EQ(drains[i]->rate, r.rate);
            EXPECT_NEAR(drains[i]->time, -0.1 * double(i), 1e-12);
            EXPECT_GT(drains[i]->launch.y, 0.5f) << "it leaves upward";
        }
        EXPECT_EQ(played(), r.now);
        std::vector<std::string> later;
        for (const auto& s : record().pending_sounds)
            later.push_back(s.name);
        EXPECT_EQ(later, r.later);
    }
}

TEST_F(catalogue_drain, TheDrainTrioFliesBackFromTheTargetAfterItsDelay)
{
    halvex::core::EffectRequest q = request(399, 3);
    q.position = {1, 0, 2};
    q.direction = {9, 0, 2};
    q.param = 0.5f;
    DispatchEffect(q);
    const auto drains = live<CDrain>();
    ASSERT_EQ(drains.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drains[i]->point, D3DXVECTOR3(9, 0, 2));
        EXPECT_EQ(drains[i]->target, D3DXVECTOR3(1, 0, 2));
        EXPECT_FLOAT_EQ(drains[i]->size, 0.3f);
        EXPECT_EQ(drains[i]->headColour, 0x78FF3CFFu);
        EXPECT_EQ(drains[i]->dropColour, 0xA0B450B4u);
        EXPECT_NEAR(drains[i]->time, -(0.5 + 0.1 * double(i)), 1e-12);
    }
    std::vector<std::pair<std::string, double>> trio;
    for (const auto& s : record().pending_sounds)
        if (s.name == "ef048" || s.name == "ef098" || s.name == "ef103") trio.emplace_back(s.name, s.delay);
    ASSERT_EQ(trio.size(), 5u);
    const std::pair<std::string, double> expected[] = {
        {"ef048", 0.5}, {"ef048", 0.6}, {"ef048", 0.7}, {"ef098", 0.5}, {"ef103", 0.5}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(trio[i].first, expected[i].first);
        EXPECT_NEAR(trio[i].second, expected[i].second, 1e-9);
    }
}

TEST_F(catalogue_drain, MotesRiseOverADiscOneEveryHundredthOfASecond)
{
    const struct {
        D3DCOLOR colour;
        std::uint32_t alpha;
    } rows[] = {{0xC8643296, 93}, {0xFF643296, 153}, {0x00643296, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.alpha);
        ResetEffects();
        burst_plays().clear();
        efEffect::SpawnEffectId83(D3DXVECTOR3(0, 1, 0), r.colour, 2, 2);
        const sink_record_t rec = record();
        const auto motes = rec.with_texture("ball_02");
        ASSERT_EQ(motes.size(), 120u);
        for (std::size_t i = 0; i < motes.size(); ++i) {
            const sink_element_t& m = *motes[i];
            EXPECT_EQ(m.layer, 2);
            EXPECT_EQ(m.start.color, (0x643296u | (r.alpha << 24)));
            EXPECT_FLOAT_EQ(m.start.halfHeight, 2 * m.start.halfWidth);
            EXPECT_LE(std::hypot(m.start.position.x, m.start.position.z), 2.0f);
            EXPECT_EQ(m.animators[0], "AnimLerp3D");
            EXPECT_EQ(m.animators[5], "AnimFadeInOut");
        }
        double first = 0, last = 0;
        for (const auto* m : motes) {
            first = std::max(first, m->age);
            last = std::min(last, m->age);
        }
        EXPECT_EQ(first, 0.0);
        EXPECT_NEAR(last, -1.19, 1e-12) << "the last starts 1.19 s after the first";
        EXPECT_EQ(played(), std::vector<std::string>{"ef077b"});
    }
}

TEST_F(catalogue_drain, TheMoteIdsTakeTheirColoursAndSizes)
{
    const struct {
        int id;
        D3DCOLOR rgb;
        int layers;
    } rows[] = {{83, 0x643296, 1}, {312, 0x3232C8, 1}, {403, 0x969632, 1}, {453, 0xC83232, 1}, {314, 0x643296, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ResetEffects();
        DispatchEffect(request(r.id, 2));
        const sink_record_t rec = record();
        const auto motes = rec.with_texture("ball_02");
        ASSERT_GE(motes.size(), 120u);
        EXPECT_EQ(motes[0]->start.color & 0xFFFFFFu, r.rgb);
        EXPECT_EQ(motes[0]->layer, 5);
    }
    ResetEffects();
    DispatchEffect(request(464, 2));
    EXPECT_GE(record().count(2), 120u) << "464 adds a dark layer of motes below";
}

} // namespace
