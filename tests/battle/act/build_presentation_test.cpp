// The action presentation builder over the stage facade: the opening camera, the struck and
// fallen units with their log lines, the timing points as the holds and waits show them, the
// flight delay, the voices, and the stand-alone action.
#include "app/settings.h"
#include "battle/act/action.h"
#include "battle/act/motion.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/reset.h"
#include "battle/text/bt_text.h"
#include "play_harness.h"
#include "presentation_fixture.h"
#include "testing/hvdl_json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace play_harness;
using Interface::interface_t;

namespace {

namespace act = halvex::battle::act;
namespace info = halvex::info;
namespace puppet = halvex::puppet;

// A wait ends on the first frame past its time and what follows it starts on the next; the side
// branch starts a frame after the node, and a watch sees its token gone a frame later: a piece
// lands up to four frames after its time.
constexpr double landing_slack = 4.0 * frame;
constexpr act::unit_id_t user_id = 1, foe_id = 2, other_id = 3;
constexpr std::int32_t user_kind = 10, foe_kind = 101, other_kind = 102;
constexpr std::int32_t throw_motion = 0x23000003, plain_attack = 0x23000001;

// The user's "ATTACK0": points 1 to 4 at 0.2, 0.4, 0.6 and 0.8 s.
constexpr puppet::timing_t attack_timing{0.2, 0.4, 0.6, 0.8, false};

class builder_stage_t : public stage_interface_t {
public:
    puppet::timing_t motion_timing(std::int32_t unit, const std::string&) const override
    {
        const auto found = timings.find(unit);
        return found == timings.end() ? puppet::timing_t{} : found->second;
    }
    std::pair<float, float> actor_extent(std::int32_t, float) const override { return {1.0f, 2.0f}; }
    // Both last until their token has gone, so that their end shows the release.
    Interface::node_ptr hold_fast_forward(std::weak_ptr<void> token) override { return watching("hold", token); }
    Interface::node_ptr wait_watch_odd(std::weak_ptr<void> token) override { return watching("odd", token); }
    Interface::node_ptr dynamic_log(std::uint64_t serial, const std::string& text) override
    {
        lines.push_back(text);
        return stage_interface_t::dynamic_log(serial, text);
    }

    std::map<std::int32_t, puppet::timing_t> timings{{std::int32_t(user_id), attack_timing}};
    std::vector<std::string> lines;

private:
    Interface::node_ptr watching(const char* name, std::weak_ptr<void> token)
    {
        auto n = named(name);
        n->done = [token = std::move(token)] { return token.expired(); };
        return n;
    }
};

// Battle texts of the falls and the names of the three kinds.
halvex::battle::bt_text_table_t fall_texts()
{
    halvex::battle::bt_text_table_t t;
    t.set(2, 139, {"<unit> is down"});
    t.set(2, 140, {"<unit> shattered"});
    t.set(2, 141, {"<unit> fell"});
    t.set(2, 184, {"<unit> broke"});
    t.set(2, 301, {"<unit> fell to <col><str>[]"});
    t.set(1, user_kind, {"Hero"});
    t.set(1, foe_kind, {"Slime"});
    t.set(1, other_kind, {"Bat"});
    return t;
}

info::unitinf_t kind_record(std::int32_t kind, std::uint8_t byte69 = 0, std::uint8_t byte70 = 0,
                            std::uint8_t byte71 = 0)
{
    info::unitinf_t r{};
    r.set(0, kind);
    r.raw[69] = byte69;
    r.raw[70] = byte70;
    r.raw[71] = byte71;
    return r;
}

// Bit n of the skill record's last 8 bytes.
info::skillinf_t skill_with(std::initializer_list<int> bits)
{
    std::uint64_t word = 0;
    for (const int b : bits)
        word |= std::uint64_t(1) << b;
    info::skillinf_t s{};
    s.set(80, std::uint32_t(word));
    s.set(84, std::uint32_t(word >> 32));
    return s;
}

class build_presentation : public ::testing::Test {
protected:
    void SetUp() override
    {
        act::reset_presentation_counters();
        act::set_motion_table({});
        halvex::battle::set_bt_text_source(&texts);
        saved_skip = halvex::app::shell_settings().BtlSkipEnable;
        halvex::app::shell_settings().BtlSkipEnable = 0;
        user.unit_id = user_id;
        user.kind_id = user_kind;
        user.area = user.area2 = {4, 4, 5, 5};
        user.dir = 2;
    }
    void TearDown() override
    {
        halvex::app::shell_settings().BtlSkipEnable = saved_skip;
        halvex::battle::set_bt_text_source(nullptr);
        act::forget_motion_table();
        act::reset_presentation_counters();
    }

