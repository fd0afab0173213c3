// Motions: lookup with fallbacks, compilation into schedules, the motion clock, passives,
// one-shot motions with follow-ups, sub-steps and the depth pull.
#include "puppet_fixture.h"
#include "sprite/puppet/puppet.h"

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>

namespace puppet_test {
namespace {

using halvex::puppet::anime_inf_t;
using halvex::puppet::name_t;
using halvex::puppet::puppet_t;

constexpr double inf = std::numeric_limits<double>::infinity();

class PuppetMotion : public ::testing::Test {
protected:
    // A puppet "P" of kind 'S' over a fake holder with the given animations.
    void make(const std::string& json, std::map<std::string, double> animations)
    {
        data = std::make_unique<data_scope>(json);
        auto h = std::make_unique<fake_holder_t>();
        h->animations = std::move(animations);
        holder = h.get();
        puppet = std::make_unique<puppet_t>(nullptr, 'S', "P", 1.0f, std::move(h));
    }
    halvex::puppet::implement_t& impl() { return puppet->impl(); }
    void advance(double dt)
    {
        halvex::advancer::input_gate_t gate;
        gate.dt = dt;
        impl().advance(gate);
    }
    std::vector<double> keys(const anime_inf_t& m)
    {
        std::vector<double> out;
        for (const auto& [t, part] : m.schedule)
            out.push_back(t);
        return out;
    }
    std::string last_call() const { return holder->calls.empty() ? "" : holder->calls.back(); }

    std::unique_ptr<data_scope> data;
    fake_holder_t* holder = nullptr;
    std::unique_ptr<puppet_t> puppet;
};

TEST_F(PuppetMotion, SchedulesOfCompiledMotions)
{
    make(R"({"S": {"P": {
        "DURATIONS": [[1, 0.2], [1, 0.2], [8, "stand"]],
        "ZERO": [[1, 0.0], [1, 0.5]],
        "OFFSET": [[14, 2, 0.7, "swing"]],
        "EMPTY": {"_L": 1},
        "TIMED": {"_A": [[1, 1.0]], "_H": 0.5},
        "LATE": {"_A": [[1, 1.0]], "_H": 0.5, "_D": 0.5},
        "PLAIN": [[0], [8, "swing"], [10, 2, "swing"]]
    }}})",
         {{"SWING", 0.5}, {"STAND", 1.0}});
    auto& i = impl();
    EXPECT_EQ(keys(i.find_anime("DURATIONS", 0)), (std::vector<double>{0.0, 0.2, 0.4, inf}));
    EXPECT_EQ(i.find_anime("DURATIONS", 0).timing.end, inf) << "a name-only last part never ends";
    EXPECT_EQ(keys(i.find_anime("ZERO", 0)), (std::vector<double>{0.0, std::nextafter(0.0, 1.0), 0.5}));
    EXPECT_NEAR(i.find_anime("OFFSET", 0).timing.end, 0.3, 1e-12) << "0.7 into two runs of 0.5 leaves 0.3";
    EXPECT_TRUE(i.find_anime("EMPTY", 0).schedule.empty());
    EXPECT_EQ(i.find_anime("EMPTY", 0).timing.end, 0.0);
    EXPECT_DOUBLE_EQ(i.find_anime("TIMED", 0).timing.D, 0.5) << "an unset D becomes H";
    EXPECT_EQ(i.find_anime("LATE", 0).timing.D, std::nextafter(0.5, 1.0)) << "D is strictly after H";
    EXPECT_EQ(keys(i.find_anime("PLAIN", 0)), (std::vector<double>{0.0, 0.5, 1.0, 2.0}))
        << "a part without name or duration lasts 0.5 s, a name alone one run, a count that many";
}

