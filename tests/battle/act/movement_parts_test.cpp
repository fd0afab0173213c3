// The movement parts: what their makers read, how their prepare passes move the action's timing
// points, and the moves they push into the main timeline.
#include "battle/act/movement_parts.h"
#include "parts_fixture.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace parts_test {
namespace {

using lines_t = std::vector<std::string>;
using halvex::info::unitinf_t;

template <class P> std::shared_ptr<const P> made(const std::string& entry)
{
    return std::dynamic_pointer_cast<const P>(part_of(entry));
}

unitinf_t info_of_size(std::int32_t cells)
{
    unitinf_t info{};
    info.set<std::int32_t>(60, cells);
    return info;
}

// The parts' moves start at once on a main timeline of their own; the side one stays as it is.
class movement_parts : public parts_fixture {
protected:
    movement_parts() { nodes.main = stage.primary_lane().push(stage.named("main base")); }

    // Sets timing points (1..11) to times.
    void points(std::initializer_list<std::pair<int, double>> set)
    {
        for (const auto& [k, t] : set)
            timing.entry[std::size_t(k - 1)] = t;
    }
    act::subject_t& struck_subject(act::unit_id_t id, act::area_t from, act::area_t to)
    {
        act::subject_t& s = add_subject(*action, id, 101, 2);
        s.area = from;
        s.area2 = to;
        strike_graded(*action);
        return s;
    }
};

// ---- Makers ----

TEST(movement_part_makers, ReadTheirFieldsInOrderWithTheirDefaults)
{
    const auto step = made<act::parts::step_t>("[1]");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->offset_a, 0.0f);
    EXPECT_TRUE(std::isnan(step->offset_b));
    EXPECT_EQ(step->step_time, 0.1);
    EXPECT_TRUE(std::isnan(step->length));
    EXPECT_EQ(step->end_offset, 0.25);
    EXPECT_EQ(step->end_point, 1);
    EXPECT_FLOAT_EQ(step->reach, 0.45f);
    const auto full = made<act::parts::step_t>("[1, 1.5, 0.5, 0.2, 0.3, 0.4, 3, -0.6]");
    EXPECT_EQ(std::vector<double>({full->offset_a, full->offset_b, full->step_time, full->length, full->end_offset,
                                   double(full->end_point)}),
              std::vector<double>({1.5, 0.5, 0.2, 0.3, 0.4, 3.0}));
    EXPECT_FLOAT_EQ(full->reach, -0.6f);

    const auto move = made<act::parts::user_move_t>("[14, 3, 0.5, true]");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->arrive_point, 3);
    EXPECT_EQ(move->arrive_offset, 0.5);
    EXPECT_TRUE(move->option);
    EXPECT_EQ(made<act::parts::user_move_t>("[14]")->arrive_point, 1);

    const auto blow = made<act::parts::blow_t>("[16, 0.1, true, true, 7.0]");
    ASSERT_TRUE(blow);
    EXPECT_EQ(blow->seconds_per_cell, double(0.1f)) << "read as a float";
    EXPECT_TRUE(blow->turn_to_facing && blow->cube_root);
    EXPECT_FLOAT_EQ(blow->bump_scale, 0.9f) << "fixed, whatever follows";
    EXPECT_EQ(blow->settle, 0.15);

    const auto recipro = made<act::parts::recipro_t>("[20, 1, 0.1, 0.2, 0.3, 0.5, -0.5]");
    ASSERT_TRUE(recipro);
    EXPECT_EQ(recipro->toward, 1);
    EXPECT_EQ(std::vector<double>({recipro->time_a, recipro->time_b, recipro->time_c}),
              std::vector<double>({0.1, 0.2, 0.3}));
    EXPECT_EQ(recipro->offset_x, 0.5f);
    EXPECT_EQ(recipro->offset_z, -0.5f);

    EXPECT_EQ(made<act::parts::warp_t>("[12, 2]")->mode, 2u);
    EXPECT_EQ(made<act::parts::warp_t>("[12]")->mode, 0u);
}