    std::shared_ptr<act::action_t> make(const info::skillinf_t& skill = {}, std::uint8_t cues = 0, bool warp = false)
    {
        return act::make_action(user, 0, false, warp ? std::make_shared<int>(0) : nullptr, cues, skill, nullptr);
    }
    static act::subject_t& add_subject(act::action_t& a, act::unit_id_t id, std::int32_t kind, std::int32_t grade = 2)
    {
        act::subject_t& s = a.subjects.emplace_back();
        s.unit_id = id;
        s.kind_id = kind;
        s.area = {std::int32_t(id) * 4, 4, std::int32_t(id) * 4 + 1, 5};
        s.area2 = {std::int32_t(id) * 4, 6, std::int32_t(id) * 4 + 1, 7};
        s.hit_state = grade;
        return s;
    }
    // Builds the action and drives the stage well past its end.
    void build(act::action_t& a, double seconds = 3.0)
    {
        node = a.build_presentation(context);
        stage.run(seconds);
    }
    // When the action's own sequence began: the end of the wait for its node.
    double origin() const
    {
        for (const span_t& s : stage.spans)
            if (s.name == "wait_watch" || s.name == "watch_units") return s.end;
        return 0.0;
    }
    const span_t* find(const std::string& name, std::size_t nth = 0) const
    {
        for (const span_t& s : stage.spans)
            if (s.name == name && nth-- == 0) return &s;
        return nullptr;
    }
    double start_of(const std::string& name) const
    {
        const span_t* s = find(name);
        return s ? s->start - origin() : -1.0;
    }
    double end_of(const std::string& name) const
    {
        const span_t* s = find(name);
        return s ? s->end - origin() : -1.0;
    }
    // The arguments of every call of the operation that started.
    template <auto Op> std::vector<Interface::call_args_t<Op>> args_of() const
    {
        std::vector<Interface::call_args_t<Op>> out;
        for (const span_t& s : stage.spans)
            if (s.call.is<Op>()) out.push_back(s.call.args<Op>());
        return out;
    }
    // The voices said, each as its speaker and code.
    std::vector<std::pair<std::int32_t, std::int32_t>> voices_said() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto& [voices, replies] : args_of<&interface_t::speak_voice>())
            for (const Interface::speech_voice_t& v : voices)
                out.emplace_back(v.speaker, v.kind);
        return out;
    }

    halvex::battle::bt_text_table_t texts = fall_texts();
    DWORD saved_skip = 0;
    builder_stage_t stage;
    act::playback_state_t state;
    act::play_context_t context{stage, state};
    act::user_t user;
    driver::node_ptr node;
};

// ---- The counters ----

TEST_F(build_presentation, WarpsOfConsecutiveActionsCountUpUntilAnActionWithoutOne)
{
    const std::vector<bool> warps{true, true, false, true};
    const std::vector<std::int32_t> expected{0, 1, -1, 0};
    for (std::size_t k = 0; k < warps.size(); ++k) {
        SCOPED_TRACE(k);
        const auto a = make({}, 0, warps[k]);
        a->build_presentation(context);
        if (warps[k]) EXPECT_EQ(a->warp->serial, expected[k]);
    }
}

