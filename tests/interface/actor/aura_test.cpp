// The auras: their rings, rhythm and placement, the resident effect's life, the emotion mark,
// the world-stop hold and the pre-roll.
#include "interface/actor/aura.h"
#include "interface/actor/decorations.h"
#include "interface/actor/take_along.h"
#include "interface/scene/scene_fixture.h"

#include <bit>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

constexpr std::int32_t wearer_kind = 10;

class auras : public scene_fixture {
protected:
    void SetUp() override
    {
        scene_fixture::SetUp();
        write_kinds({kind(wearer_kind)});
        aura_preroll_list().clear();
        saved_eye_ = core::current_camera().eye;
        core::current_camera().eye = {0, 0, 0};
    }
    void TearDown() override
    {
        aura_preroll_list().clear();
        core::current_camera().eye = saved_eye_;
        scene_fixture::TearDown();
    }

    // An actor at `world` whose auras sit exactly there (no pull toward the camera).
    std::shared_ptr<actor_t> actor_at(const core::vec3_t& world, bool effect_option = false)
    {
        auto init = init_of(1, wearer_kind);
        init.effect_option = effect_option;
        auto a = make_actor(init);
        auto& p = a->puppet->impl();
        p.world = {world.x, world.y, world.z};
        p.default_pull = 0.0f;
        return a;
    }
    static aura_i& animated(const std::shared_ptr<actor_t>& a, int kind)
    {
        return dynamic_cast<aura_i&>(*a->auras[std::size_t(kind)]);
    }
    static advancer::input_gate_t gate(double dt, bool advancing = true)
    {
        advancer::input_gate_t g;
        g.dt = dt;
        g.advancing = advancing;
        return g;
    }

private:
    core::vec3_t saved_eye_;
};

