// The ailments on the recording sink: the lowered status's streak count by frame step and its
// cap, the blinding's one burst a frame, the failed item's smoke, the spider webs' sounds, the
// poison spiral's plane, and the ids with their colours.
#include "catalogue_sink.h"
#include "effect/catalogue/ailments.h"
#include "effect/dispatch/in_place.h"

#include <cmath>

namespace {

using efEffect::CBatFailItem;
using efEffect::CDowner;
using S = efEffect::catalogue::slot_t;

class catalogue_ailments : public catalogue_sink {
protected:
    static std::size_t calls_of(S slot)
    {
        std::size_t n = 0;
        for (const auto& c : spied_calls())
            n += c.slot == slot;
        return n;
    }
    static std::size_t streaks() { return record().count_texture("ball_02"); }
};

TEST_F(catalogue_ailments, TheDownerEmitsOneStreakPerBoundaryAndStopsAtSixty)
{
    // t from 0.05 to 0.1 crosses 0.06, 0.075 and 0.09; from 0.1 to 0.15 also 0.105, 0.12, 0.135.
    const struct {
        double dt;
        int frames;
        int expected;
    } cases[] = {{0.05, 1, 3}, {0.05, 2, 6}, {0.05, 3, 10}, {0.015, 4, 4}, {0, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dt) + " x " + std::to_string(c.frames));
        ResetEffects();
        auto* d = new CDowner(D3DXVECTOR3(0, 0, 0), 3, 2, 0xC8969632);
        step({0});
        for (int i = 0; i < c.frames; ++i)
            step({c.dt});
        EXPECT_EQ(d->emitted, c.expected);
        EXPECT_EQ(streaks(), std::size_t(c.expected));
    }
    // A long frame makes the last streaks at once and ends the effect in that frame.
    ResetEffects();
    auto* d = new CDowner(D3DXVECTOR3(0, 0, 0), 3, 2, 0xC8969632);
    step({0, 0.5});
    EXPECT_EQ(d->emitted, 33);
    step({0.5});
    EXPECT_EQ(live_count<CDowner>(), 0u);
    EXPECT_EQ(streaks(), 60u) << "exactly sixty, however many boundaries the frame crossed";
    const sink_record_t all_rec = record();
    const auto all = all_rec.with_texture("ball_02");
    const sink_element_t& s = *all.front();
    EXPECT_EQ(s.layer, 2);
    EXPECT_EQ(s.kind, "primitive");
    const auto* p = static_cast<const CPrimitive*>(s.billboard);
    EXPECT_EQ(p->alignToAxis, 1);
    EXPECT_EQ(p->faceCamera, 1);
    EXPECT_LT(p->axis.y, -0.9f) << "the streaks fall";
    EXPECT_GE(s.start.position.y, 9.0f);
    EXPECT_LE(s.start.position.y, 10.5f);
    EXPECT_EQ(s.animators[0], "AnimLerp3D");
    EXPECT_EQ(s.animators[5], "AnimFadeInOut");
}

TEST_F(catalogue_ailments, AMovedDownerStartsItsLaterStreaksAtTheNewPlace)
{
    auto* d = new CDowner(D3DXVECTOR3(0, 0, 0), 3, 1, 0xC8969632);
    step({0, 0.1});
    d->SetPosition(D3DXVECTOR3(50, 0, 0));
    step({0.1});
    std::size_t near_old = 0, near_new = 0;
    const sink_record_t all_rec = record();
    for (const auto* s : all_rec.with_texture("ball_02"))
        (s->start.position.x > 25 ? near_new : near_old) += 1;
    EXPECT_EQ(near_old, 6u);
    EXPECT_EQ(near_new, 7u);
}

