// The lasting field marks, smoke puffs and the paper spirit, the drill, the sweeps, thunder, the
// sword wave, the thunder pillar and the upper-cut column, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/drill.h"
#include "effect/catalogue/field_marks.h"
#include "effect/catalogue/rotate_attack.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/smoke_test.h"
#include "effect/catalogue/sword_skill.h"
#include "effect/catalogue/thunder_beam.h"
#include "effect/catalogue/upper.h"
#include "effect/lightning/bolt.h"

#include <algorithm>
#include <cmath>

namespace {

using efEffect::CCircleTrap;
using efEffect::CEncount;
using efEffect::CMagicBarrier;
using efEffect::CPlanetThunderSpark;
using efEffect::CSkillHit10;
using efEffect::CSmokeTest;
using efEffect::CSwordSkill;
using efEffect::CThunderBeam;
using efEffect::CTwinkle;
using efEffect::CUpper;
using efEffect::CVorlaSkill7;

class catalogue_lasting : public catalogue_sink {
protected:
    void TearDown() override
    {
        EffectUpdateMask = 0xFFFFFFFFu;
        for (CEffect* e : held_)
            delete e;
        held_.clear();
        efEffect::ResetUpperColourCycle();
        catalogue_sink::TearDown();
    }
    // Registers an effect the way its owner does: kept after its end, deleted by the owner.
    template <class T> T* hold(T* e)
    {
        e->flags |= CEffect::flag_kept;
        e->RegisterEffect(1);
        held_.push_back(e);
        return e;
    }
    // Billboards of the picture still within their lives.
    static std::size_t alive(const sink_record_t& r, const std::string& texture)
    {
        std::size_t n = 0;
        for (const auto* e : r.with_texture(texture))
            n += e->age < e->lifetime;
        return n;
    }
    static std::size_t count_played(const std::string& name)
    {
        const auto p = played();
        return std::size_t(std::count(p.begin(), p.end(), name));
    }

    std::vector<CEffect*> held_;
};

TEST_F(catalogue_lasting, ANewTrapAndBarrierShowTheirSteadyStateAtOnce)
{
    hold(new CCircleTrap(D3DXVECTOR3(0, 0, 0), 2));
    sink_record_t r = record();
    EXPECT_EQ(alive(r, "circle_02"), 2u);
    EXPECT_EQ(alive(r, "s_ring0"), 4u);
    EXPECT_EQ(alive(r, "circle_04"), 1u);
    EXPECT_EQ(alive(r, "ball_02"), 10u);

    ResetEffects();
    CEffect* barrier = DispatchEffect(request(698, 2));
    ASSERT_NE(barrier, nullptr);
    hold(barrier);
    EXPECT_EQ(alive(record(), "mag_deff"), 6u);
}

TEST_F(catalogue_lasting, SetParamRecoloursTheTrapButNeverItsShadowDiscs)
{
    CCircleTrap* trap = hold(new CCircleTrap(D3DXVECTOR3(0, 0, 0), 1));
    trap->SetParam(int(0x64ff0000));
    step({0});
    step_for(1.0, 0.05);
    const sink_record_t r = record();
    for (const auto& e : r.elements) {
        if (e.age > 0.9) continue; // made before the change
        if (e.texture == "circle_02")
            EXPECT_EQ(e.start.color, 0x78000000u);
        else
            EXPECT_EQ(e.start.color & 0xFFFFFFu, 0xff0000u) << e.texture;
    }
}

TEST_F(catalogue_lasting, AlphaZeroPausesEmissionButTheEncounterRingsGoOn)
{
    CEffect* marks[] = {hold(new CCircleTrap(D3DXVECTOR3(0, 0, 0), 1)), hold(new CTwinkle(D3DXVECTOR3(0, 0, 0), 1)),
                        hold(new CMagicBarrier(D3DXVECTOR3(0, 0, 0), 1)),
                        hold(CSmokeTest::Create(D3DXVECTOR3(0, 0, 0), 1))};
    auto* rings = hold(new CEncount(D3DXVECTOR3(0, 0, 0), 1));
    for (CEffect* e : marks)
        e->SetAlpha(0);
    rings->SetAlpha(0);
    step({0});
    step_for(2.0, 0.05);
    const sink_record_t r = record();
    for (const char* texture : {"s_ring0", "circle_02", "circle_04", "cross_00", "mag_deff", "smoke_00"})
        EXPECT_EQ(r.count_texture(texture), 0u) << texture << ": the prewarm has ended and nothing new came";
    EXPECT_GT(r.count_texture("ball_02"), 0u) << "the encounter rings emit at any alpha";
    for (CEffect* e : marks)
        EXPECT_TRUE(e->flags & CEffect::flag_registered) << "Update keeps answering true";
    marks[0]->SetAlpha(255);
    step({0.1});
    EXPECT_GT(record().count_texture("s_ring0"), 0u) << "emission resumes on its schedule";
}

TEST_F(catalogue_lasting, TheSmokeTestEmitsAClusterEveryInterval)
{
    CSmokeTest* smoke = hold(CSmokeTest::Create(D3DXVECTOR3(0, 0, 0), 1.0f / 3));
    step({0});
    step_for(0.6, 0.02);
    const sink_record_t r = record();
    EXPECT_EQ(r.elements.size(), 30u) << "ten clusters of three puffs in 0.6 s";
    for (const auto& e : r.elements) {
        const float d = D3DXVec3Length(&e.start.position);
        EXPECT_NEAR(d, 1.0f, 0.25f) << "a third of a unit of scale starts every puff one unit out";
    }
    (void)smoke;
}

TEST_F(catalogue_lasting, ThePaperSpiritIsHighestAt03Seconds)
{
    efEffect::SpawnEffectId705(D3DXVECTOR3(0, 0, 0), 2);
    const sink_record_t r = record();
    const auto spirits = r.with_texture("shikigami");
    ASSERT_EQ(spirits.size(), 1u);
    const CBillboard& b = *spirits[0]->billboard;
    const auto height = [&](double age) {
        D3DXVECTOR3 out;
        b.positionChannel.Run(&out, &b.initial.position, age, b.duration);
        return out.y;
    };
    EXPECT_NEAR(height(0.3), 6.0f, 1e-4f);
    for (double age : {0.1, 0.2, 0.29, 0.31, 0.5, 0.9})
        EXPECT_LT(height(age), height(0.3)) << age;
    EXPECT_NEAR(height(0.6), 2.0f, 1e-4f);
    EXPECT_NEAR(height(0.95), 2.0f, 1e-4f);
    EXPECT_EQ(record().pending_sounds.size(), 2u) << "two sounds 0.7 s later";
}

TEST_F(catalogue_lasting, TheHeldIdsComeBackAndTheRestRunAndEnd)
{
    for (int id : {696, 697, 698, 699}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        CEffect* e = DispatchEffect(request(id, 2));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->flags & CEffect::flag_registered) << "the requester registers it";
        hold(e);
    }
    step({0});
    step_for(1.0, 0.05);
    for (CEffect* e : held_)
        EXPECT_TRUE(e->flags & CEffect::flag_registered);
    for (CEffect* e : held_)
        delete e;
    held_.clear();
    for (int id : {2,  3,  705, 181, 184, 223, 224, 433, 182, 240, 241, 242, 194, 195, 196, 344, 463, 617, 41,
                   42, 43, 44,  45,  85,  86,  148, 350, 351, 352, 353, 354, 404, 405, 458, 460, 643, 644, 712}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        EXPECT_EQ(DispatchEffect(request(id, 3)), nullptr);
        step({0});
        step_for(4.0, 1.0 / 30);
        EXPECT_EQ(LiveEffectCount(), 0u);
    }
}