TEST(movement_part_makers, TheStepsGroupIsTheUsersUnlessItsBitsNameOthers)
{
    struct group_case_t {
        const char* name;
        std::int32_t flags;
        bool user, targets, answered, struck, toward;
    };
    const group_case_t cases[] = {
        {"no bits: the user alone", 0, true, false, false, false, false},
        {"the targets alone", 1 << 22, false, true, false, false, false},
        {"the struck among the targets", (1 << 16) | (1 << 22), false, true, false, true, false},
        {"the answered among the targets", (1 << 26) | (1 << 22), false, true, true, false, false},
        {"struck without the targets bit names nobody else", 1 << 16, true, false, false, false, false},
        {"the user and the targets, toward the user", (1 << 21) | (1 << 22) | (1 << 23), true, true, false, false,
         true},
    };
    for (const group_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const hvdl_node_t no_entry;
        act::part_args_t args(no_entry, 0, c.flags);
        const auto step = std::dynamic_pointer_cast<const act::parts::step_t>(act::parts::make_step(args));
        ASSERT_TRUE(step);
        EXPECT_EQ(step->group.on_user, c.user);
        EXPECT_EQ(step->group.on_targets, c.targets);
        EXPECT_EQ(step->group.on_answered, c.answered);
        EXPECT_EQ(step->group.on_struck, c.struck);
        EXPECT_EQ(step->toward_user, c.toward);
    }
}

// ---- The main timeline ----

TEST_F(parts_fixture, MovementPartsPlayOnTheMainTimeline)
{
    const auto part = part_of("[20]");
    shown(*part, main_hold + 1.0);
    EXPECT_NEAR(stage.start_of("recipro"), main_hold, 2 * stage.frame_seconds)
        << "the move waited for the main timeline's node";
}

// ---- step_t ----

// Step lines: unit, direction, the cell stepped from, height out and back, the time out, when it
// comes back and how long that takes, the reach in cells and the point it steps onto.
struct step_case_t {
    const char* name;
    std::string entry;
    std::function<void(act::action_t&, act::timing_t&)> setup;
    lines_t expected;
};

class step_runs : public movement_parts, public ::testing::WithParamInterface<step_case_t> {};

TEST_P(step_runs, StepTheChosenUnits)
{
    const step_case_t& c = GetParam();
    points({{2, 0.5}, {3, 0.6}, {7, 0.8}, {9, 2.0}, {10, 0.3}});
    if (c.setup) c.setup(*action, timing);
    const act::part_ptr part = part_of(c.entry);
    ASSERT_TRUE(part);
    EXPECT_EQ(shown(*part), c.expected);
}

const unitinf_t step_size4 = info_of_size(4), step_size2 = info_of_size(2);

const step_case_t step_cases[] = {
    {"the_user_until_the_10th_and_2nd_points", "[1]", {}, {"0.0 step 1 2 4 4 5 5 0 nan 0.1 1.05 nan 0.45 none"}},
    {"the_end_clamped_to_the_9th_point",
     "[1, 1.0, 0.5, 0.2, 0.3, 0.25, 2]",
     [](act::action_t&, act::timing_t& t) { t.entry[6] = 3.0; },
     {"0.0 step 1 2 4 4 5 5 1 0.5 0.2 2 0.3 0.45 none"}},
    {"the_end_at_the_3rd_point", "[1, 0, 0, 0.1, 0, 0.1, 3]", {}, {"0.0 step 1 2 4 4 5 5 0 0 0.1 0.7 0 0.45 none"}},
    {"a_unit_of_size_4_doubles_its_offsets_and_reaches_from_its_edge",
     "[1, 1.0, 0.5]",
     [](act::action_t& a, act::timing_t&) { a.user.info = &step_size4; },
     {"0.0 step 1 2 4 4 5 5 2 1 0.1 1.05 nan 2.95 none"}},
    {"a_large_unit_facing_a_diagonal_reaches_further",
     "[1, 1.0]",
     [](act::action_t& a, act::timing_t&) {
         a.user.info = &step_size2;
         a.user.dir = 3;
     },
     {"0.0 step 1 3 4 4 5 5 1.41421 nan 0.1 1.05 nan 1.19693 none"}},
    {"a_wide_stepping_kind_grows_its_offsets_only",
     "[1, 1.0, 1.0]",
     [](act::action_t& a, act::timing_t&) { a.user.party_flags = 1 << 10; },
     {"0.0 step 1 2 4 4 5 5 1.41421 1.41421 0.1 1.05 nan 0.45 none"}},
    {"the_targets_step_away_from_the_user",
     "[4194305]",
     [](act::action_t& a, act::timing_t&) {
         add_subject(a, 7, 101, 2);
         add_subject(a, 8, 101, 0);
     },
     {"0.0 step 8 6 8 3 9 4 0 nan 0.1 1.05 nan 0.45 none"}},
    {"the_struck_step_toward_the_user",
     "[12648449]", // bits 16, 22 and 23
     [](act::action_t& a, act::timing_t&) {
         add_subject(a, 7, 101, 2);
         add_subject(a, 8, 101, 0).substitute_race = 30;
     },
     {"0.0 step 7 6 7 3 8 4 0 nan 0.1 1.05 nan 0 5.65 3.45"}},
    {"a_larger_target_aims_its_corner",
     "[12648449]",
     [](act::action_t& a, act::timing_t&) {
         act::subject_t& s = add_subject(a, 7, 101, 2);
         s.info = &step_size2;
         s.area2 = {7, 3, 9, 5};
     },
     {"0.0 step 7 6 7 3 9 5 0 nan 0.1 1.05 nan 0 5.475 3.275"}},
};