TEST_F(build_presentation, OnlyActionsWithAMotionGetAPresentationSerialAndZeroIsSkipped)
{
    act::set_motion_table([] {
        act::motion_table_t t;
        t[act::motion_key(plain_attack, 0)].name = "ATTACK0";
        return t;
    }());
    const auto none = make();
    none->build_presentation(context);
    EXPECT_EQ(none->presentation_serial, 0) << "no motion record";
    struct serial_case_t {
        std::int32_t before, handed;
    };
    for (const serial_case_t c : {serial_case_t{5, 6}, serial_case_t{-1, 1}, serial_case_t{INT_MAX, INT_MIN}}) {
        SCOPED_TRACE(c.before);
        act::presentation_serial_counter() = c.before;
        const auto a = make();
        a->motion_id = plain_attack;
        a->build_presentation(context);
        EXPECT_EQ(a->presentation_serial, c.handed) << "the wrap to 0 hands out 1";
    }
}

// ---- The opening camera ----

struct camera_case_t {
    const char* name;
    bool player_user;
    info::skillinf_t skill;
    std::uint8_t announce; // 0: the skill's camera moves are not shown
    bool pending_before;
    const char* command;   // the camera command at the start, "" none
    const char* arguments; // its arguments as words
    double motion_start;   // the user's motion, after the opening pause
    bool pending_after;
};

TEST_F(build_presentation, TheOpeningCameraMovesPausesOrRecordsTheFocus)
{
    // The user stands on (4, 4), the player's subject on (8, 4) and ends on (8, 6); the actors
    // are 2 high, and a one-cell rectangle's centre is its cell.
    const std::vector<camera_case_t> cases{
        {"the player's own action", true, {}, 1, true, "camera_to_rect", " 1 4 4 5 5 nan", 0.0, false},
        {"bit 49 unannounced", false, skill_with({49}), 0, false, "", "", 0.3, true},
        {"bit 49 aims at the user", false, skill_with({49}), 1, false, "camera_to_rect", " 1 4 4 5 5 1", 0.3, true},
        {"bit 49 and 61 aim at the sphere", false, skill_with({49, 61}), 1, false, "camera_to", " 0 6 4 1", 0.3, true},
        {"a pending target is flushed", false, {}, 1, true, "camera_to_rect", " 2 8 6 9 7 nan", 0.3, false},
        {"no camera case", false, {}, 1, false, "", "", 0.0, false},
    };
    for (const camera_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage.spans.clear();
        act::play_context_t ctx(stage, state);
        ctx.camera_pending = c.pending_before;
        ctx.camera_unit = foe_id;
        ctx.camera_rect = {8, 6, 9, 7};
        user.party_flags = c.player_user ? 1 : 0;
        const auto a = make(c.skill);
        a->announce = c.announce;
        add_subject(*a, foe_id, foe_kind).party_flags = c.player_user ? 0 : 1;
        a->build_presentation(ctx);
        stage.run(2.0);
        const auto was = [&](const std::string& name) {
            for (const span_t& s : stage.spans)
                if (s.name == name) return &s;
            return static_cast<const span_t*>(nullptr);
        };
        for (const char* camera : {"camera_to_rect", "camera_to"}) {
            const span_t* s = was(camera);
            if (std::string(c.command) != camera) {
                EXPECT_FALSE(s) << camera;
                continue;
            }
            ASSERT_TRUE(s) << camera;
            EXPECT_EQ(s->call.args_text(), c.arguments);
        }
        ASSERT_TRUE(was("ATTACK0")) << "the user's motion";
        EXPECT_NEAR(was("ATTACK0")->start - origin(), c.motion_start, landing_slack);
        EXPECT_EQ(ctx.camera_pending, c.pending_after);
        if (c.pending_after) {
            EXPECT_EQ(ctx.camera_unit, foe_id) << "the player's subject is the focus";
            EXPECT_EQ(ctx.camera_rect, (halvex::stratum::grid_rect_t{8, 6, 9, 7})) << "at its end rectangle";
        }
    }
}

TEST_F(build_presentation, ThePlayersOwnActionLeavesItsEndRectangleAsTheFocusOfTheSecondCamera)
{
    user.party_flags = 1;
    user.area2 = {5, 4, 6, 5};
    const auto a = make(skill_with({50}));
    add_subject(*a, foe_id, foe_kind);
    a->build_presentation(context);
    EXPECT_TRUE(context.camera_pending);
    EXPECT_EQ(context.camera_unit, user_id);
    EXPECT_EQ(context.camera_rect, (halvex::stratum::grid_rect_t{5, 4, 6, 5}));
}