TEST_F(catalogue_lasting, ThePuppetsSmokeIdsLeaveSmoke)
{
    // Effect 2 is the puff of the puppets' smoke events and the moves' trails, 3 their cloud.
    DispatchEffect(request(2, 2));
    EXPECT_EQ(record().elements.size(), 2u) << "a puff is two billboards";
    ResetEffects();
    DispatchEffect(request(3, 2));
    const auto clouds = live<efEffect::CSmoke>();
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_DOUBLE_EQ(clouds[0]->time, 0.4) << "the cloud starts part-way through its life";
    EXPECT_FLOAT_EQ(clouds[0]->position.y, 0.5f);
    step({0});
    step({0.05});
    EXPECT_GT(record().elements.size(), 0u);
}

TEST_F(catalogue_lasting, DrillsPlayTheirSoundsOncePerDrillWithTheFlag)
{
    for (bool sounds : {true, false}) {
        ResetEffects();
        burst_plays().clear();
        new CSkillHit10(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), sounds, 0.3f);
        step({0});
        step_for(0.4, 1.0 / 60);
        EXPECT_EQ(live_count<CSkillHit10>(), 0u) << "a drill ends at 0.35 s";
        EXPECT_EQ(count_played("se910"), sounds ? 1u : 0u);
        EXPECT_EQ(count_played("ef704"), sounds ? 1u : 0u);
    }
    const auto flags = [](int id) {
        ResetEffects();
        DispatchEffect(request(id, 3));
        std::vector<std::pair<float, bool>> out;
        for (const CSkillHit10* d : live<CSkillHit10>())
            out.emplace_back(d->position.x, d->sounds);
        return out;
    };
    const auto ring = flags(184);
    ASSERT_EQ(ring.size(), 7u) << "the burst's drill and six on the ring";
    for (const auto& [x, sounds] : ring)
        EXPECT_TRUE(sounds) << x;
    const auto spread = flags(433);
    ASSERT_EQ(spread.size(), 7u);
    for (const auto& [x, sounds] : spread)
        EXPECT_EQ(sounds, std::abs(x) < 6) << "only the burst's drill and the first pair, at " << x;
    EXPECT_TRUE(std::any_of(spread.begin(), spread.end(), [](const auto& d) { return d.first == 15; }))
        << "the sideways offsets do not scale";
}

