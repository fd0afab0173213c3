// Effects by id: every id runs headless, the fallback and the held ids, the ids with rules of
// their own (scale defaults, request conditions, creation-group changes, variants, repeats,
// the fixed thunder pattern, the pre-run fires) and the effects built in place. The catalogue
// is installed, and a recorder in front of every slot keeps each call before its body runs.
#include "../../graphics/field/log_capture.h"
#include "../burst/burst_fixture.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/fire_shots.h"
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"
#include "effect/dispatch/dispatcher.h"
#include "effect/dispatch/hit_colours.h"
#include "effect/dispatch/in_place.h"
#include "effect/effect_port.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace {

using efEffect::catalogue::call_t;
using S = efEffect::catalogue::slot_t;
using halvex::core::EffectRequest;

// What a filled slot hands back: an effect that records its updates.
struct probe_effect : CEffect {
    probe_effect() : CEffect(5, 1, 1, 0.0, 1) {}
    bool Update(double dt) override
    {
        steps.push_back({time, double(preRunAge), dt});
        return true;
    }
    struct step_t {
        double time, pre_run_age, dt;
    };
    std::vector<step_t> steps;
};

// Calls of filled slots, with the creation flag each saw.
struct seen_call_t {
    call_t call;
    int group_flag;
};
float spawn_distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

std::vector<seen_call_t>& seen()
{
    static std::vector<seen_call_t> calls;
    return calls;
}

CEffect* record_and_make(const call_t& call)
{
    seen().push_back({call, EffectCreationGroupFlag});
    return new probe_effect;
}

CEffect* record_only(const call_t& call)
{
    seen().push_back({call, EffectCreationGroupFlag});
    return nullptr;
}

// The dispatcher's calls that went on to the installed bodies, oldest first; the calls the
// bodies make of other slots are theirs, not the dispatcher's, and are not kept.
std::vector<call_t>& passed()
{
    static std::vector<call_t> calls;
    return calls;
}

// The installed catalogue's bodies, which the recorder calls after keeping the call.
std::array<efEffect::catalogue::slot_fn, efEffect::catalogue::slot_count>& bodies()
{
    static std::array<efEffect::catalogue::slot_fn, efEffect::catalogue::slot_count> table{};
    return table;
}

CEffect* record_and_run(const call_t& call)
{
    static int depth = 0;
    if (depth == 0) passed().push_back(call);
    const efEffect::catalogue::slot_fn body = bodies()[std::size_t(call.slot)];
    ++depth;
    CEffect* made = body ? body(call) : nullptr;
    --depth;
    return made;
}

class Dispatcher : public burst_test {
protected:
    void SetUp() override
    {
        burst_test::SetUp();
        efEffect::catalogue::clear_slots();
        efEffect::InstallCatalogue();
        for (std::size_t i = 0; i < efEffect::catalogue::slot_count; ++i) {
            auto& slot = efEffect::catalogue::slot(S(i));
            bodies()[i] = slot;
            slot = &record_and_run;
        }
        efEffect::ClearWarnings();
        seen().clear();
        passed().clear();
    }
    void TearDown() override
    {
        for (CEffect* e : made_)
            delete e;
        efEffect::catalogue::clear_slots();
        bodies().fill(nullptr);
        efEffect::ClearWarnings();
        seen().clear();
        passed().clear();
        burst_test::TearDown();
    }

    static EffectRequest request(int id, float scale = 1.0f)
    {
        EffectRequest r;
        r.id = id;
        r.position = {1, 2, 3};
        r.direction = {11, 2, 3};
        r.scale = scale;
        return r;
    }
    CEffect* dispatch(const EffectRequest& r)
    {
        CEffect* e = DispatchEffect(r);
        if (e && !(e->flags & CEffect::flag_registered)) made_.push_back(e);
        return e;
    }
    static std::vector<call_t> calls_of(S slot)
    {
        std::vector<call_t> out;
        for (const call_t& c : passed())
            if (c.slot == slot) out.push_back(c);
        for (const seen_call_t& c : seen())
            if (c.call.slot == slot) out.push_back(c.call);
        return out;
    }