TEST_F(PuppetMotion, AnOffsetOfManyRunsIsTakenOffAtOnce)
{
    // An offset of a billion runs of a short variant, in a part played two billion times: the
    // runs it skips are counted at once, not one at a time (that took seconds a part).
    make(R"({"S": {"P": {
        "PAST": [[14, 2147483647, 1e9, "blink"], [14, 2147483647, 1e9, "blink"], [1, 1.0]],
        "WITHIN": [[14, 2147483647, 2000.25, "blink"], [1, 1.0]]
    }}})",
         {{"BLINK", 1.0 / 1024}});
    auto& i = impl();
    const auto start = std::chrono::steady_clock::now();
    const double tiny = std::nextafter(0.0, 1.0);
    EXPECT_EQ(keys(i.find_anime("PAST", 0)), (std::vector<double>{0.0, tiny, std::nextafter(tiny, 1.0), 1.0}))
        << "an offset past every run leaves the part no time";
    // 2000.25 s is 2048256 runs of 1/1024 s: the rest of the two billion runs, from the start.
    EXPECT_DOUBLE_EQ(i.find_anime("WITHIN", 0).schedule.rbegin()->first, 1.0 + (2147483647.0 - 2048256.0) / 1024);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
}

TEST_F(PuppetMotion, LookupFallbacks)
{
    make(R"({"S": {"": {"WAVE": [[8, "wave"]], "NOD": [[8, "nod"]]}, "P": {"NOD": {"_L": 0.5}}}})",
         {{"WAVE", 1.0}, {"NOD", 1.0}});
    auto& i = impl();
    const anime_inf_t& wave = i.find_anime("WAVE", 1);
    ASSERT_EQ(wave.schedule.size(), 2u) << "the default puppet lends its parts";
    EXPECT_EQ(wave.schedule.begin()->second.name, name_t("WAVE"));
    const anime_inf_t& nod = i.find_anime("NOD", 1);
    EXPECT_EQ(nod.schedule.size(), 2u) << "an own motion without parts takes the default's parts";
    EXPECT_DOUBLE_EQ(nod.timing.L, 0.5) << "but keeps its own timing";
    anime_inf_t& zero = i.find_anime("JUMP", 0);
    anime_inf_t& one = i.find_anime("JUMP", 1);
    EXPECT_NE(&zero, &one) << "one synthesized motion per lookup mode";
    EXPECT_EQ(&zero, &i.find_anime("JUMP", 0));
    EXPECT_EQ(zero.schedule.begin()->second.flags, 0x0au);
    EXPECT_EQ(zero.schedule.begin()->second.count(), 1);
    EXPECT_EQ(one.schedule.begin()->second.flags, 0x08u);
}

TEST_F(PuppetMotion, AFreshPuppetShowsStand)
{
    make(R"({})", {{"STAND", 1.0}});
    EXPECT_EQ(holder->calls, (std::vector<std::string>{"looped BASIC random", "stop", "looped STAND random"}));
    ASSERT_TRUE(impl().current_passive());
    EXPECT_EQ(impl().current_passive()->name, name_t("STAND"));
    EXPECT_EQ(impl().passives.size(), 1u) << "BASIC could not start and left the queue";
}

TEST_F(PuppetMotion, PassiveRequests)
{
    make(R"({})", {{"STAND", 1.0}, {"HUNGRY", 1.0}, {"FREEZE", 1.0}});
    auto a = puppet->add_passive("HUNGRY", 5, false);
    EXPECT_EQ(puppet->add_passive("HUNGRY", 5, false), a) << "the same request gives the same handle";
    auto higher = puppet->add_passive("HUNGRY", 6, false);
    EXPECT_NE(higher, a);
    EXPECT_EQ(impl().current_passive(), higher);
    higher.reset();
    advance(0.01);
    EXPECT_EQ(impl().current_passive(), a);
    auto b = puppet->add_passive("FREEZE", 5, false);
    EXPECT_EQ(impl().current_passive()->name, name_t("FREEZE")) << "equal priority: the later request runs";
    EXPECT_EQ(last_call(), "looped FREEZE");
    b.reset();
    advance(0.01);
    EXPECT_EQ(impl().current_passive()->name, name_t("HUNGRY")) << "releasing the running passive selects the next";
    a.reset();
    advance(0.01);
    EXPECT_EQ(impl().current_passive()->name, name_t("STAND"));
    EXPECT_TRUE(puppet->add_passive("", 9, true)) << "an empty name gives a handle that requests nothing";
    EXPECT_EQ(impl().current_passive()->name, name_t("STAND"));
}