TEST_F(auras, EachPulseKindEmitsItsRingAtOnceAndThenAtItsInterval)
{
    // No singly records: every aura is sized by the footprint, 5, so the scale is 5 / 1.75 × param.
    const float s = 5.0f / 1.75f * 2.0f;
    struct case_t {
        int kind, effect_id;
        double interval;
        float z, param, param2;
    } cases[] = {
        {1, 569, 0.1, 20.0f, 0.7f, 0.0f},   {2, 570, 0.1, 20.0f, 1.2f, 0.0f}, {3, 569, 0.1, 19.0f, 0.7f, 0.0f},
        {5, 568, 0.075, 20.0f, 1.2f, 0.0f}, {6, 572, 0.3, 20.0f, 4.0f, s},    {7, 572, 0.3, 20.0f, 1.0f, s},
        {9, 572, 0.3, 20.0f, 3.0f, s},      {10, 572, 0.3, 20.0f, 2.0f, s},   {11, 572, 0.3, 20.0f, 6.0f, s},
        {12, 572, 0.3, 20.0f, 7.0f, s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        effect_log() = {};
        const auto a = actor_at({1, 2, 20});
        a->set_aura(c.kind, 2.0f, true);
        EXPECT_TRUE(effects.dispatched().empty()) << "nothing before the first update";

        aura_i& aura = animated(a, c.kind);
        aura.update(0.0);
        ASSERT_EQ(effects.dispatched().size(), 1u) << "the first update emits";
        const auto& d = effects.dispatched()[0];
        EXPECT_EQ(d.request.id, c.effect_id);
        EXPECT_EQ(d.request.position, (std::array<float, 3>{1, 2, c.z}));
        EXPECT_FLOAT_EQ(d.request.scale, s);
        EXPECT_FLOAT_EQ(d.request.param, c.param);
        EXPECT_FLOAT_EQ(d.request.param2, c.param2);
        EXPECT_EQ(d.creation_switch, 1) << "filed with the actors' effects";

        aura.update(c.interval * 0.5);
        EXPECT_EQ(effects.dispatched().size(), 1u);
        aura.update(c.interval * 0.5);
        EXPECT_EQ(effects.dispatched().size(), 2u) << "one interval later";
    }
}

TEST_F(auras, SinglyRecordsSizeTheAuraAndItsDepthPullsItTowardTheCamera)
{
    singlyinf_t factor = singly(33, 1);
    factor.scale_factor = 2.0f;
    factor.aura_value = std::bit_cast<std::uint32_t>(1.0f);
    singlyinf_t absolute = singly(36, 1);
    absolute.scale = 3.0f;
    write_singly({factor, absolute});

    const auto a = actor_at({0, 0, 20});
    EXPECT_EQ(aura_measure(a.get(), find_singlyinf(33)), (std::pair<float, float>{10.0f, 1.0f}));
    EXPECT_EQ(aura_measure(a.get(), find_singlyinf(36)), (std::pair<float, float>{3.0f, 0.0f}));
    EXPECT_EQ(aura_measure(nullptr, nullptr), (std::pair<float, float>{5.0f, 0.0f}));

    a->puppet->impl().default_pull = 1.0f; // top 1 + depth 1: 2 units nearer the eye at the origin
    a->set_aura(1, 1.0f, true);
    animated(a, 1).update(0.0);
    ASSERT_EQ(effects.dispatched().size(), 1u);
    const auto& r = effects.dispatched()[0].request;
    EXPECT_FLOAT_EQ(r.position[2], 18.0f);
    EXPECT_FLOAT_EQ(r.scale, 10.0f / 1.75f * 18.0f / 20.0f);
}

TEST_F(auras, ATransparentActorKeepsTheRhythmAndAGoneActorEndsTheEmission)
{
    auto a = actor_at({0, 0, 20});
    a->set_aura(1, 1.0f, true);
    const auto aura = a->auras[1];
    auto& pulse = dynamic_cast<pulse_aura_t&>(*aura);

    a->puppet->impl().opacity = 0.25f;
    pulse.update(0.0);
    EXPECT_TRUE(effects.dispatched().empty());
    EXPECT_DOUBLE_EQ(pulse.countdown, 0.1) << "re-armed without emitting";
    a->puppet->impl().opacity = 0.3f;
    pulse.update(0.05);
    EXPECT_TRUE(effects.dispatched().empty()) << "still waiting out the interval";
    pulse.update(0.05);
    EXPECT_EQ(effects.dispatched().size(), 1u);

    std::weak_ptr<actor_t> gone = a;
    a.reset(); // the aura outlives its actor while `aura` holds it
    ASSERT_TRUE(gone.expired());
    pulse.update(1.0);
    EXPECT_EQ(pulse.countdown, std::numeric_limits<double>::infinity());
    pulse.update(100.0);
    EXPECT_EQ(effects.dispatched().size(), 1u);
}

TEST_F(auras, TheSlotHoldsTheOnlyReferenceSoAReplacedAuraStopsAtOnce)
{
    const auto a = actor_at({0, 0, 20});
    a->set_aura(5, 1.0f, true);
    const std::weak_ptr<aura_t> first = a->auras[5];
    a->set_aura(5, 1.0f, true);
    EXPECT_TRUE(first.expired());
    step();
    EXPECT_EQ(effects.dispatched().size(), 1u) << "only the new aura emits";
    step(true);
    EXPECT_EQ(effects.dispatched().size(), 1u) << "nothing while the battle is suspended";

    a->set_aura(5, 1.0f, false);
    step();
    step();
    step();
    step();
    step();
    EXPECT_EQ(effects.dispatched().size(), 1u);
}

TEST_F(auras, AWorldStopHoldsPreRollAurasOnly)
{
    const auto frozen = actor_at({0, 0, 20}, true);
    const auto plain_actor = actor_at({0, 0, 20}, false);
    frozen->set_aura(1, 1.0f, true);
    plain_actor->set_aura(1, 1.0f, true);
    const auto stop = std::make_shared<int>(0);
    attach(*frozen, stop, true);
    attach(*plain_actor, stop, true);

    auto& held = dynamic_cast<advancer::node_t&>(*frozen->auras[1]);
    auto& free = dynamic_cast<advancer::node_t&>(*plain_actor->auras[1]);
    held.advance(gate(0.0));
    free.advance(gate(0.0));
    ASSERT_EQ(effects.dispatched().size(), 1u);
    EXPECT_EQ(effects.dispatched()[0].creation_switch, 1) << "the free one, filed in group 2";

    const auto release = std::make_shared<int>(0);
    attach(*frozen, release, false);
    held.advance(gate(0.0));
    ASSERT_EQ(effects.dispatched().size(), 2u) << "a newer false entry ends the hold";
    EXPECT_EQ(effects.dispatched()[1].creation_switch, 0) << "a pre-roll aura files in group 1";
}

TEST_F(auras, ThePreRollRunsListedAurasAndTheTableWithoutGroupTwo)
{
    static std::vector<std::uint32_t> masks;
    masks.clear();
    struct preroll_port_t final : testing::recording_port_t {
        void update(double dt) override
        {
            EXPECT_DOUBLE_EQ(dt, 1.0 / 30.0);
            masks.push_back(EffectUpdateMask);
        }
    };
    static preroll_port_t port;
    core::set_effect_port(&port);
    const auto listed = actor_at({0, 0, 20}, true);
    const auto unlisted = actor_at({0, 0, 20}, false);
    listed->set_aura(1, 1.0f, true);
    unlisted->set_aura(2, 1.0f, true);
    listed->set_aura(3, 1.0f, true);
    listed->set_aura(3, 1.0f, false); // expired before the run
    ASSERT_EQ(aura_preroll_list().size(), 2u);

    EffectUpdateMask = 0x7;
    run_effect_preroll();
    EXPECT_EQ(masks, std::vector<std::uint32_t>(30, 0xFFFFFFFDu));
    EXPECT_EQ(EffectUpdateMask, 0x7u) << "put back afterwards";
    EXPECT_EQ(aura_preroll_list().size(), 1u) << "the expired entry left";
    std::set<int> ids;
    for (const auto& d : effects.dispatched())
        ids.insert(d.request.id);
    EXPECT_EQ(ids, std::set<int>{569}) << "only the listed aura ran";
    EXPECT_GE(effects.dispatched().size(), 8u) << "a second of 0.1 s pulses, the overshoot dropped";
    EXPECT_LE(effects.dispatched().size(), 10u);
}

// A port whose one effect the test can unlist, counting what is done to it.
struct resident_port_t final : recording_port_t {
    static inline CEffect* const fake = reinterpret_cast<CEffect*>(0x1000);
    static inline bool listed = false;
    static inline std::vector<std::string> calls;

    static void install()
    {
        static resident_port_t port;
        listed = false;
        calls.clear();
        core::set_effect_port(&port);
    }
    CEffect* dispatch(const core::EffectRequest& r) override
    {
        calls.push_back("dispatch " + std::to_string(r.id));
        listed = true;
        return fake;
    }
    bool registered(CEffect* e) override { return e == fake && listed; }
    void set_held(CEffect*) override { calls.push_back("held"); }
    bool held(CEffect*) override { return true; }
    void set_alpha(CEffect*, int a) override { calls.push_back("alpha " + std::to_string(a)); }
    void set_position(CEffect*, const float*) override { calls.push_back("position"); }
    void set_scale(CEffect*, float) override { calls.push_back("scale"); }
    void unregister_effect(CEffect*) override
    {
        calls.push_back("unregister");
        listed = false;
    }
    void destroy(CEffect*) override { calls.push_back("destroy"); }
};

TEST_F(auras, TheResidentEffectFollowsTheActorAndIsDeletedOnlyOnce)
{
    singlyinf_t twinkle = singly(38, 77);
    twinkle.scale = 1.0f;
    write_singly({twinkle});
    resident_port_t::install();
    auto& calls = resident_port_t::calls;

    const auto a = actor_at({0, 0, 20});
    a->puppet->impl().opacity = 0.5f;
    a->set_aura(4, 1.0f, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"dispatch 77", "held", "alpha 127"}));

    calls.clear();
    a->puppet->impl().opacity = 0.2f;
    step();
    EXPECT_EQ(calls, std::vector<std::string>{"alpha 51"}) << "too faint to move, still faded";
    calls.clear();
    a->puppet->impl().opacity = 1.0f;
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"alpha 255", "position", "scale"}));

    calls.clear();
    resident_port_t::listed = false; // the effect ended and the table unlisted it
    step();
    step();
    EXPECT_EQ(calls, std::vector<std::string>{"destroy"});
    calls.clear();
    a->set_aura(4, 1.0f, false);
    EXPECT_TRUE(calls.empty()) << "the deleted effect is not touched again";

    a->set_aura(4, 1.0f, true);
    calls.clear();
    a->set_aura(4, 1.0f, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"unregister", "destroy"})) << "the aura's end removes its effect";
}