INSTANTIATE_TEST_SUITE_P(table, step_runs, ::testing::ValuesIn(step_cases),
                         [](const ::testing::TestParamInfo<step_case_t>& info) { return info.param.name; });

TEST_F(movement_parts, TheUsersStepCarriesTheWarpStateAndTheTargetsStepsNone)
{
    action = act::make_action(user, 0, false, std::make_shared<int>(5), 0, skill, nullptr);
    ASSERT_TRUE(action->warp);
    add_subject(*action, 7, 101, 0);
    shown(*part_of("[6291457]")); // bits 21 and 22
    ASSERT_EQ(stage.step_holders.size(), 2u);
    EXPECT_EQ(stage.step_holders[0].get(), action->warp.get());
    EXPECT_FALSE(stage.step_holders[1]);
}

TEST_F(movement_parts, StepsMarkTheTimingAndShowNothingInAFlightsMotion)
{
    const auto part = part_of("[1]");
    part->prepare(context, *action, 0.0, timing);
    EXPECT_TRUE(timing.step);
    for (const auto& kind : {"[1]", "[14]", "[20]"}) {
        SCOPED_TRACE(kind);
        part_of(kind)->run(nodes, context, *action, 0.0, timing, true);
    }
    stage.run(1.0);
    EXPECT_EQ(stage.start_of("step") + stage.start_of("move2") + stage.start_of("recipro"), -3.0);
}

// ---- user_move_t ----

TEST_F(movement_parts, AUserThatMovesDelaysTheActionByHalfASecondACell)
{
    points({{1, 0.2}, {2, 0.4}, {3, 0.6}, {4, 0.8}, {6, 0.05}, {7, 0.9}, {9, 1.0}});
    action->user.area2 = {7, 8, 8, 9}; // 5 cells away
    part_of("[14]")->prepare(context, *action, 0.0, timing);
    const std::array<double, 11> expected{2.7, 2.9, 3.1, 3.3, 0.0, 0.2, 0.9, 0.0, 3.5, 0.0, 2.5};
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(timing.entry[k], expected[k], 1e-12) << "point " << k + 1;
    ASSERT_TRUE(timing.delay);
    EXPECT_EQ(timing.delay->seconds, 2.5);
    EXPECT_EQ(timing.delay->ninth_before, 1.0);
    EXPECT_EQ(timing.delay->motion.str(), "READY");
}

TEST_F(movement_parts, AUserThatStaysLeavesTheTimingAsItWas)
{
    points({{1, 0.2}, {9, 1.0}});
    const act::timing_t before = timing;
    part_of("[14]")->prepare(context, *action, 0.0, timing);
    EXPECT_EQ(timing.entry, before.entry);
    EXPECT_FALSE(timing.delay);
    // Unset rectangles are no move either.
    action->user.area = act::unset_area;
    part_of("[14]")->prepare(context, *action, 0.0, timing);
    EXPECT_EQ(timing.entry, before.entry);
}