    std::vector<CEffect*> made_;
};

TEST_F(Dispatcher, EveryIdRunsAndOnlyHeldIdsAnswer)
{
    efEffect::catalogue::slot(S::SpawnEffectId96) = &record_and_make;
    int held = 0;
    for (int id = 1; id <= 716; ++id) {
        for (float scale : {0.0f, 1.0f}) {
            EffectRequest r = request(id, scale);
            r.param = 3;
            r.variant = 2;
            passed().clear();
            CEffect* e = dispatch(r);
            const bool fallback = id == 106 || id == 108 || id == 109;
            if (fallback) EXPECT_TRUE(passed().empty()) << "id " << id;
            if (scale == 1.0f && efEffect::IsHeldEffectId(id)) ++held;
            if (!efEffect::IsHeldEffectId(id)) EXPECT_EQ(e, nullptr) << "id " << id;
        }
        UpdateEffects(1.0 / 60);
    }
    EXPECT_EQ(held, 86);
}

TEST_F(Dispatcher, OutOfRangeAndMissingIdsMakeNothingAndAreNamedOnce)
{
    // An id without a case used to leave behind an emitter that nothing registered or freed.
    LogCapture log;
    efEffect::ClearWarnings();
    const unsigned before = LiveEffectCount();
    for (int id : {-5, 0, 106, 108, 109, 717, 100000}) {
        passed().clear();
        EffectRequest r = request(id, 2.5f);
        EXPECT_EQ(dispatch(r), nullptr) << id;
        EXPECT_EQ(dispatch(r), nullptr) << id;
        EXPECT_TRUE(passed().empty()) << id;
    }
    EXPECT_EQ(LiveEffectCount(), before);
    const std::string text = log.text();
    for (int id : {-5, 0, 106, 108, 109, 717, 100000}) {
        const std::string line = "no effect for id(" + std::to_string(id) + ")";
        const auto first = text.find(line);
        EXPECT_NE(first, std::string::npos) << line;
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << line << " is logged once";
    }
    efEffect::ClearWarnings();
}

TEST_F(Dispatcher, HeldIdsReturnTheirObjectOrTheSlots)
{
    // A held id hands back what its slot made; the same slot behind a fire-and-forget id does not.
    efEffect::catalogue::slot(S::SpawnEffectId96) = &record_and_make;
    efEffect::catalogue::slot(S::CBlizzard) = &record_and_make;
    EXPECT_NE(dispatch(request(96)), nullptr);
    EXPECT_NE(dispatch(request(142)), nullptr);
    EXPECT_NE(dispatch(request(100)), nullptr);
    const std::size_t made = seen().size();
    EXPECT_EQ(dispatch(request(684)), nullptr) << "two blizzards, none returned";
    EXPECT_EQ(seen().size(), made + 2);
}

// A table not installed (a bare test) may still hold empty slots: one behind a held id answers
// null, makes nothing and is named in the log once.
TEST_F(Dispatcher, AnEmptySlotMakesNothingAndIsLoggedOnce)
{
    efEffect::catalogue::slot(S::CGroundFlame_Create) = nullptr;
    LogCapture log;
    const unsigned before = LiveEffectCount();
    EXPECT_EQ(dispatch(request(97)), nullptr);
    EXPECT_EQ(dispatch(request(126)), nullptr);
    EXPECT_EQ(LiveEffectCount(), before);
    const std::string text = log.text();
    const std::string line = "the catalogue slot CGroundFlame_Create is empty";
    const auto first = text.find(line);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "logged once";
    EXPECT_STREQ(efEffect::catalogue::slot_name(S::CGroundFlame_Create), "CGroundFlame_Create");
}