TEST_F(catalogue_ailments, TheBlindingBurstsOnItsFirstUpdateAndAtMostOnceAFrame)
{
    // A recorder in the burst's slot counts its calls.
    spy_on(S::SpawnEffectId363);
    DispatchEffect(request(365, 2));
    EXPECT_EQ(played(), (std::vector<std::string>{"ef072", "ef103", "ef098", "ef077b"}));
    step({0});
    EXPECT_EQ(calls_of(S::SpawnEffectId363), 1u) << "the zero-step first update bursts at once";
    const auto first = spied_calls().back();
    EXPECT_EQ(first.colours[0], 0xA0C86432u);
    EXPECT_FLOAT_EQ(first.size, 2);
    ASSERT_EQ(first.value_count, 1);
    EXPECT_EQ(first.values[0], 0) << "no bubbles";
    step({0.35});
    EXPECT_EQ(calls_of(S::SpawnEffectId363), 2u) << "one burst for a frame that crosses three boundaries";
    step({0.1});
    EXPECT_EQ(calls_of(S::SpawnEffectId363), 3u);
    step({0.02});
    EXPECT_EQ(calls_of(S::SpawnEffectId363), 3u) << "no boundary crossed";
    for (int i = 0; i < 20 && live_count<efEffect::CBatBlind>() > 0; ++i)
        step({0.1});
    EXPECT_EQ(calls_of(S::SpawnEffectId363), 10u) << "it ends with its tenth burst";
    EXPECT_EQ(live_count<efEffect::CBatBlind>(), 0u);
}

TEST_F(catalogue_ailments, TheFailedItemSmokeSinksInTriosUntil12Seconds)
{
    auto* f = new CBatFailItem(D3DXVECTOR3(0, 0, 0), 1, 0.8f, 0xA0B4B4B4, 0x78B4B4B4);
    step({0});
    EXPECT_TRUE(played().empty());
    step({0.01});
    EXPECT_EQ(played(), (std::vector<std::string>{"ef072", "ef103", "ef098"}));
    step({0.05});
    EXPECT_EQ(record().count_texture("smoke_00"), 9u) << "three groups of three";
    const sink_record_t all_rec = record();
    for (const auto* puff : all_rec.with_texture("smoke_00")) {
        EXPECT_EQ(puff->start.color & 0xFFFFFFu, 0xB4B4B4u);
        EXPECT_GE(puff->start.position.y, 1.6f) << "puffs start above the unit";
    }
    EXPECT_EQ(f->secondColour, 0x78B4B4B4u);
    step_for(1.2, 0.05);
    EXPECT_EQ(live_count<CBatFailItem>(), 0u);
}

TEST_F(catalogue_ailments, TheSpiderWebPlaysItsTickThreeTimesAndItsSweepOnce)
{
    DispatchEffect(request(93, 2));
    EXPECT_EQ(played(), (std::vector<std::string>{"ef044", "ef048"}));
    const sink_record_t r = record();
    std::vector<double> delays;
    for (const auto& s : r.pending_sounds) {
        EXPECT_EQ(s.name, "ef044");
        delays.push_back(s.delay);
    }
    ASSERT_EQ(delays.size(), 2u);
    EXPECT_NEAR(delays[0], 0.14, 1e-9);
    EXPECT_NEAR(delays[1], 0.28, 1e-9);
    const auto webs = r.with_texture("s_spiderweb");
    ASSERT_EQ(webs.size(), 5u);
    for (std::size_t i = 0; i < webs.size(); ++i) {
        EXPECT_NEAR(webs[i]->age, -0.07 * double(i), 1e-9);
        EXPECT_EQ(webs[i]->start.halfWidth, 0);
        EXPECT_EQ(webs[i]->depth_test, 0);
        const D3DXVECTOR2 grown = webs[i]->billboard->sizeChannel.p1;
        EXPECT_GE(grown.x, 0.8f * 3 - 1e-4f);
        EXPECT_LT(grown.x, 1.2f * 3);
    }
    step_for(0.3, 0.05);
    std::size_t ticks = 0;
    for (const auto& s : played())
        ticks += s == "ef044";
    EXPECT_EQ(ticks, 3u);
}