TEST_F(movement_parts, ThePlayerMovesWithWhatItCarriesAndTheCameraFollows)
{
    points({{1, 0.5}, {7, 3.0}, {9, 2.0}});
    action->user.party_flags = 1;
    action->user.area2 = {7, 8, 8, 9};
    for (const auto& [id, cell] : {std::pair{9, 1}, std::pair{3, 2}}) {
        act::pre_unit_t carried;
        carried.unit_id = act::unit_id_t(id);
        carried.area2 = {cell, cell, cell + 1, cell + 1};
        action->pushed_units.emplace(carried.unit_id, carried);
    }
    EXPECT_EQ(shown(*part_of("[14, 1, 0.25, true]")),
              (lines_t{"0.0 follow_actor 1", "0.0 move2 3 2 2 -1 0.75 0", "0.0 move2 9 1 1 -1 0.75 0",
                       "0.0 move2 1 7 8 -1 0.75 1", "0.0 clear_held_object", "0.0 camera_to_rect 1 7 8 8 9 nan"}));
    clear_shown();
    action->user.party_flags = 0;
    action->pushed_units.clear();
    EXPECT_EQ(shown(*part_of("[14, 3, 0.0]")), (lines_t{"0.0 move2 1 7 8 -1 2 0"})) << "arrival clamped to point 9";
}

// ---- blow_t ----

class blow_part : public movement_parts {
protected:
    // A subject knocked two cells east into a chain of two units, each pushed two cells on.
    act::subject_t& knocked_into_two()
    {
        act::subject_t& s = struck_subject(7, {5, 5, 6, 6}, {7, 5, 8, 6});
        s.turn_dir = 2;
        s.detail = std::make_unique<act::collision_t>();
        act::pre_subject_t* previous = &s;
        for (const std::int32_t x : {6, 7}) {
            auto link = std::make_shared<act::pileup_t>();
            link->unit_id = act::unit_id_t(20 + x);
            link->area = {x, 5, x + 1, 6};
            link->area2 = {x + 2, 5, x + 3, 6};
            link->turn_dir = 2;
            link->detail = std::make_unique<act::collision_t>();
            link->detail->area = link->area;
            previous->next = link;
            previous = link.get();
        }
        return s;
    }
};

TEST_F(blow_part, APileUpsCrashesFollowOneAnotherAfterTheySettle)
{
    act::subject_t& s = knocked_into_two();
    points({{4, 1.0}, {9, 2.0}});
    part_of("[16, 1.0]")->prepare(context, *action, 0.0, timing);
    // Each link sits halfway along the flight of the unit before it: two cells at a second each.
    const act::pileup_t& first = *s.next;
    const act::pileup_t& second = *first.next;
    EXPECT_DOUBLE_EQ(first.flight_time, 2.0);
    EXPECT_DOUBLE_EQ(first.crash_ratio, 0.5);
    EXPECT_DOUBLE_EQ(first.crash_time, 1.0);
    EXPECT_DOUBLE_EQ(first.end_time, 1.15 - 0.1);
    EXPECT_DOUBLE_EQ(second.crash_time, first.crash_time + 0.15 + 1.0) << "from the first crash once it settled";
    EXPECT_DOUBLE_EQ(second.end_time, 2.3 - 0.1);
    EXPECT_DOUBLE_EQ(timing.at(4), 1.0 + 2.3);
    EXPECT_DOUBLE_EQ(timing.at(9), 2.0 + 2.3);
}

TEST_F(blow_part, ASubjectWithoutACrashAddsNothingAndAStoppedOneBumps)
{
    points({{4, 1.0}, {9, 2.0}});
    struck_subject(7, {5, 5, 6, 6}, {7, 5, 8, 6});
    const auto part = part_of("[16, 0.5, false, true]");
    part->prepare(context, *action, 0.0, timing);
    EXPECT_EQ(timing.at(4), 1.0) << "no pile-up and no crash";
    EXPECT_EQ(timing.at(9), 2.0);

    // Stopped at once by a unit east of it: a bump of the user's facing, then it settles.
    act::subject_t& stopped = struck_subject(8, {5, 5, 6, 6}, {5, 5, 6, 6});
    stopped.detail = std::make_unique<act::collision_t>();
    stopped.detail->area = {6, 5, 7, 6};
    stopped.detail->stuck = 1;
    part->prepare(context, *action, 0.0, timing);
    EXPECT_NEAR(timing.at(4), 1.0 + 0.9 * 0.05 + 0.15, 1e-7);
    EXPECT_NEAR(timing.at(9), 2.0 + 0.9 * 0.05 + 0.15, 1e-7);
}