TEST_F(Dispatcher, ScaleDefaultsConditionsAndFlags)
{
    struct case_t {
        int id;
        float scale, param, param2;
        S slot;
        std::size_t calls;
        float size;        // of the first call; NaN: not checked
        float first_value; // NaN: not checked
    };
    const float nan = std::nanf("");
    const case_t cases[] = {
        {63, 0, 0, 0, S::SpawnEffectId63, 1, 5, nan},
        {620, 0, 0, 0, S::CReppa, 1, 5, nan},
        {616, 0, 0, 0, S::CHoumeizan, 1, 6, nan},
        {659, 0, 0, 0, S::SpawnEffectId659, 1, 3, nan},
        {659, 2, 0, 0, S::SpawnEffectId659, 1, 2, nan},
        {350, 1, 0, 0, S::CUpper, 1, 1, nan},
        {350, 1, 0.5f, 0, S::CUpper, 0, nan, nan},
        {372, 2, 1, 3, S::CUpper, 0, nan, nan},
        {372, 2, 1, 3, S::CEffectEnchant, 1, 6, nan},
        {372, 2, 0, 3, S::CUpper, 1, 2, 3},
        {52, 1, 2, 0, S::SpawnEffectId51, 1, 1, 2},
        {51, 1, 2, 5, S::SpawnEffectId51, 1, 1.6f, 3},
        {216, 1, 0.5f, 0, S::count, 0, nan, nan},
        {701, 1, 0, 0, S::CSakura, 1, 1, nan},
        {318, 1, 0, 0, S::CHeal, 1, 1, 1},
        {318, 1, 0, 2.5f, S::CHeal, 1, 1, 2.5f},
        {1, 10, 0, 0, S::CExplode, 1, 10, 3},
        {1, 1, 0, 0, S::CExplode, 1, 1, 1.3f},
    };
    for (const case_t& c : cases) {
        passed().clear();
        EffectRequest r = request(c.id, c.scale);
        r.param = c.param;
        r.param2 = c.param2;
        dispatch(r);
        if (c.slot == S::count) continue;
        const auto calls = calls_of(c.slot);
        ASSERT_EQ(calls.size(), c.calls) << "id " << c.id << " param " << c.param;
        if (calls.empty()) continue;
        if (!std::isnan(c.size)) EXPECT_FLOAT_EQ(calls[0].size, c.size) << "id " << c.id;
        if (!std::isnan(c.first_value)) EXPECT_FLOAT_EQ(calls[0].values[0], c.first_value) << "id " << c.id;
    }
    // 52's flag follows param2; 701 lasts 2 s without a param.
    EffectRequest r = request(52);
    r.param2 = 0.25f;
    passed().clear();
    dispatch(r);
    EXPECT_EQ(calls_of(S::SpawnEffectId51)[0].values[1], 1.0f);
    r = request(701);
    passed().clear();
    dispatch(r);
    EXPECT_EQ(calls_of(S::CSakura)[0].values[4], 2.0f);
    EXPECT_STREQ(calls_of(S::CSakura)[0].text, "sakura");
}

TEST_F(Dispatcher, BodiesRaiseTheCreationFlagAroundTheirCombos)
{
    efEffect::catalogue::slot(S::CCombo) = &record_only;
    efEffect::catalogue::slot(S::CEffectEnchant) = &record_only;
    efEffect::catalogue::slot(S::CUpper) = &record_only;
    for (int id : {7, 10, 178, 331, 658}) {
        seen().clear();
        EffectCreationGroupFlag = 0;
        dispatch(request(id));
        ASSERT_FALSE(seen().empty()) << id;
        for (const auto& s : seen()) {
            const bool raised = id != 7 && s.call.slot != S::CEffectEnchant;
            EXPECT_EQ(s.group_flag, raised ? 1 : 0)
                << "id " << id << " " << efEffect::catalogue::slot_name(s.call.slot);
        }
        EXPECT_EQ(EffectCreationGroupFlag, 0) << id;
    }
}