// ---- Struck, answering and fallen units ----

TEST_F(build_presentation, StruckUnitsAreTheGradedOnesThatDidNotEvadeAndTheOthersMayAnswer)
{
    struct subject_case_t {
        std::uint8_t evaded;
        std::int32_t grade, answer;
        bool struck, answering;
    };
    const std::vector<subject_case_t> cases{
        {0, 2, 0, true, false}, {0, 3, 7, true, false}, {1, 2, 0, false, false},
        {1, 3, 7, false, true}, {0, 1, 7, false, true}, {0, 1, 0, false, false},
    };
    const auto a = make();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        act::subject_t& s = add_subject(*a, act::unit_id_t(10 + k), foe_kind, cases[k].grade);
        s.evaded = cases[k].evaded;
        s.substitute_race = cases[k].answer;
    }
    a->build_presentation(context);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const act::subject_t* s = &a->subjects[k];
        EXPECT_EQ(std::count(a->struck.begin(), a->struck.end(), s), cases[k].struck ? 1 : 0);
        EXPECT_EQ(std::count(a->answering.begin(), a->answering.end(), s), cases[k].answering ? 1 : 0);
    }
}

TEST_F(build_presentation, EveryFallenUnitIsListedOnceSubjectsFirstThenCrashedUnitsThenTheUser)
{
    const auto a = make();
    // The first subject crashed into the third unit and pushed the second subject along.
    act::subject_t& pusher = add_subject(*a, foe_id, foe_kind);
    pusher.defeat_mark = 1;
    pusher.detail = std::make_unique<act::collision_t>();
    pusher.detail->unit_id = other_id;
    pusher.detail->dead = 1;
    pusher.detail->area_now = {20, 20, 21, 21};
    pusher.next = std::make_shared<act::pileup_t>();
    pusher.next->unit_id = other_id;
    pusher.next->kind_id = other_kind;
    pusher.next->detail = std::make_unique<act::collision_t>();
    pusher.next->detail->unit_id = 4;
    pusher.next->detail->dead = 1;
    pusher.next->detail->area = pusher.next->detail->area_now = {16, 4, 17, 5};
    add_subject(*a, 4, foe_kind).defeat_mark = 1;
    add_subject(*a, 5, foe_kind).removal_kind = 2;
    add_subject(*a, 6, foe_kind);
    a->user.defeat_mark = 1;
    a->defeater = std::make_shared<act::subject_t>(a->subjects[0]);
    a->build_presentation(context);

    ASSERT_EQ(a->fallen.size(), 5u);
    const auto ids = [&] {
        std::vector<act::unit_id_t> out;
        for (const auto& f : a->fallen)
            out.push_back(f.unit_id);
        return out;
    }();
    EXPECT_EQ(ids, (std::vector<act::unit_id_t>{foe_id, 4, 5, other_id, user_id}));
    EXPECT_TRUE(a->fallen[0].involved) << "a subject with crash records";
    EXPECT_TRUE(a->fallen[1].involved) << "a subject a crash record names";
    EXPECT_FALSE(a->fallen[2].involved);
    EXPECT_EQ(a->fallen[2].late_fall, 2) << "a late fall falls without going down";
    const auto& crashed = a->fallen[3];
    EXPECT_EQ(crashed.source, nullptr);
    EXPECT_TRUE(crashed.involved);
    EXPECT_EQ(crashed.kind_id, other_kind) << "from the pile-up that shows the same unit";
    EXPECT_EQ(crashed.area2, (act::area_t{20, 20, 21, 21}));
    EXPECT_EQ(a->fallen[4].killer, a->defeater);
    EXPECT_FALSE(a->fallen[0].killer);

    // Shown again (an order list played once more), the action lists each unit once still.
    const std::size_t struck = a->struck.size();
    a->build_presentation(context);
    EXPECT_EQ(a->fallen.size(), 5u);
    EXPECT_EQ(a->struck.size(), struck);
}