TEST_F(auras, ATwinkleWithoutItsRecordMakesNoEffect)
{
    resident_port_t::install();
    const auto a = actor_at({0, 0, 20}, true);
    a->set_aura(4, 1.0f, true);
    EXPECT_TRUE(resident_port_t::calls.empty());
    EXPECT_EQ(aura_preroll_list().size(), 1u) << "listed all the same";
    step();
    EXPECT_TRUE(resident_port_t::calls.empty());
}

TEST_F(auras, TheAngryAuraShowsTheEmotionMarkAndPassesOnANewSize)
{
    const auto a = actor_at({0, 0, 20});
    a->set_aura(8, 40.0f, true);
    auto& angry = dynamic_cast<angry_aura_t&>(*a->auras[8]);
    ASSERT_NE(angry.mark, nullptr);
    EXPECT_FLOAT_EQ(angry.mark->size, 40.0f);

    angry.mark->size = 1.0f; // a marker the same value must not overwrite
    angry.set_param(40.0f);
    EXPECT_FLOAT_EQ(angry.mark->size, 1.0f);
    angry.set_param(80.0f);
    EXPECT_FLOAT_EQ(angry.mark->size, 80.0f);
    EXPECT_FLOAT_EQ(angry.mark->size_ratio, 1.0f);
}

} // namespace
} // namespace halvex::Interface::testing
