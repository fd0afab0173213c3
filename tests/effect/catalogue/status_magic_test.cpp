// Status clouds, magic squares and skill auras, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/magic_square.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/status.h"

#include <set>

namespace {

using efEffect::CBatStatus;
using efEffect::CMagicSquare;
using efEffect::CSkill;

class catalogue_status : public catalogue_sink {};

TEST_F(catalogue_status, AStatusRainsSmokeUntil07SecondsThenLetsBubblesRise)
{
    new CBatStatus(D3DXVECTOR3(0, 0, 0), 0xA032C832, 0x7832C832, 5);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef072", "ef098"}));
    step({0, 0.5});
    sink_record_t r = record();
    // Twelve emissions of 0.04 s, each a trio of falling puffs.
    EXPECT_EQ(r.count_texture("smoke_00"), 36u);
    EXPECT_EQ(r.count_texture("bubble_00"), 0u);
    // One long frame across 0.7 s: every emission it makes is a bubble.
    step({0.3});
    r = record();
    EXPECT_EQ(r.count_texture("bubble_00"), 8u);
    for (const auto* b : r.with_texture("bubble_00")) {
        EXPECT_EQ(b->kind, "sprite");
        EXPECT_EQ(b->layer, 5);
        EXPECT_EQ(b->start.color, 0x7832C832u);
    }
    step({0.4});
    EXPECT_EQ(live_count<CBatStatus>(), 0u) << "the frame that reaches 1.2 s ends it";
    EXPECT_EQ(record().count_texture("bubble_00"), 18u) << "and still emits";
}

TEST_F(catalogue_status, StatusIdsMakeTheirCloudsAndGlowRingsByScale)
{
    const struct {
        int id;
        float scale;
        std::size_t clouds, statuses, rings;
        float ring_size;
    } cases[] = {
        {492, 3, 1, 1, 3, 1.8f}, {499, 3, 1, 1, 3, 1.8f}, {500, 6, 1, 1, 3, 3.6f},
        {503, 3, 6, 5, 6, 1.8f}, {492, 0, 0, 1, 3, 1.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("effect id " + std::to_string(c.id) + " scale " + std::to_string(c.scale));
        ResetEffects();
        spied_calls().clear();
        spy_on(efEffect::catalogue::slot_t::SpawnGlowRing);
        DispatchEffect(request(c.id, c.scale));
        EXPECT_EQ(live_count<efEffect::CSmoke>(), c.clouds);
        EXPECT_EQ(live_count<CBatStatus>(), c.statuses);
        // The glow rings' calls are kept by the recorder in their slot.
        std::size_t rings = 0;
        for (const auto& call : spied_calls()) {
            ASSERT_EQ(call.slot, efEffect::catalogue::slot_t::SpawnGlowRing);
            EXPECT_FLOAT_EQ(call.size, c.ring_size);
            ++rings;
        }
        EXPECT_EQ(rings, c.rings);
    }
}

TEST_F(catalogue_status, AMagicSquareRenewsItsDiscTurningWithoutAJump)
{
    auto* square = new CMagicSquare(D3DXVECTOR3(0, 0, 0), 0x286464C8, -1.0f, 1.0, 2.6f);
    step({0});
    step_for(0.5625, 1.0 / 16);
    const sink_record_t r = record();
    ASSERT_EQ(r.count_texture("s_ring0"), 5u);
    // A disc starts at the circle's phase time × spin of the frame that makes it, so the circle
    // turns on without a jump.
    const float frames[] = {0.125f, 0.25f, 0.3125f, 0.4375f, 0.5f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(r.elements[i].start.rotation, -frames[i], 1e-5f) << "disc " << i;
        EXPECT_FLOAT_EQ(r.elements[i].start.position.y, 0.3f);
        EXPECT_EQ(r.elements[i].kind, "primitive");
    }
    // Untimed it outlives its duration, until its owner sets it back.
    square->SetAlpha(1);
    step_for(1.5, 1.0 / 16);
    EXPECT_EQ(live_count<CMagicSquare>(), 1u);
    square->SetPosition(D3DXVECTOR3(5, 0, 0));
    square->SetAlpha(0);
    step({1.0 / 16});
    EXPECT_EQ(live_count<CMagicSquare>(), 0u);
}

TEST_F(catalogue_status, ASkillAuraAtSpeed12EndsOnItsFourthPulse)
{
    new CSkill(D3DXVECTOR3(0, 0, 0), 0xC8C85032, 1.2, 3, 12);
    step({0});
    int frames = 0;
    double t = 0;
    std::set<const void*> circles, cylinders, streaks;
    while (live_count<CSkill>() && frames < 100) {
        step({1.0 / 64});
        t += 1.0 / 64;
        ++frames;
        const sink_record_t r = record();
        for (const auto* e : r.with_texture("circle_18"))
            circles.insert(e->billboard);
        for (const auto* e : r.with_texture("effect06"))
            streaks.insert(e->billboard);
        for (const auto& m : r.meshes) {
            EXPECT_EQ(m.texture, "effect09");
            cylinders.insert(m.model);
        }
    }
    // The fourth pulse comes when the time crosses 4 × 0.1 / 1.2 = 1/3 s.
    EXPECT_GE(t, 1.0 / 3);
    EXPECT_LT(t, 1.0 / 3 + 1.0 / 64);
    EXPECT_EQ(circles.size(), 4u);
    EXPECT_EQ(cylinders.size(), 4u);
    EXPECT_GT(streaks.size(), 15u) << "streaks every 0.02 / 1.2 s";
    // Stopped by its owner it ends at the next update.
    auto* stopped = new CSkill(D3DXVECTOR3(0, 0, 0), 0xC8C85032, 1.0, 3, 12);
    stopped->SetAlpha(0);
    step({0});
    EXPECT_EQ(live_count<CSkill>(), 0u);
}

} // namespace