TEST_F(blow_part, KnockedUnitsSlideBumpOrTurnAndLinksStartWhenTheyAreHit)
{
    act::subject_t& still = struck_subject(5, {2, 2, 3, 3}, {2, 2, 3, 3});
    still.turn_dir = 4;
    knocked_into_two();
    act::subject_t& stuck = struck_subject(9, {3, 6, 4, 7}, {3, 6, 4, 7});
    stuck.detail = std::make_unique<act::collision_t>();
    stuck.detail->stuck = 1;
    stuck.turn_dir = 6;
    const auto part = part_of("[16, 1.0, true]");
    part->prepare(context, *action, 0.0, timing);
    EXPECT_EQ(shown(*part, 4.0),
              (lines_t{"0.0 set_facing 5 4 0 0", "0.0 move2 7 7 5 2 2.045 0", "0.0 set_facing 9 6 0 0",
                       "0.0 step 9 2 3 6 4 7 2 nan 0.045 0.195 0.1 0.9 none", "1.0 sb005 1",
                       "1.0 move2 26 8 5 2 2.045 0", "2.2 sb005 1", "2.2 move2 27 9 5 2 2.045 0"}));
}

// ---- recipro_t ----

TEST_F(movement_parts, TheUserGoesOutToItsPointAndBack)
{
    action->use_area = {2, 6, 3, 7};
    action->user.area2 = {5, 4, 6, 5};
    act::parts::recipro_t part;
    part.time_a = 0.1;
    part.time_b = 0.2;
    part.time_c = 0.3;
    part.offset_x = 0.5f;
    part.offset_z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(shown(part), (lines_t{"0.0 recipro 1 5 4 5.5 4 0.1 0.2 0.3"})) << "from its end cell; NaN adds nothing";
    clear_shown();
    part.toward = 1;
    EXPECT_EQ(shown(part), (lines_t{"0.0 recipro 1 5 4 2.5 6 0.1 0.2 0.3"})) << "toward the use area's centre";
    clear_shown();
    action->use_area = act::unset_area;
    EXPECT_EQ(shown(part), (lines_t{"0.0 recipro 1 5 4 nan nan 0.1 0.2 0.3"})) << "no use area, no point";
}

// ---- warp_t ----

TEST_F(movement_parts, WarpedUnitsArePlacedWithWhatWentWithThem)
{
    act::subject_t& player = struck_subject(8, {1, 1, 2, 2}, {8, 3, 9, 4});
    player.party_flags = 1;
    player.moved_units.emplace(20, std::pair{act::area_t{0, 0, 1, 1}, act::area_t{2, 2, 3, 3}});
    struck_subject(9, {1, 2, 2, 3}, {6, 6, 7, 7});
    add_subject(*action, 10, 101, 0); // not struck: stays
    EXPECT_EQ(shown(*part_of("[12, 2]")),
              (lines_t{"0.0 clear_held_object", "0.0 camera_to_rect 8 8 3 9 4 nan", "0.0 place_actor 20 2 2",
                       "0.0 place_actor 8 8 3", "0.0 subside 8 1", "0.0 play_effect_info 41 8 3 9 4 8 8 3 9 4",
                       "0.0 play_effect_info 40 8 3 9 4 8 8 3 9 4", "0.0 place_actor 9 6 6", "0.0 subside 9 1",
                       "0.1 play_effect_info 41 6 6 7 7 9 6 6 7 7", "0.1 play_effect_info 40 6 6 7 7 9 6 6 7 7"}));
    EXPECT_NEAR(stage.start_of("play_effect_info") - stage.start_of("subside"), 0.05, 2 * stage.frame_seconds)
        << "the effects show once the unit has landed";
    clear_shown();
    EXPECT_EQ(shown(*part_of("[12, 1]")),
              (lines_t{"0.0 place_actor 20 2 2", "0.0 place_actor 8 8 3", "0.0 play_effect_info 41 8 3 9 4 8 8 3 9 4",
                       "0.0 launch 8", "0.0 place_actor 9 6 6", "0.0 play_effect_info 41 6 6 7 7 9 6 6 7 7",
                       "0.0 launch 9"}));
    for (const char* entry : {"[12]", "[12, 3]"}) {
        SCOPED_TRACE(entry);
        clear_shown();
        EXPECT_TRUE(shown(*part_of(entry)).empty());
    }
}

} // namespace
} // namespace parts_test
