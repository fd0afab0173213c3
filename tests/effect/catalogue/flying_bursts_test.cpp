// The smoke ball, the Reppa burst with its flying swirls, the magic hits, the slash rings and
// the petal storm on the recording sink: what each makes, when its delayed parts start, and
// that long frames cross their cues once.
#include "catalogue_sink.h"
#include "effect/catalogue/flying_bursts.h"
#include "effect/catalogue/knife.h"
#include "effect/catalogue/rotate_blow.h"
#include "effect/catalogue/smoke.h"
#include "effect/dispatch/in_place.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CReppa;

class catalogue_flying : public catalogue_sink {
protected:
    static halvex::core::EffectRequest aimed(int id, float scale, float flight)
    {
        halvex::core::EffectRequest r = request(id, scale);
        r.position = {0, 1, 0};
        r.direction = {8, 0, 2};
        r.param = flight;
        return r;
    }
    static std::size_t count_where(const sink_record_t& rec, const std::string& texture, D3DCOLOR colour)
    {
        return std::size_t(std::count_if(rec.elements.begin(), rec.elements.end(), [&](const sink_element_t& e) {
            return e.texture == texture && e.start.color == colour;
        }));
    }
};

TEST_F(catalogue_flying, TheSmokeBallLaysItsDiscTowardTheEyeAndFillsItFromTheMiddleOut)
{
    // Looking straight down, the disc lies flat 10 units above the point.
    aim_camera(D3DXVECTOR3(0, 30, 0.001f), D3DXVECTOR3(0, 0, 0));
    DispatchEffect(request(4));
    const sink_record_t rec = record();
    const auto puffs = rec.with_texture("smoke_00");
    ASSERT_EQ(puffs.size(), 600u);
    double first = -10, last = 0;
    for (const auto* p : puffs) {
        EXPECT_EQ(p->layer, 2);
        EXPECT_EQ(p->depth_test, 0);
        EXPECT_NEAR(p->start.position.y, 10, 1e-3);
        EXPECT_LE(std::hypot(p->start.position.x, p->start.position.z), 30.0f);
        EXPECT_GE(p->start.color >> 24, 140u);
        EXPECT_LE(p->start.color >> 24, 199u);
        EXPECT_EQ(p->animators[0], "AnimBallistic3D");
        first = std::max(first, p->age);
        last = std::min(last, p->age);
    }
    EXPECT_DOUBLE_EQ(first, -0.5) << "the first puff shows 0.5 s after the call";
    EXPECT_NEAR(last, -1.495, 1e-9);
    EXPECT_EQ(played(), std::vector<std::string>{"ef072"});
    EXPECT_EQ(live_count<efEffect::CSmokeBall>(), 1u);
    step({0, 0.5, 0.6});
    EXPECT_EQ(live_count<efEffect::CSmokeBall>(), 0u) << "the ball's own smoke ends at 1 s";
}

TEST_F(catalogue_flying, TheReppaBurstsWhenTheFirstSwirlArrivesAlsoInOneLongFrame)
{
    for (const double last_step : {0.25, 0.7}) {
        SCOPED_TRACE(last_step);
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(aimed(64, 0, 0.5f));
        const sink_record_t start = record();
        const auto swirls = start.with_texture("wind_00");
        ASSERT_EQ(swirls.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(swirls[i]->kind, "primitive");
            EXPECT_DOUBLE_EQ(swirls[i]->lifetime, 0.5);
            EXPECT_NEAR(swirls[i]->age, -0.1 * double(i), 1e-12);
            EXPECT_FLOAT_EQ(swirls[i]->start.halfWidth, 4.0f) << "0.8 of the default size 5";
            EXPECT_EQ(swirls[i]->start.color, 0xC86464C8u);
            EXPECT_EQ(swirls[i]->animators[2], "other") << "the anchor circles the path";
        }
        const auto reppas = live<CReppa>();
        ASSERT_EQ(reppas.size(), 1u);
        EXPECT_EQ(reppas[0]->position, D3DXVECTOR3(8, 0, 2));
        EXPECT_DOUBLE_EQ(reppas[0]->time, -0.5);
        step({0, 0.25});
        EXPECT_EQ(count_where(record(), "circle_11", 0x50644BC8), 0u) << "still waiting";
        step({last_step});
        if (last_step < 0.3) {
            // Frame by frame the burst is whole on the frame it comes; a long frame ages it
            // with the rest of the frame.
            const sink_record_t burst = record();
            EXPECT_EQ(count_where(burst, "circle_11", 0x50644BC8), 3u);
            EXPECT_EQ(count_where(burst, "circle_04", 0x50FFFFFF), 2u);
            EXPECT_EQ(count_where(burst, "circle_30", 0x64C86496), 3u);
            EXPECT_EQ(count_where(burst, "ball_02", 0xC86464C8), 32u);
        }
        EXPECT_EQ(live_count<CReppa>(), 0u) << "it bursts once and ends";
        const auto p = played();
        EXPECT_EQ(std::count(p.begin(), p.end(), "ef933"), 1);
    }
}