TEST_F(Dispatcher, VariantsPickTheirColours)
{
    struct case_t {
        int id, variant;
        S slot;
        D3DCOLOR colour;
        int layer;
    };
    const case_t cases[] = {
        {686, 9, S::SpawnRingParticle, 0x32ffffff, 5},
        {686, 12, S::SpawnRingParticle, 0x3c000000, 2},
        {686, 7, S::SpawnRingParticle, 0x503232c8, 5},
        {658, 2, S::CUpper, 0xc832c832, 5},
        {658, 7, S::CUpper, 0xc86464c8, 5},
        {658, 7, S::CEffectEnchant, 0x646464c8, 5},
        {510, 7, S::CSkill, 0xc86464c8, 5},
        {510, 9, S::CSkill, 0xc8ffffff, 5},
    };
    for (const case_t& c : cases) {
        passed().clear();
        EffectRequest r = request(c.id);
        r.variant = c.variant;
        dispatch(r);
        const auto calls = calls_of(c.slot);
        ASSERT_FALSE(calls.empty()) << c.id;
        EXPECT_EQ(calls[0].colours[0], c.colour) << "id " << c.id << " variant " << c.variant;
        EXPECT_EQ(calls[0].layer, c.layer) << c.id;
    }
    for (auto [kind, c1] : std::map<int, D3DCOLOR>{{0, 0x8c6464c8}, {7, 0x8c6464c8}, {2, 0xb43232c8}}) {
        D3DCOLOR got = 0;
        HitColorsFlash(kind, &got, nullptr, nullptr, nullptr);
        EXPECT_EQ(got, c1) << kind;
    }
}

TEST_F(Dispatcher, RepeatedAndPlacedPieces)
{
    // 580: the 17th burst stands where the first did, 0.256 s later.
    dispatch(request(580));
    const auto bursts = calls_of(S::SpawnMagicBurst);
    ASSERT_EQ(bursts.size(), 32u);
    EXPECT_EQ(bursts[16].position, bursts[0].position);
    EXPECT_NEAR(bursts[16].delay - bursts[0].delay, 0.256, 1e-9);

    // 447 toward an exact diagonal faces along x.
    EffectRequest r = request(447);
    r.direction = {6, 2, 8}; // dx = dz = 5
    passed().clear();
    dispatch(r);
    const auto gourai = calls_of(S::COlvaneGourai);
    ASSERT_EQ(gourai.size(), 7u);
    EXPECT_FLOAT_EQ(gourai[0].values[0], 3.1415927f / 2);
    r.direction = {-4, 2, -2};
    passed().clear();
    dispatch(r);
    EXPECT_FLOAT_EQ(calls_of(S::COlvaneGourai)[6].values[0], -3.1415927f / 2);

    // 617 without a scale rings five skills at radius 6.
    passed().clear();
    dispatch(request(617, 0));
    const auto skills = calls_of(S::CVorlaSkill7);
    ASSERT_EQ(skills.size(), 6u);
    for (int n = 0; n < 5; ++n)
        EXPECT_NEAR(spawn_distance(skills[std::size_t(n)].position, D3DXVECTOR3(1, 2, 3)), 6.0f, 1e-4f);

    // 154: one hit per count, each a copy with param 90 and param2 3, 0.05 s apart and moved
    // within the scale.
    r = request(154, 2);
    r.param = 3.7f;
    passed().clear();
    dispatch(r);
    const auto hits = calls_of(S::SpawnEffectId154);
    ASSERT_EQ(hits.size(), 3u);
    for (std::size_t n = 0; n < hits.size(); ++n) {
        EXPECT_EQ(hits[n].request.param, 90.0f);
        EXPECT_EQ(hits[n].request.param2, 3.0f);
        EXPECT_NEAR(hits[n].delay, 0.05 * double(n), 1e-9);
        EXPECT_LE(std::fabs(hits[n].request.position[0] - 1), 2.0f);
        EXPECT_LE(std::fabs(hits[n].request.position[1] - 2), 1.0f);
    }
    EXPECT_EQ(hits[0].request.position, r.position);
}