struct fall_case_t {
    const char* name;
    std::int32_t party_flags, down, dead_reason;
    std::uint8_t info70;
    std::int32_t killer_flags; // -1: no killer, the user fells
    const char* line;          // "" none
    bool quiet;
};

TEST_F(build_presentation, AFallShowsItsLogLineAndItsFall)
{
    const std::vector<fall_case_t> cases{
        {"the player", 1, 1, 0, 0, -1, "[80ffff]Slime[] is down", false},
        {"a companion", 2, 1, 0, 0, -1, "[80ffff]Slime[] is down", false},
        {"an enemy", 0, 1, 0, 0, -1, "[ff8000]Slime[] fell", false},
        {"an enemy felled hard", 0, 1, 3, 0, -1, "[ff8000]Slime[] shattered", false},
        {"an object", 0, 1, 2, 0x02, -1, "[ff8000]Slime[] broke", false},
        {"felled by the user", 0, 1, 2, 0, -1, "[ff8000]Slime[] fell to [80ffff]Hero[]", false},
        {"felled by another unit", 0, 1, 2, 0, 0, "[ff8000]Slime[] fell to [ff8000]Bat[]", false},
        {"a vanished unit", 0, INT_MIN, 0, 0, -1, "", true},
    };
    for (const fall_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage.spans.clear();
        stage.lines.clear();
        user.party_flags = 1;
        const info::unitinf_t record = kind_record(foe_kind, 0, c.info70);
        auto a = make();
        act::subject_t& s = add_subject(*a, foe_id, foe_kind);
        s.info = &record;
        s.party_flags = c.party_flags;
        s.defeat_mark = c.down;
        s.defeat_kind = c.dead_reason;
        if (c.killer_flags >= 0) {
            // Only the user's record carries a killer: the user falls to this unit.
            a->subjects.clear();
            a->user.kind_id = foe_kind;
            a->user.info = &record;
            a->user.party_flags = c.party_flags;
            a->user.defeat_mark = c.down;
            a->user.defeat_kind = c.dead_reason;
            auto killer = std::make_shared<act::subject_t>();
            killer->kind_id = other_kind;
            killer->party_flags = c.killer_flags;
            a->defeater = killer;
        }
        a->build_presentation(context);
        stage.run(3.0);
        EXPECT_EQ(stage.lines, c.line[0] ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        const auto poses = args_of<&interface_t::set_motion>();
        if (c.party_flags & 1) {
            ASSERT_EQ(poses.size(), 1u);
            EXPECT_EQ(std::get<0>(poses[0]), std::int32_t(foe_id));
            EXPECT_EQ(std::get<1>(poses[0]), 5) << "the dead pose";
            EXPECT_TRUE(find("attach_to_actor")) << "kept by the actor";
            EXPECT_FALSE(find("dead")) << "the player's actor stays";
        } else {
            const auto dead = args_of<&interface_t::dead>();
            ASSERT_EQ(dead.size(), 1u);
            EXPECT_EQ(std::get<1>(dead[0]), c.quiet);
            EXPECT_EQ(poses.empty(), c.quiet) << "a vanished unit takes no pose";
        }
    }
}

TEST_F(build_presentation, TheSoundingKindFallsWithItsSoundAndAnEffectOnItsPlace)
{
    constexpr std::int32_t sounding_kind = 1011;
    texts.set(0, 396, {"sc777"});
    texts.set(1, sounding_kind, {"Bell"});
    const auto a = make();
    act::subject_t& s = add_subject(*a, foe_id, sounding_kind);
    s.defeat_mark = 1;
    a->build_presentation(context);
    stage.run(3.0);
    EXPECT_EQ(stage.lines, std::vector<std::string>{"[ff8000]Bell[] fell"});
    const span_t* sound = find("sc777");
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->call.is<&interface_t::play_se>());
    EXPECT_EQ(std::get<1>(sound->call.args<&interface_t::play_se>()), bt_config_get_float(154, 1.0f))
        << "the configured volume";
    EXPECT_NEAR(sound->start - origin(), 0.6, landing_slack) << "with the fall at point 7";
    const auto effects = args_of<&interface_t::play_effect_info>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(std::get<0>(effects[0]), 45);
    EXPECT_EQ(std::get<2>(effects[0]), std::int32_t(foe_id));
    EXPECT_NEAR(start_of("play_effect_info"), 0.7, landing_slack);
}