TEST_F(catalogue_ailments, ThePoisonSpiralFacesTheCameraAndItsArmsMirrorThroughTheCentre)
{
    // A recorder in the poison cloud's slot keeps its calls.
    spy_on(S::CBatPoison);
    const D3DXVECTOR3 p(1, 2, 3);
    const struct {
        const char* name;
        D3DXVECTOR3 forward;
        int flat_axis; // the coordinate every puff shares with p
    } views[] = {{"straight down", {0, -1, 0}, 1}, {"straight ahead", {0, 0, 1}, 2}, {"from the side", {1, 0, 0}, 0}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        ResetEffects();
        GetEffectCamera().forward = v.forward;
        efEffect::SpawnEffectId94(p, 3, 12, 6.2831855f, 0.9);
        const sink_record_t puffs_rec = record();
        const auto puffs = puffs_rec.with_texture("smoke_00");
        ASSERT_EQ(puffs.size(), 800u);
        // The layers list their puffs apart: the dark pairs on layer 2, then the purple on 5.
        for (std::size_t i = 0; i < puffs.size(); i += 2) {
            const D3DXVECTOR3 a = puffs[i]->start.position - p, b = puffs[i + 1]->start.position - p;
            const float pa[3] = {a.x, a.y, a.z};
            EXPECT_NEAR(pa[v.flat_axis], 0, 1e-4f);
            const D3DXVECTOR3 sum = a + b;
            EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-4f) << "the arms are mirrored through p";
            const bool dark = i < 400;
            EXPECT_EQ(puffs[i]->start.color, dark ? 0xC8000000u : 0x78643296u);
            EXPECT_EQ(puffs[i]->layer, dark ? 2 : 5);
            EXPECT_NEAR(puffs[i]->age, -double((i % 400) / 2) / 200 * 0.9, 1e-6);
        }
        EXPECT_NEAR(apart(puffs[0]->start.position, p), 12, 1e-3f) << "it winds in from the radius";
    }
    // The clouds wait for the spiral to close.
    const auto calls = spied_calls();
    ASSERT_GE(calls.size(), 2u);
    const auto& black = calls[calls.size() - 2];
    const auto& purple = calls.back();
    EXPECT_EQ(black.slot, S::CBatPoison);
    EXPECT_EQ(black.colours[0], 0xA0000000u);
    EXPECT_EQ(black.layer, 2);
    EXPECT_EQ(purple.colours[0], 0xA0643296u);
    EXPECT_EQ(purple.layer, 5);
    EXPECT_FLOAT_EQ(purple.size, 1);
}

TEST_F(catalogue_ailments, TheIdsDifferOnlyInTheirColours)
{
    const struct {
        int id;
        D3DCOLOR streak;
    } downers[] = {{38, 0xC8969632}, {357, 0xC8643296}, {39, 0xC8C83232}, {355, 0xC8C83232},
                   {40, 0xC8C86432}, {356, 0xC8C86432}, {391, 0xC86464C8}};
    for (const auto& c : downers) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        DispatchEffect(request(c.id, 2));
        const auto downers = live<CDowner>();
        ASSERT_EQ(downers.size(), 1u);
        EXPECT_EQ(downers[0]->colour, c.streak);
        EXPECT_FLOAT_EQ(downers[0]->spread, 3);
        EXPECT_FLOAT_EQ(downers[0]->height, 3);
        EXPECT_EQ(record().count_texture("cross_01"), c.id == 391 ? 40u : 0u);
    }
    for (int id : {37, 364}) {
        SCOPED_TRACE(id);
        ResetEffects();
        DispatchEffect(request(id, 3));
        const auto downers = live<CBatFailItem>();
        ASSERT_EQ(downers.size(), 1u);
        EXPECT_EQ(downers[0]->colour, id == 37 ? 0xA0B4B4B4u : 0xA0C86432u);
        EXPECT_EQ(downers[0]->secondColour, id == 37 ? 0x78B4B4B4u : 0x78C86432u);
        EXPECT_FLOAT_EQ(downers[0]->size, 1);
        EXPECT_FLOAT_EQ(downers[0]->height, 0.8f);
    }
}

TEST_F(catalogue_ailments, TheCrossesOf391ComeDownOneAfterAnother)
{
    efEffect::SpawnEffectId391(D3DXVECTOR3(0, 0, 0), 1);
    const sink_record_t crosses_rec = record();
    const auto crosses = crosses_rec.with_texture("cross_01");
    ASSERT_EQ(crosses.size(), 40u);
    for (std::size_t i = 0; i < crosses.size(); ++i) {
        EXPECT_NEAR(crosses[i]->age, -0.02 * double(i), 1e-9);
        EXPECT_FLOAT_EQ(crosses[i]->start.rotation, 3.1415927f / 4);
        EXPECT_EQ(crosses[i]->start.color, 0xB46464C8u);
    }
    EXPECT_GT(crosses.front()->start.position.y, crosses.back()->start.position.y);
}

} // namespace