TEST_F(PuppetMotion, APassiveThatCannotStartIsDropped)
{
    make(R"({})", {{"STAND", 1.0}});
    auto missing = puppet->add_passive("MISSING", 10, false);
    EXPECT_EQ(impl().current_passive()->name, name_t("STAND")) << "the running passive starts again";
    EXPECT_EQ(last_call(), "looped STAND random");
    const auto queued = std::count_if(impl().passives.begin(), impl().passives.end(),
                                      [&](const auto& w) { return w.lock() == missing; });
    EXPECT_EQ(queued, 0);
    EXPECT_NE(puppet->add_passive("MISSING", 10, false), missing) << "a later identical request is a new passive";
}

TEST_F(PuppetMotion, NothingPlayableStopsTheHolder)
{
    make(R"({})", {});
    EXPECT_EQ(last_call(), "stop");
    EXPECT_FALSE(impl().clock);
    EXPECT_FALSE(impl().current_passive());
}

TEST_F(PuppetMotion, OneShotThenFollowUpThenStand)
{
    make(R"({"S": {"P": {"ATTACK": {"_A": [[10, 1, "attack"]], "_V": "ready"}}}})",
         {{"STAND", 1.0}, {"ATTACK", 0.5}, {"READY", 1.0}});
    const auto [started, timing] = puppet->play_motion("ATTACK");
    EXPECT_TRUE(started);
    ASSERT_NE(timing, nullptr);
    EXPECT_DOUBLE_EQ(timing->end, 0.5);
    EXPECT_EQ(last_call(), "times ATTACK 1");
    EXPECT_TRUE(impl().clock->one_shot);
    advance(0.4);
    EXPECT_TRUE(impl().clock->one_shot);
    advance(0.2);
    EXPECT_EQ(impl().current_passive()->name, name_t("READY")) << "the follow-up runs after the one-shot";
    EXPECT_EQ(last_call(), "looped READY");
    advance(0.05);
    EXPECT_EQ(impl().current_passive()->name, name_t("READY"));
    advance(0.06);
    advance(0.0);
    EXPECT_EQ(impl().current_passive()->name, name_t("STAND")) << "about 0.1 s later the follow-up is released";
    EXPECT_EQ(last_call(), "looped STAND random");
}

TEST_F(PuppetMotion, MinimumLengthHoldsTheEnd)
{
    make(R"({"S": {"P": {"HIT": [[10, 1, "hit"]]}}})", {{"STAND", 1.0}, {"HIT", 1.0}});
    puppet->play_motion("HIT", 2.0);
    advance(1.5);
    ASSERT_TRUE(impl().clock);
    EXPECT_TRUE(impl().clock->one_shot) << "the schedule ended at 1.0 but the motion lasts 2.0";
    advance(0.6);
    EXPECT_EQ(impl().current_passive()->name, name_t("STAND"));
}

TEST_F(PuppetMotion, SelectingCutsAOneShotShort)
{
    make(R"({})", {{"STAND", 1.0}, {"HIT", 1.0}});
    puppet->play_motion("HIT");
    EXPECT_FALSE(impl().passive.lock()) << "the one-shot forgets the passive";
    impl().select_motion(false);
    EXPECT_EQ(last_call(), "looped STAND random") << "the passive's motion starts again";
    EXPECT_FALSE(impl().clock->one_shot);
}