TEST_F(catalogue_flying, SwirlsOfNoFlightTimeEndOnTheirFirstFrame)
{
    DispatchEffect(aimed(64, 1, 0));
    step({0});
    EXPECT_EQ(record().count_texture("circle_11"), 3u) << "the burst comes at once";
    step({1.0 / 60, 0.1, 0.1, 0.1});
    EXPECT_EQ(record().count_texture("wind_00"), 0u);
}

TEST_F(catalogue_flying, MagicHitsTakeTheirSizeColourAndFormFromTheId)
{
    const struct {
        int id;
        float scale;
        float tail_size;
        D3DCOLOR tail;
        D3DCOLOR halved_glow; // 0: no rings of the plain hit
        float hit_size;
    } cases[] = {
        {63, 0, 3, 0xC86464C8, 0x645A5AE6, 5},  {63, 2, 3, 0xC86464C8, 0x645A5AE6, 2},
        {399, 2, 3, 0xC8C86496, 0x64C86496, 5}, {585, 0, 3, 0xC8C86496, 0x64C86496, 5},
        {612, 0, 3, 0xC8969632, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " scale " + std::to_string(c.scale));
        ResetEffects();
        DispatchEffect(aimed(c.id, c.scale, 0.4f));
        const sink_record_t rec = record();
        const auto swirls = rec.with_texture("wind_00");
        ASSERT_FALSE(swirls.empty());
        EXPECT_EQ(swirls[0]->start.color, c.tail);
        EXPECT_FLOAT_EQ(swirls[0]->start.halfWidth, c.tail_size);
        EXPECT_NEAR(swirls[0]->lifetime, 0.4, 1e-6) << "it arrives when the hit begins";
        const auto rings = rec.with_texture("circle_30");
        if (c.halved_glow == 0) {
            EXPECT_EQ(count_where(rec, "circle_30", 0x645A5AE6) + count_where(rec, "circle_30", 0x64C86496), 0u);
            continue;
        }
        ASSERT_EQ(rings.size(), 2u);
        for (const auto* r : rings) {
            EXPECT_EQ(r->start.color, c.halved_glow);
            EXPECT_LE(r->age, -0.4 + 1e-12);
        }
        const auto inner = rec.with_texture("circle_11");
        ASSERT_FALSE(inner.empty());
        EXPECT_FLOAT_EQ(inner[0]->billboard->sizeChannel.p1.x, 1.5f * c.hit_size) << "the ring's final size";
    }
}

TEST_F(catalogue_flying, TheColouredSlashRingCyclesFourColoursAndThrowsPetalsWithEachSlash)
{
    efEffect::SpawnEffectId587(D3DXVECTOR3(1, 0, 1));
    const auto slashes = live<efEffect::CKnifeSkill>();
    const auto petals = live<efEffect::CSakura>();
    ASSERT_EQ(slashes.size(), 24u);
    ASSERT_EQ(petals.size(), 24u);
    const D3DCOLOR pairs[4] = {0xC86496, 0x643296, 0xC83232, 0xFFFFFF};
    for (std::size_t i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slashes[i]->colour, 0x96000000u | pairs[i % 4]);
        EXPECT_EQ(petals[i]->colour, 0xF0000000u | pairs[i % 4]);
        EXPECT_NEAR(slashes[i]->time, -0.03 * double(i), 1e-12);
        EXPECT_NEAR(petals[i]->time, -0.03 * double(i), 1e-12);
        EXPECT_FLOAT_EQ(slashes[i]->length, 60);
        EXPECT_NEAR(apart(slashes[i]->position, D3DXVECTOR3(1, 5.6f, 1)), 11.2f, 1e-4);
        EXPECT_FLOAT_EQ(petals[i]->groundHeight, slashes[i]->position.y - 8);
    }
    EXPECT_EQ(record().count_texture("hit1"), 48u);
}

TEST_F(catalogue_flying, ThePetalStormStacksEightSourcesEachSixUnitsAboveItsGround)
{
    efEffect::SpawnEffectId586(D3DXVECTOR3(0, 2, 0));
    const auto petals = live<efEffect::CSakura>();
    ASSERT_EQ(petals.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(petals[i]->centre.y, 2 + 0.9f * float(i), 1e-5);
        EXPECT_NEAR(petals[i]->groundHeight, petals[i]->centre.y - 6, 1e-5);
        EXPECT_NEAR(petals[i]->time, -0.07 * double(i), 1e-12);
        EXPECT_FLOAT_EQ(petals[i]->petalSize, 0.3996f);
    }
    EXPECT_EQ(live_count<efEffect::CRotateBlow>(), 1u);
    EXPECT_EQ(record().pending_sounds.size(), 1u) << "the second ef810, 0.3 s later";
}

} // namespace