TEST_F(catalogue_lasting, ThePlanetSparkLaunchesItsBeamsAndEndsAt32Seconds)
{
    CEffect* spark = DispatchEffect(request(105, 1));
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(live_count<CThunderBeam>(), 1u);
    spark->RegisterEffect(1);
    EffectUpdateMask = 2;
    step({0});
    step_for(1.0, 0.05);
    EXPECT_EQ(live_count<CThunderBeam>(), 1u) << "a frozen spark launches nothing";
    EffectUpdateMask = 0xFFFFFFFFu;
    ResetEffects();
    spark = DispatchEffect(request(105, 1));
    spark->RegisterEffect(1);
    step({0});
    step_for(0.65, 0.05);
    EXPECT_EQ(live_count<CThunderBeam>(), 4u);
    step_for(3.1 - 0.65, 0.05);
    EXPECT_EQ(live_count<CPlanetThunderSpark>(), 1u);
    step({0.15});
    EXPECT_EQ(live_count<CPlanetThunderSpark>(), 0u) << "it ends in the frame that reaches 3.2 s";
    step_for(4.0, 0.1);
    EXPECT_EQ(LiveEffectCount(), 0u) << "the beams and what they threw end too";
}

TEST_F(catalogue_lasting, TheSwordWaveMakesThreeWavesAndOnlyTheStrongOneLightning)
{
    for (int id : {194, 195}) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        DispatchEffect(request(id, 4));
        step({0});
        step({1.0});
        EXPECT_EQ(record().count_texture("circle_11"), 3u) << "three waves, however long the frame";
        EXPECT_EQ(live_count<CLightningVolt>(), id == 195 ? 3u : 0u);
        step({0.05});
        EXPECT_EQ(live_count<CLightningVolt>(), id == 195 ? 3u : 0u) << "the lightning comes once";
    }
}

TEST_F(catalogue_lasting, APillarWithoutDelayHasNoStartFlashAnd617OfScale0UsesRadius6)
{
    new CVorlaSkill7(D3DXVECTOR3(0, 0, 0), true, 0, 2);
    EXPECT_EQ(record().count_texture("ball_02"), 3u) << "the three ground glows only";
    ResetEffects();
    new CVorlaSkill7(D3DXVECTOR3(0, 0, 0), false, 0.5, 2);
    EXPECT_EQ(record().count_texture("ball_02"), 4u);
    step({0});
    step({1.0});
    EXPECT_EQ(live_count<CVorlaSkill7>(), 0u) << "ends with its ninth cylinder";
    std::size_t cylinders = 0;
    for (const auto& m : record().meshes) {
        EXPECT_EQ(m.model->initial.bottomColor, 0x78c86432u);
        ++cylinders;
    }
    EXPECT_EQ(cylinders, 9u);

    ResetEffects();
    DispatchEffect(request(617, 0));
    const auto pillars = live<CVorlaSkill7>();
    ASSERT_EQ(pillars.size(), 6u);
    EXPECT_FLOAT_EQ(pillars[0]->size, 6.0f);
    EXPECT_FLOAT_EQ(pillars[5]->size, 9.0f);
}

TEST_F(catalogue_lasting, TheUpperCutColumnStopsAtSixtyStreaks)
{
    auto* column = new CUpper(D3DXVECTOR3(0, 0, 0), 1, 0xC8C85032, 0, false, 5);
    EXPECT_EQ(column->heightFactor, 1.0f) << "a height factor of 0 acts as 1";
    step({0});
    EXPECT_TRUE(record().elements.empty());
    step({1.0});
    EXPECT_EQ(live_count<CUpper>(), 0u);
    const sink_record_t r = record();
    EXPECT_EQ(r.count_texture("ball_02"), 60u);
    EXPECT_EQ(r.meshes.size(), 20u) << "the frame's cylinders come first";
}

TEST_F(catalogue_lasting, Id85CyclesItsColoursInOrder)
{
    constexpr D3DCOLOR cycle[7] = {0xC83232, 0xC86432, 0x969632, 0x32C832, 0x5FBEFF, 0x3232C8, 0x643296};
    efEffect::ResetUpperColourCycle();
    DispatchEffect(request(85, 2));
    step({0});
    step({0.02});
    const sink_record_t r = record();
    const auto streaks = r.with_texture("ball_02");
    ASSERT_EQ(streaks.size(), 4u);
    for (std::size_t i = 0; i < streaks.size(); ++i)
        EXPECT_EQ(streaks[i]->start.color & 0xFFFFFFu, cycle[i]) << i;
    EXPECT_EQ(efEffect::UpperStreakCycle(), 4);
    EXPECT_EQ(efEffect::UpperCylinderCycle(), 0) << "cylinders keep their own counter";

    ResetEffects();
    DispatchEffect(request(86, 2));
    step({0});
    step({0.02});
    const sink_record_t dark = record();
    for (const auto* e : dark.with_texture("ball_02"))
        EXPECT_EQ(e->start.color & 0xFFFFFFu, 0u) << "on layer 2 the same colour is a dark column";
}

} // namespace