TEST_F(PuppetMotion, EventsFireInTimeOrder)
{
    make(R"({"S": {"P": {"SHOUT": {"_A": [[1, 1.0]], "_E": [[1, 0.5, 2], [1, -1.0, 1], [1, 0.5, 3], [1, 0.9, 4]]}}}})",
         {{"STAND", 1.0}});
    std::vector<int> fired;
    impl().event_callback = [&](puppet_t* owner, int value, double) {
        EXPECT_EQ(owner, puppet.get());
        fired.push_back(value);
    };
    puppet->play_motion("SHOUT");
    EXPECT_EQ(fired, std::vector<int>{1}) << "negative times fire on the first advance";
    advance(0.5);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    advance(1.0);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PuppetMotion, AnEventThatReplacesTheMotionEndsTheOldClock)
{
    make(R"({"S": {"P": {"A": {"_A": [[1, 1.0]], "_E": [[1, 0.1, 1], [1, 0.1, 2]]}}}})", {{"STAND", 1.0}, {"B", 1}});
    std::vector<int> fired;
    impl().event_callback = [&](puppet_t*, int value, double) {
        fired.push_back(value);
        if (value == 1) puppet->play_motion("B");
    };
    puppet->play_motion("A");
    advance(0.2);
    EXPECT_EQ(fired, std::vector<int>{1}) << "the replaced clock fires nothing more";
    EXPECT_EQ(last_call(), "times B 1");
}

TEST_F(PuppetMotion, FineStepsSplitTheFrame)
{
    make(R"({})", {{"STAND", 1.0}});
    holder->fine = true;
    holder->steps.clear();
    advance(0.05);
    ASSERT_EQ(holder->steps.size(), 3u);
    for (double s : holder->steps)
        EXPECT_DOUBLE_EQ(s, 0.05 / 3);
    holder->fine = false;
    holder->steps.clear();
    advance(0.05);
    EXPECT_EQ(holder->steps.size(), 1u);
    holder->steps.clear();
    halvex::advancer::input_gate_t halted;
    halted.dt = 0.05;
    halted.advancing = false;
    impl().advance(halted);
    EXPECT_TRUE(holder->steps.empty()) << "nothing moves while the frame does not run";
}

TEST_F(PuppetMotion, PullOverridesAndOffsets)
{
    make(R"({"S": {"P": {"CLOSE": {"_A": [[8, "stand"]], "_P": 2.0}}}})", {{"STAND", 1.0}});
    auto& i = impl();
    auto a = std::make_shared<float>(0.5f), n = std::make_shared<float>(NAN), m = std::make_shared<float>(-1.0f);
    auto o = std::make_shared<float>(0.25f), on = std::make_shared<float>(NAN);
    i.pull_overrides.emplace(std::vector<std::weak_ptr<float>>{a, n, m});
    i.pull_offsets.emplace(std::vector<std::weak_ptr<float>>{o, on});
    i.update_pull();
    EXPECT_FLOAT_EQ(i.final_pull, 0.75f);
    a.reset();
    n.reset();
    m.reset();
    i.update_pull();
    EXPECT_FLOAT_EQ(i.final_pull, 1.25f) << "without live overrides the motion's pull is the base";
    EXPECT_FALSE(i.pull_overrides) << "an emptied list is discarded";
    puppet->play_motion("CLOSE");
    EXPECT_FLOAT_EQ(i.final_pull, 2.25f);
    i.set_default_pull(NAN, NAN);
    EXPECT_FLOAT_EQ(i.default_pull, 1.0f);
    EXPECT_FLOAT_EQ(i.extra_pull, 0.0f);
    i.set_default_pull(3.0f, 0.5f);
    EXPECT_FLOAT_EQ(i.extra_pull, 0.5f);
    EXPECT_FLOAT_EQ(i.final_pull, 2.25f) << "the motion's own pull wins over the default";
}

} // namespace
} // namespace puppet_test