TEST_F(Dispatcher, ThunderPatternIsFixedAndLeavesTheGeneratorAlone)
{
    // The bolts draw from the generator themselves; the pattern is the dispatcher's.
    efEffect::catalogue::slot(S::CThunderVolt) = &record_only;
    global_xorshift_state = xorshift128_state_t{1, 2, 3, 4};
    global_xorshift_next();
    const xorshift128_state_t before = global_xorshift_state;
    dispatch(request(664, 3));
    const auto first = calls_of(S::CThunderVolt);
    EXPECT_EQ(std::memcmp(&before, &global_xorshift_state, sizeof before), 0);
    global_xorshift_next();
    seen().clear();
    dispatch(request(664, 3));
    const auto second = calls_of(S::CThunderVolt);
    ASSERT_EQ(first.size(), 16u);
    ASSERT_EQ(second.size(), 16u);
    for (std::size_t n = 0; n < 16; ++n) {
        EXPECT_EQ(first[n].position, second[n].position);
        EXPECT_EQ(first[n].delay, second[n].delay);
        EXPECT_LE(first[n].delay, 1.2);
        EXPECT_FLOAT_EQ(first[n].size, 2.0f);
        EXPECT_LE(spawn_distance(first[n].position, D3DXVECTOR3(1, 2, 3)), 15.0f);
    }
}

TEST_F(Dispatcher, GroundFiresComeBackPreRun)
{
    efEffect::catalogue::slot(S::CGroundFire) = &record_and_make;
    for (auto [id, steps, pre_run] : {std::tuple{282, 36, 0.6}, std::tuple{283, 180, 3.0}}) {
        auto* fire = static_cast<probe_effect*>(dispatch(request(id)));
        ASSERT_NE(fire, nullptr) << id;
        ASSERT_EQ(fire->steps.size(), std::size_t(steps));
        EXPECT_NEAR(fire->steps[0].pre_run_age, pre_run, 1e-6);
        EXPECT_NEAR(fire->steps.back().pre_run_age, pre_run - (steps - 1) / 60.0, 1e-6);
        EXPECT_NEAR(fire->steps.back().time, pre_run, 1e-9);
        EXPECT_DOUBLE_EQ(fire->steps[0].dt, 1.0 / 60);
        EXPECT_EQ(fire->preRunAge, 0.0f);
    }
    EXPECT_EQ(seen()[0].call.colours[0], 0xa0c85032u);
    EXPECT_EQ(seen()[1].call.values[1], 27.0f) << "12 s + 15";
}