// ---- The timing points ----

struct hold_case_t {
    const char* name;
    puppet::timing_t timing;
    std::uint8_t cues;
    bool skip;
    double hold_end;
};

TEST_F(build_presentation, FastForwardIsHeldUntilTheHitsAndTheEndHaveShown)
{
    const std::vector<hold_case_t> cases{
        {"point 3 is cut to point 4", {0.1, 0.2, 0.9, 0.5, false}, 0, false, 0.7},
        {"cue bit 1 keeps point 3 past point 4", {0.1, 0.2, 0.9, 0.5, false}, 2, false, 1.1},
        {"point 3 ends after point 2", {0.1, 0.5, 0.3, 0.2, false}, 0, false, 0.7},
        {"with the skip option the hold ends at point 9", {0.1, 0.2, 0.9, 0.5, false}, 0, true, 0.5},
    };
    for (const hold_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage.spans.clear();
        stage.timings[user_id] = c.timing;
        halvex::app::shell_settings().BtlSkipEnable = c.skip ? 1 : 0;
        const auto a = make({}, c.cues);
        add_subject(*a, foe_id, foe_kind);
        const double t0 = stage.now;
        a->build_presentation(context);
        stage.run(3.0);
        const span_t* hold = find("hold");
        ASSERT_TRUE(hold);
        EXPECT_NEAR(hold->start - t0, origin() - t0, landing_slack) << "from the start of the side timeline";
        EXPECT_NEAR(hold->end - origin(), c.hold_end, landing_slack);
    }
}

TEST_F(build_presentation, AnExtraHoldKeepsTheSequenceBusyPastPointNine)
{
    for (const double extra : {0.0, 0.5}) {
        SCOPED_TRACE(extra);
        stage.spans.clear();
        const auto a = make();
        a->extra_hold = extra;
        a->build_presentation(context);
        stage.run(3.0);
        const span_t* odd = find("odd");
        if (extra == 0.0) {
            EXPECT_FALSE(odd);
            continue;
        }
        ASSERT_TRUE(odd);
        EXPECT_NEAR(odd->end - origin(), 0.8 + extra, landing_slack);
    }
}

TEST_F(build_presentation, EveryUnitOfTheActionIsBusyUntilPointNineAndLateHitsUntilPointThree)
{
    stage.timings[user_id] = {0.2, 0.4, 1.2, 0.8, false};
    const auto a = make({}, 2);
    add_subject(*a, foe_id, foe_kind);
    add_subject(*a, other_id, other_kind, 1);
    a->build_presentation(context);
    const auto stopper = context.sync_node;
    ASSERT_TRUE(stopper);
    // Later steps reach it once they are pushed behind it; here it is driven on its own.
    stage.secondary_lane().push(stopper);
    const double t0 = stage.now;
    stage.run(1.0);
    EXPECT_EQ(args_of<&interface_t::unit_wait>().size(), 4u) << "the user, both subjects, and the struck one again";
    EXPECT_FALSE(stopper->finished()) << "point 9 has passed, the late hit holds on, " << stage.now - t0;
    stage.run(0.3);
    EXPECT_TRUE(stopper->finished()) << "the late hit ends at point 3, " << stage.now - t0;
}

TEST_F(build_presentation, AStruckPlayerClearsItsRadarPingsAtPointNine)
{
    for (const bool bit19 : {false, true}) {
        SCOPED_TRACE(bit19);
        stage.spans.clear();
        const auto a = make(bit19 ? skill_with({19}) : info::skillinf_t{});
        add_subject(*a, foe_id, foe_kind).party_flags = 1;
        a->build_presentation(context);
        stage.run(2.0);
        if (!bit19) {
            EXPECT_FALSE(find("radar_clear"));
            continue;
        }
        ASSERT_TRUE(find("radar_clear"));
        EXPECT_EQ(find("radar_clear")->call.args<&interface_t::radar_clear>(), std::tuple{13});
        EXPECT_NEAR(start_of("radar_clear"), 0.8, landing_slack);
    }
}

