// The damage part: the poses of struck units and how long they hold, pile-ups reacting in turn,
// answers, and the fades of hidden units.
#include "battle/act/damage_part.h"
#include "parts_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace parts_test {
namespace {

using lines_t = std::vector<std::string>;
constexpr double no_time = std::numeric_limits<double>::quiet_NaN();

// Points 2, 3, 4 and 9 at 0.4, 1.0, 1.2 and 1.5 s: the reaction lasts 1.0 s from the part's
// start, and a unit hit at its hit time t holds its pose until t + 1.5 s (at least 1.0 s).
class damage_part : public parts_fixture {
protected:
    damage_part()
    {
        timing.entry[1] = 0.4;
        timing.entry[2] = 1.0;
        timing.entry[3] = 1.2;
        timing.entry[8] = 1.5;
    }
    act::subject_t& struck(act::unit_id_t id, double hit_time = no_time)
    {
        act::subject_t& s = add_subject(*action, id, 101, 2);
        s.turn_dir = 2;
        s.hit_time = hit_time;
        strike_graded(*action);
        return s;
    }
    act::subject_t& answering(act::unit_id_t id, std::int32_t answer, double hit_time = no_time)
    {
        act::subject_t& s = add_subject(*action, id, 101, 0);
        s.turn_dir = 2;
        s.substitute_race = answer;
        s.hit_time = hit_time;
        action->answering.push_back(&s);
        return s;
    }
    static act::part_ptr damage(std::int32_t mode) { return part_of("[2, " + std::to_string(mode) + "]"); }
    // Drives on until `seconds` from the start.
    void run_until(double seconds) { stage.run(seconds - stage.now); }
};

TEST_F(damage_part, ShowsNothingWithoutUnitsToShow)
{
    EXPECT_TRUE(shown(*damage(3)).empty()) << "no struck and no answering unit";
    EXPECT_TRUE(shown(*damage(0)).empty()) << "no subject at all";
    clear_shown();
    answering(7, 101);
    EXPECT_EQ(shown(*damage(3)), (lines_t{"0.0 set_facing 7 2 0 0", "0.0 FIRE 7 1 0", "1.0 release_later"}))
        << "answering units alone are enough";
}

TEST_F(damage_part, ModeZeroOnlyFadesAndEnds)
{
    struck(7).hidden = true;
    answering(8, 30).hidden = true;
    struck(9).defeat_mark = 1;
    EXPECT_EQ(shown(*damage(0)),
              (lines_t{"0.1 fade_to 7 1 0 0", "0.1 fade_to 8 1 0 0", "0.9 release_later", "1.0 release_later"}))
        << "no poses, no answers: two fades and the fade's and the reaction's ends";
    EXPECT_TRUE(stage.poses.empty());
}

struct reaction_case_t {
    const char* name;
    std::int32_t mode;
    std::function<void(act::subject_t&)> setup;
    lines_t expected;
};

class struck_reactions : public damage_part, public ::testing::WithParamInterface<reaction_case_t> {};

TEST_P(struck_reactions, ShowTheStruckUnitsPose)
{
    const reaction_case_t& c = GetParam();
    act::subject_t& s = struck(7);
    if (c.setup) c.setup(s);
    EXPECT_EQ(shown(*damage(c.mode)), c.expected);
}

std::unique_ptr<act::collision_t> crash_record(std::int32_t dead)
{
    auto c = std::make_unique<act::collision_t>();
    c->unit_id = 7;
    c->dead = dead;
    return c;
}

const reaction_case_t reaction_cases[] = {
    {"turned_and_posed_until_the_reaction_ends",
     3,
     {},
     {"0.0 set_facing 7 2 0 0", "0.0 set_motion 7 9", "1.0 release_later"}},
    {"posed_without_the_turn", 1, {}, {"0.0 set_motion 7 9", "1.0 release_later"}},
    {"turned_without_the_pose", 2, {}, {"0.0 set_facing 7 2 0 0", "1.0 release_later"}},
    {"calm_shows_no_pose",
     3,
     [](act::subject_t& s) { s.calm = 0x101; },
     {"0.0 set_facing 7 2 0 0", "1.0 release_later"}},
    {"calm_but_the_high_bytes_only_is_not_calm",
     3,
     [](act::subject_t& s) { s.calm = 0x100; },
     {"0.0 set_facing 7 2 0 0", "0.0 set_motion 7 9", "1.0 release_later"}},
    {"calm_with_a_crash_is_posed",
     3,
     [](act::subject_t& s) {
         s.calm = 1;
         s.detail = crash_record(0);
     },
     {"0.0 set_facing 7 2 0 0", "0.0 set_motion 7 9", "1.0 release_later"}},
    {"down_keeps_the_pose",
     1,
     [](act::subject_t& s) { s.defeat_mark = 1; },
     {"0.0 set_motion 7 9", "0.0 set_motion 7 4", "0.0 attach_to_actor 7", "1.0 release_later"}},
    {"down_by_its_crash_even_when_calm",
     1,
     [](act::subject_t& s) {
         s.calm = 1;
         s.detail = crash_record(1);
     },
     {"0.0 set_motion 7 9", "0.0 set_motion 7 4", "0.0 attach_to_actor 7", "1.0 release_later"}},
    {"a_vanished_unit_is_not_down",
     1,
     [](act::subject_t& s) { s.defeat_mark = act::unset_int; },
     {"0.0 set_motion 7 9", "1.0 release_later"}},
    {"timed_poses_end_at_their_own_time",
     1,
     [](act::subject_t& s) { s.hit_time = 0.2; },
     {"0.0 set_motion 7 9", "1.0 release_later", "1.7 release_later"}},
    {"no_facing_no_turn", 2, [](act::subject_t& s) { s.turn_dir = -1; }, {"1.0 release_later"}},
    {"a_hidden_unit_fades_in_before_the_2nd_point",
     2,
     [](act::subject_t& s) { s.hidden = true; },
     {"0.0 set_facing 7 2 0 0", "0.1 fade_to 7 1 0 0", "0.9 release_later", "1.0 release_later"}},
};

INSTANTIATE_TEST_SUITE_P(table, struck_reactions, ::testing::ValuesIn(reaction_cases),
                         [](const ::testing::TestParamInfo<reaction_case_t>& info) { return info.param.name; });

TEST_F(damage_part, UnitsHitAtTheSameTimeEndTheirPosesTogether)
{
    struck(7, 0.2);
    struck(8, 0.2);
    struck(9, 0.4);
    struck(10);
    damage(1)->run(nodes, context, *action, 0.0, timing, false);
    ASSERT_EQ(stage.poses.size(), 4u);
    const auto same_token = [](const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    EXPECT_TRUE(same_token(stage.poses[0].watched, stage.poses[1].watched)) << "one token for 1.7 s";
    EXPECT_FALSE(same_token(stage.poses[0].watched, stage.poses[2].watched)) << "another for 1.9 s";
    EXPECT_FALSE(same_token(stage.poses[0].watched, stage.poses[3].watched)) << "the untimed pose's own";
    run_until(1.65);
    EXPECT_FALSE(stage.poses[0].watched.expired());
    EXPECT_TRUE(stage.poses[3].watched.expired()) << "the untimed pose ended with the reaction, at 1.0 s";
    run_until(1.75);
    EXPECT_TRUE(stage.poses[0].watched.expired() && stage.poses[1].watched.expired());
    EXPECT_FALSE(stage.poses[2].watched.expired());
    run_until(2.0);
    EXPECT_TRUE(stage.poses[2].watched.expired());
}

// A unit knocked into another: the link reacts once it is hit, and the struck unit's untimed
// pose lasts until the link's reaction has run its length.
TEST_F(damage_part, APileUpReactsInTurnAndHoldsTheReaction)
{
    act::subject_t& s = struck(7);
    auto link = std::make_shared<act::pileup_t>();
    link->unit_id = 20;
    link->turn_dir = 2;
    link->crash_time = 1.0;
    link->own = std::make_unique<act::collision_t>();
    link->own->unit_id = 20;
    link->own->dead = 1;
    s.next = link;
    s.calm = 1; // a unit with pile-ups reacts whatever it is
    EXPECT_EQ(shown(*damage(1)), (lines_t{"0.0 set_motion 7 9", "1.1 set_motion 20 9", "1.1 set_motion 20 4",
                                          "1.1 attach_to_actor 20", "1.5 release_later", "2.0 release_later"}));
    EXPECT_NEAR(stage.start_of("attach_to_actor"), 1.0 + 1.0 / 15.0, 2 * stage.frame_seconds);
    EXPECT_TRUE(stage.poses[0].watched.expired());
    for (const span_t& sp : stage.spans)
        if (sp.name == "release_later") EXPECT_GE(sp.start, 1.45) << "nothing ends before the link's own pose";
}

TEST_F(damage_part, AStruckUserPlaysTheDamageMotionOnceAndIsResetAfterIt)
{
    act::subject_t& s = struck(user.unit_id, 0.5);
    s.kind_id = user.kind_id;
    EXPECT_EQ(shown(*damage(1)), (lines_t{"0.0 DAMAGE 1 2", "1.0 release_later", "2.0 motion_reset 1"}));
    EXPECT_TRUE(stage.poses.empty()) << "no base pose for the user";
}

struct answer_case_t {
    const char* name;
    double hit_time;
    double hold, back; // A and B
};

class answers_by_another_kind : public damage_part, public ::testing::WithParamInterface<answer_case_t> {};

// d runs from the 2nd point to the answer's time (point 9 plus the hit time, or point 3); the
// satellite holds at least 1 s and the answered unit comes back no sooner than 0.625 s.
TEST_P(answers_by_another_kind, ShowTheSatelliteAndStepBack)
{
    const answer_case_t& c = GetParam();
    act::subject_t& s = answering(7, 30, c.hit_time);
    s.area2 = {5, 6, 6, 7};
    const lines_t lines = shown(*damage(3));
    char step[96];
    std::snprintf(step, sizeof step, "0.0 step 7 6 5 6 6 7 nan nan 0.1 %g 0.2 0.3 none", c.back);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0.0 set_facing 7 2 0 0");
    EXPECT_EQ(lines[1].substr(0, 11), "0.0 SUPPORT");
    EXPECT_EQ(lines[2], step) << "0.3 cells back (west) from its end cell, back at B";
    EXPECT_EQ(lines[3], "0.1 ef228 1");
    EXPECT_EQ(lines[4], "1.0 release_later");
    // The satellite stands 1.5 cells from the unit's end cell, on the side it faces (east).
    const span_t& satellite = stage.spans[std::size_t(
        std::find_if(stage.spans.begin(), stage.spans.end(), [](const span_t& sp) { return sp.name == "SUPPORT"; }) -
        stage.spans.begin())];
    const float phi = 6.2831855f / 4.0f;
    const D3DXVECTOR3 q = halvex::stratum::grid_to_world({5.0f + 1.5f * std::sin(phi), 6.0f - 1.5f * std::cos(phi)});
    const auto& [kind_id, point, angle, motion, first, second, third] =
        satellite.call.args<&Interface::interface_t::show_satellite>();
    EXPECT_EQ(kind_id, 30);
    EXPECT_FLOAT_EQ(point.x, q.x);
    EXPECT_FLOAT_EQ(point.z, q.z - 0.25f);
    EXPECT_FLOAT_EQ(angle, phi);
    EXPECT_EQ(motion, "SUPPORT");
    EXPECT_EQ((std::vector<double>{first, second, third}), (std::vector<double>{c.hold, 0.2, 0.3}));
}

const answer_case_t answer_cases[] = {
    {"at_the_3rd_point_without_a_hit_time", no_time, 1.0, 0.625},
    {"long_after_the_2nd_point", 0.0, 1.1, 1.1},
    {"d_below_one_second", -0.1, 1.0, 1.0},
    {"d_below_the_shortest_step", -0.6, 1.0, 0.625},
};

INSTANTIATE_TEST_SUITE_P(table, answers_by_another_kind, ::testing::ValuesIn(answer_cases),
                         [](const ::testing::TestParamInfo<answer_case_t>& info) { return info.param.name; });

TEST_F(damage_part, AnswersOfTheirOwnKindFireAtOnce)
{
    answering(7, 101);
    answering(8, 0).turn_dir = -1;
    EXPECT_EQ(shown(*damage(3)),
              (lines_t{"0.0 set_facing 7 2 0 0", "0.0 FIRE 7 1 0", "0.0 FIRE 8 1 0", "1.0 release_later"}));
    clear_shown();
    EXPECT_EQ(shown(*damage(2)), (lines_t{"0.0 set_facing 7 2 0 0", "1.0 release_later"})) << "no answers in mode 2";
}

TEST_F(damage_part, ASupporterStepsInWhileTheAnsweredUnitHoldsStill)
{
    act::subject_t& s = answering(7, 30, 0.0);
    s.area2 = {5, 6, 6, 7};
    s.substitute_value = 40;
    halvex::Interface::actor_view_unit_t standing;
    standing.unit_id = 40;
    standing.x = 2;
    standing.z = 6;
    stage.actors.place(standing);
    EXPECT_EQ(shown(*damage(1)), (lines_t{"0.0 hold_actor 7 1", "0.0 set_facing 40 2 0 0", "0.0 FIRE 40 1 1.1",
                                          "0.0 step 40 2 2 6 3 7 nan nan 0.1 1.1 0.2 4.5 6.5 6", "0.0 release_later",
                                          "1.0 release_later"}))
        << "from where the supporter stands to beside the answered unit";
    stage.actors.clear();
    clear_shown();
    EXPECT_EQ(shown(*damage(1))[3], "0.0 step 40 2 5 6 6 7 nan nan 0.1 1.1 0.2 1.5 6.5 6")
        << "a supporter the view does not know starts from the answered unit";
}

} // namespace
} // namespace parts_test