TEST_F(Dispatcher, EffectsBuiltInPlace)
{
    using efEffect::in_place_kind_t;
    struct case_t {
        int id;
        in_place_kind_t kind;
        int count;
        bool registered, returned;
        int layer;
    };
    const case_t cases[] = {
        {19, in_place_kind_t::projectile, 1, true, false, 0},   {208, in_place_kind_t::zav_strike, 1, true, false, 16},
        {221, in_place_kind_t::last_curse, 1, true, false, 16}, {365, in_place_kind_t::bat_blind, 1, true, false, 16},
        {392, in_place_kind_t::sakura, 2, true, false, 16},     {402, in_place_kind_t::flower_light, 1, true, true, 16},
        {583, in_place_kind_t::resonance, 1, true, false, 16},  {670, in_place_kind_t::energy_ball, 1, false, true, 5},
        {672, in_place_kind_t::magma, 1, false, true, 5},       {706, in_place_kind_t::yinyang, 1, true, true, 16},
    };
    for (const case_t& c : cases) {
        ResetEffects();
        EffectRequest r = request(c.id, 2);
        r.param = 0.5f; // two fire breaths for 216
        r.variant = 4;
        CEffect* e = dispatch(r);
        EXPECT_EQ(e != nullptr, c.returned) << c.id;
        int registered = 0;
        for (CEffect* live : GetEffectTable().entries)
            if (auto* p = dynamic_cast<efEffect::CInPlaceEffect*>(live); p && p->kind == c.kind) {
                ++registered;
                EXPECT_EQ(p->layer, c.layer) << c.id;
            }
        EXPECT_EQ(registered, c.registered ? c.count : 0) << c.id;
        if (auto* p = dynamic_cast<efEffect::CInPlaceEffect*>(e)) EXPECT_EQ(p->kind, c.kind) << c.id;
    }
    // The fields the bodies fill.
    ResetEffects();
    EffectRequest r = request(216, 2);
    r.param = 0.5f;
    dispatch(r);
    std::vector<efEffect::CFireBreath*> breaths;
    for (CEffect* live : GetEffectTable().entries)
        if (auto* b = dynamic_cast<efEffect::CFireBreath*>(live)) breaths.push_back(b);
    ASSERT_EQ(breaths.size(), 2u);
    EXPECT_DOUBLE_EQ(breaths[1]->time, -0.2);
    EXPECT_DOUBLE_EQ(breaths[0]->flightTime, 0.1);
    EXPECT_EQ(breaths[0]->colour, 0xc8c85032u);

    r = request(670);
    r.variant = 5;
    auto* ball = static_cast<efEffect::CEnergyBall*>(dispatch(r));
    EXPECT_EQ(ball->variant, 5);
    // The resonance built in place runs its own pulses and ends on the seventh, at 0.63 s.
    ResetEffects();
    dispatch(request(583));
    const auto resonances = [] {
        int n = 0;
        for (CEffect* live : GetEffectTable().entries)
            n += dynamic_cast<efEffect::CResonance*>(live) != nullptr;
        return n;
    };
    EXPECT_EQ(resonances(), 1);
    UpdateEffects(0);
    UpdateEffects(0.6);
    EXPECT_EQ(resonances(), 1);
    UpdateEffects(0.05);
    EXPECT_EQ(resonances(), 0);
}

TEST_F(Dispatcher, CatalogueClassesOnceBuiltInPlaceGoThroughTheirSlots)
{
    const struct {
        int id;
        std::vector<std::pair<S, std::size_t>> calls;
    } cases[] = {
        {105, {{S::CPlanetThunderSpark, 1}, {S::CThunderBeam, 1}}},
        {184, {{S::SpawnEffectId181, 1}, {S::CSkillHit10, 6}}},
        {550, {{S::CWaveImpact, 1}}},
        {698, {{S::CMagicBarrier, 1}, {S::SpawnEffectId698, 60}}},
        {699, {{S::CEncount, 1}}},
    };
    for (const auto& c : cases) {
        passed().clear();
        dispatch(request(c.id, 2));
        for (const auto& [slot, count] : c.calls)
            EXPECT_EQ(calls_of(slot).size(), count) << "id " << c.id << ", " << efEffect::catalogue::slot_name(slot);
    }
    passed().clear();
    dispatch(request(184, 2));
    const auto drills = calls_of(S::CSkillHit10);
    ASSERT_EQ(drills.size(), 6u);
    EXPECT_FLOAT_EQ(drills[0].size, 0.12f);
    EXPECT_EQ(drills[0].direction, D3DXVECTOR3(0, 1, 0));
    EXPECT_FLOAT_EQ(spawn_distance(drills[3].position, D3DXVECTOR3(1, 2, 3)), 1.6f);
}

TEST_F(Dispatcher, ThePortDispatchesById)
{
    InstallEffectPort();
    efEffect::catalogue::slot(S::CTrap) = &record_and_make;
    const float p[3] = {4, 5, 6};
    CEffect* e = DispatchEffectScaled(470, p, nullptr, 2.0f);
    ASSERT_NE(e, nullptr);
    made_.push_back(e);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].call.position, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(seen()[0].call.size, 2.0f);
    EXPECT_EQ(seen()[0].call.colours[0], 0x6400ff00u);
    CEffect* at = DispatchEffectAt(470, p);
    ASSERT_NE(at, nullptr);
    made_.push_back(at);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[1].call.position, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(seen()[1].call.size, 1.0f) << "at a position: scale 1";
    halvex::core::reset_effect_port();
}

} // namespace