TEST_F(build_presentation, ADirectActionTurnsNotAndSoundsAtOnceAndTheReportedTargetsBurstAtPointTwo)
{
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        stage.spans.clear();
        const auto a = make();
        a->motion_id = direct ? 0x23000005 : 0;
        a->target_areas = {{foe_id, {8, 4, 9, 5}}, {other_id, {12, 4, 13, 5}}};
        a->build_presentation(context);
        stage.run(2.0);
        EXPECT_EQ(find("set_facing") != nullptr, !direct);
        const span_t* sound = find("ef014");
        EXPECT_EQ(sound != nullptr, direct);
        if (direct) EXPECT_NEAR(sound->start - origin(), 0.0, landing_slack) << "a direct action has no motion timing";
        const auto bursts = args_of<&interface_t::effect_between>();
        ASSERT_EQ(bursts.size(), 1u);
        const auto& [info_id, source, targets] = bursts[0];
        EXPECT_EQ(info_id, 80);
        EXPECT_EQ(source.unit_id, std::int32_t(user_id));
        EXPECT_EQ(targets.size(), 2u);
        EXPECT_NEAR(start_of("effect_between"), direct ? 0.0 : 0.4, landing_slack);
        EXPECT_TRUE(find("ef228"));
    }
}

TEST_F(build_presentation, ANewGameResetsTheCounters)
{
    act::register_presentation_reset();
    act::warp_serial() = 4;
    act::presentation_serial_counter() = 9;
    halvex::data::reset_game_globals();
    EXPECT_EQ(act::warp_serial(), 0);
    EXPECT_EQ(act::presentation_serial_counter(), 0);
}

// ---- Flights ----

TEST_F(build_presentation, AThrownObjectFliesForItsDistanceDelay)
{
    act::set_motion_table([] {
        act::motion_table_t t;
        t[act::motion_key(throw_motion, 0)].name = "THROW";
        return t;
    }());
    struct flight_case_t {
        std::int32_t distance;
        double time_factor, delay;
    };
    for (const flight_case_t& c : {flight_case_t{1, 1.0, 0.17}, flight_case_t{9, 0.1, 0.57}}) {
        SCOPED_TRACE(c.distance);
        stage.spans.clear();
        const auto a = make();
        a->flights = std::make_unique<std::vector<act::flight_t>>(1);
        act::flight_t& f = a->flights->front();
        f.object_id = 50;
        f.end = {c.distance, 0};
        f.time_factor = c.time_factor;
        a->build_presentation(context);
        stage.run(3.0);
        const auto flies = args_of<&interface_t::fly_to>();
        ASSERT_EQ(flies.size(), 1u);
        EXPECT_NEAR(std::get<2>(flies[0]), c.delay, 1e-12);
        EXPECT_NEAR(start_of("fly_to"), 0.2, landing_slack) << "the object leaves at the motion's first point";
        EXPECT_TRUE(find("THROW")) << "the user's motion";
    }
}

// ---- Voices ----

TEST_F(build_presentation, AUseThatMissedEveryoneHasTheUserSayItsMissVoiceAtPointFour)
{
    struct miss_case_t {
        const char* name;
        bool one_hit, silent, speaks;
        bool voice;
    };
    const std::vector<miss_case_t> cases{
        {"all missed", false, false, true, true},
        {"one hit", true, false, true, false},
        {"the miss was silent", false, true, true, false},
        {"a user kind without voices", false, false, false, false},
    };
    for (const miss_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage.spans.clear();
        const info::unitinf_t record = kind_record(user_kind, 0, c.speaks ? 0x20 : 0);
        user.info = &record;
        const auto a = make();
        add_subject(*a, foe_id, foe_kind, 1).settled = c.silent;
        act::subject_t& second = add_subject(*a, other_id, other_kind, 1);
        second.settled = c.silent;
        if (c.one_hit) act::make_hp_ex(second, -3.0, 10.0, 7.0, 10.0, 0);
        a->build_presentation(context);
        stage.run(2.0);
        const auto voices = voices_said();
        const bool said = std::count(voices.begin(), voices.end(), std::pair{std::int32_t(user_kind), 3}) == 1;
        EXPECT_EQ(said, c.voice);
        if (c.voice) EXPECT_NEAR(start_of("speak_voice"), 0.8, landing_slack);
    }
}

TEST_F(build_presentation, VoiceCodesAreSaidOnceAtTheirPoints)
{
    struct voice_case_t {
        const char* name;
        std::uint8_t cues;
        // Code -> the point it is said at.
        std::map<std::int32_t, double> said;
    };
    const std::vector<voice_case_t> cases{
        {"early and late cues", 3, {{12, 0.4}, {13, 0.4}, {15, 0.8}, {33, 0.8}}},
        {"no cues", 0, {{12, 0.8}, {13, 0.8}, {15, 0.8}, {33, 0.8}}},
    };
    const info::unitinf_t record = kind_record(user_kind, 0, 0x20);
    for (const voice_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage.spans.clear();
        user.info = &record;
        user.ids = {17, 16, 15, 34, 33, 13, 12, 15};
        user.more = {0};
        const auto a = make({}, c.cues);
        a->build_presentation(context);
        stage.run(2.0);
        std::map<std::int32_t, double> said;
        for (const span_t& s : stage.spans) {
            if (!s.call.is<&interface_t::speak_voice>()) continue;
            const auto& voices = std::get<0>(s.call.args<&interface_t::speak_voice>());
            if (voices.size() == 1 && voices[0].speaker == std::int32_t(user_kind))
                EXPECT_TRUE(said.emplace(voices[0].kind, s.start - origin()).second) << voices[0].kind;
        }
        ASSERT_EQ(said.size(), c.said.size());
        for (const auto& [code, at] : c.said) {
            ASSERT_TRUE(said.count(code)) << code;
            EXPECT_NEAR(said[code], at, landing_slack) << code;
        }
        EXPECT_TRUE(a->user.ids.empty()) << "the lists are consumed";
    }
}

TEST_F(build_presentation, OneVoiceChoiceIsAddedToTheVoices)
{
    const info::unitinf_t record = kind_record(user_kind, 0, 0x20);
    user.info = &record;
    user.more = {40, 41, 40, 0};
    const auto a = make();
    a->build_presentation(context);
    stage.run(2.0);
    const auto voices = voices_said();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].second == 40 || voices[0].second == 41) << voices[0].second;
}

// ---- The stand-alone action ----

class standalone_action : public presentation_fixture {};

TEST_F(standalone_action, TheUnitActsOnItselfAndIsStruck)
{
    enter_with();
    act::reset_presentation_counters();
    act::set_motion_table({});
    builder_stage_t stage;
    stage.timings = {{std::int32_t(player->id), attack_timing}};
    const driver::node_ptr node = act::play_standalone_action(stage, plain_attack, *player);
    ASSERT_TRUE(node);
    stage.run(2.0);
    const std::int32_t id = player->id;
    std::vector<std::int32_t> waits;
    for (const span_t& s : stage.spans)
        if (s.call.is<&interface_t::unit_wait>()) waits.push_back(std::get<0>(s.call.args<&interface_t::unit_wait>()));
    EXPECT_EQ(waits, (std::vector<std::int32_t>{id, id})) << "as the user and as the subject";
    ASSERT_TRUE(stage.start_of("ATTACK0") >= 0.0);
    for (const span_t& s : stage.spans) {
        if (s.name != "ATTACK0") continue;
        const auto& [unit_id, motion, play_flag, holder, seconds] = s.call.args<&interface_t::play_motion>();
        EXPECT_EQ(unit_id, id);
        EXPECT_TRUE(play_flag) << "a strong result";
        EXPECT_EQ(seconds, 0.8);
    }
    bool attack_voice = false;
    for (const span_t& s : stage.spans)
        attack_voice |=
            s.call.is<&interface_t::speak_line>() && std::get<1>(s.call.args<&interface_t::speak_line>()) == 5;
    EXPECT_TRUE(attack_voice) << "the plain attack's voice";
    act::forget_motion_table();
}

} // namespace
