// The presentation parts: what the factory makes of an entry, and what each part shows.
#include "battle/act/damage_part.h"
#include "parts_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace parts_test {
namespace {

using lines_t = std::vector<std::string>;

// ---- The factory ----

struct made_case_t {
    const char* name;
    std::string entry;
    bool makes;
    bool takes_timing, has_damage, has_valets_flash;
};

TEST(part_factory, KindsMakeTheirPartsAndSetOnlyTheMotionFlagsTheirAnswersAskFor)
{
    const made_case_t cases[] = {
        {"no part kind 0", "[0, 1]", false, false, false, false},
        {"no part kind 6", "[6]", false, false, false, false},
        {"no part kind 7", "[7]", false, false, false, false},
        {"no part kind 8", "[8]", false, false, false, false},
        {"no part kind 10", "[10]", false, false, false, false},
        {"no part kind 11", "[11]", false, false, false, false},
        {"no part kind 13", "[13]", false, false, false, false},
        {"the hit point is no part", "[128]", false, false, false, false},
        {"step takes the timing", "[1]", true, true, false, false},
        {"damage shows damage", "[2]", true, false, true, false},
        {"sound", "[3, \"ef228\"]", true, false, false, false},
        {"hit mark", "[4, 52]", true, false, false, false},
        {"effect takes the timing by default", "[5, 1]", true, true, false, false},
        {"effect told not to take the timing", "[5, 1, 570425585, false]", true, false, false, false},
        {"shake", "[9]", true, false, false, false},
        {"warp", "[12]", true, false, false, false},
        {"user move takes the timing", "[14]", true, true, false, false},
        {"voice", "[15, 1]", true, false, false, false},
        {"blow", "[16]", true, false, false, false},
        {"singly", "[17, 90]", true, false, false, false},
        {"alpha", "[18]", true, false, false, false},
        {"valets flash", "[19]", true, false, false, true},
        {"recipro", "[20]", true, false, false, false},
        {"scale", "[21]", true, false, false, false},
        {"end regard", "[22]", true, false, false, false},
        {"resume music", "[23, 1]", true, false, false, false},
        {"dark", "[24]", true, false, false, false},
        {"support", "[25]", true, false, false, false},
        {"passive anime", "[26]", true, false, false, false},
        {"pause bogey", "[27]", true, false, false, false},
    };
    for (const made_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const hvdl_result_t doc = hvdl_deserialize(hvdl_json::from_json(c.entry));
        const std::int32_t word = hvdl_node_to_int_or(doc.root[std::size_t(0)], 0);
        act::part_args_t args(doc.root, 1, word & 0x7FF0000);
        act::part_list_t list;
        act::motion_flags_t flags;
        const act::part_ptr part = act::make_part(list, word & 0xFF, 0x400, args, flags, 0.25);
        EXPECT_EQ(part != nullptr, c.makes);
        EXPECT_EQ(list.empty(), !c.makes) << "a part goes under its mask and time";
        if (c.makes) EXPECT_EQ(list[0x400][0.25].front(), part);
        EXPECT_EQ(flags.takes_timing, c.takes_timing);
        EXPECT_EQ(flags.has_damage, c.has_damage);
        EXPECT_EQ(flags.has_valets_flash, c.has_valets_flash);
    }
}

TEST(part_factory, MotionFlagsAreOnlyEverSet)
{
    act::part_list_t list;
    act::motion_flags_t flags{1, 1, 1};
    const hvdl_result_t doc = hvdl_deserialize(hvdl_json::from_json("[3]"));
    act::part_args_t args(doc.root, 1, 0);
    act::make_part(list, 3, 0x100, args, flags, 0.0);
    EXPECT_EQ(flags.takes_timing + flags.has_damage + flags.has_valets_flash, 3);
}

TEST(part_factory, ArgumentsFillFieldsInOrderAndMissingOrUnreadableOnesGiveTheDefaults)
{
    const auto read = [](const std::string& entry) {
        return std::dynamic_pointer_cast<const act::parts::shake_t>(part_of(entry));
    };
    const auto defaults = read("[9]");
    ASSERT_TRUE(defaults);
    EXPECT_FLOAT_EQ(defaults->strength, 0.5f);
    EXPECT_DOUBLE_EQ(defaults->seconds, 0.5);
    const auto skipped = read("[9, \"strong\", 2.0, 7]");
    EXPECT_FLOAT_EQ(skipped->strength, 0.5f) << "an unreadable value gives the default and is used up";
    EXPECT_DOUBLE_EQ(skipped->seconds, 2.0) << "extra arguments are ignored";

    const auto pause = std::dynamic_pointer_cast<const act::parts::pause_bogey_t>(part_of("[27]"));
    EXPECT_EQ(pause->seconds, std::numeric_limits<double>::min()) << "a pause of at most one frame";
    const auto support = std::dynamic_pointer_cast<const act::parts::support_t>(part_of("[25, 2, null, 0.5]"));
    EXPECT_EQ(support->motion, "FIRE") << "a null is no value";
    EXPECT_EQ(support->times[0], 0.5);
    const auto se = std::dynamic_pointer_cast<const act::parts::se_t>(part_of("[3, 12, 0.5, 1]"));
    EXPECT_EQ(se->name, "12") << "a number names a sound by its text";
    EXPECT_TRUE(se->on_hit_sound);
}

TEST(part_factory, TargetGroupsComeFromTheEntryFlags)
{
    struct group_case_t {
        const char* name;
        std::int32_t flags;
        bool user, targets, answered, struck;
    };
    const group_case_t cases[] = {
        {"none named: all four", 0, true, true, true, true},
        {"the user", 1 << 21, true, false, false, false},
        {"the targets", 1 << 22, false, true, false, false},
        {"answered needs the targets bit", 1 << 26, true, true, true, true},
        {"answered", (1 << 26) | (1 << 22), false, true, true, false},
        {"struck", (1 << 16) | (1 << 22), false, true, false, true},
    };
    for (const group_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const hvdl_node_t no_entry;
        const act::part_args_t args(no_entry, 0, c.flags);
        const act::target_group_t g = act::target_group_t::from_flags(args);
        EXPECT_EQ(g.on_user, c.user);
        EXPECT_EQ(g.on_targets, c.targets);
        EXPECT_EQ(g.on_answered, c.answered);
        EXPECT_EQ(g.on_struck, c.struck);
    }
}

TEST(part_factory, AnInstalledEffectMakerReplacesTheWaitingStandIn)
{
    struct dark_maker_t final : act::effect_part_maker_t {
        act::part_ptr make(act::part_args_t&) override { return std::make_shared<act::parts::dark_t>(); }
    } maker;
    act::set_effect_part_maker(&maker);
    const act::part_ptr part = part_of("[5]");
    act::set_effect_part_maker(nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<const act::parts::dark_t>(part));
    EXPECT_TRUE(std::dynamic_pointer_cast<const act::parts::pending_part_t>(part_of("[5]")));
}

// ---- What the parts show ----

struct shown_case_t {
    const char* name;
    std::string entry;
    std::function<void(act::action_t&, parts_stage_t&)> setup;
    lines_t expected;
};

class part_runs : public parts_fixture, public ::testing::WithParamInterface<shown_case_t> {};

TEST_P(part_runs, ShowTheirCommandsOnTheSideNode)
{
    const shown_case_t& c = GetParam();
    if (c.setup) c.setup(*action, stage);
    const act::part_ptr part = part_of(c.entry);
    ASSERT_TRUE(part);
    EXPECT_EQ(shown(*part), c.expected);
}

void one_struck(act::action_t& a, std::int32_t grade, std::uint8_t special)
{
    add_subject(a, 7, 101, grade).special = special;
    strike_graded(a);
}

const shown_case_t shown_cases[] = {
    // Sounds.
    {"se_plays_its_sound", "[3, \"ef228\", 0.8]", {}, {"0.0 ef228 0.8"}},
    {"se_on_hit_plays_the_strong_hit_sound",
     "[3, \"ef228\", 0.8, true]",
     [](act::action_t& a, parts_stage_t&) { one_struck(a, 3, 0); },
     {"0.0 ef073 1"}},
    {"se_on_hit_of_a_special_hit_by_the_player",
     "[3, \"ef228\", 0.8, true]",
     [](act::action_t& a, parts_stage_t&) {
         a.user.party_flags = 1;
         one_struck(a, 2, 1);
     },
     {"0.0 sb022 1"}},
    {"se_on_hit_without_a_strong_hit_plays_its_own",
     "[3, \"ef228\", 0.8, true]",
     [](act::action_t& a, parts_stage_t&) { one_struck(a, 2, 0); },
     {"0.0 ef228 0.8"}},
    // Voices.
    {"voice_of_the_users_kind", "[15, 4]", {}, {"0.0 speak_line 10 4"}},
    {"voice_of_a_user_that_says_nothing", "[15, 4]", [](act::action_t& a, parts_stage_t&) { a.user.held = true; }, {}},
    {"voice_of_the_partner_without_one", "[15, 4, 2]", {}, {}},
    {"voice_of_the_partner_whatever_its_state",
     "[15, 4, 2]",
     [](act::action_t& a, parts_stage_t&) {
         a.partner_kind_id = 30;
         a.user.held = true;
     },
     {"0.0 speak_line 30 4"}},
    {"voice_of_a_kind_whose_first_subject_is_silent",
     "[15, 4, 101]",
     [](act::action_t& a, parts_stage_t&) {
         add_subject(a, 7, 101, 2).held = true;
         add_subject(a, 8, 101, 2);
     },
     {}},
    {"voice_of_a_kind_without_a_subject", "[15, 4, 101]", {}, {"0.0 speak_line 101 4"}},
    // Hit marks.
    {"hitmark_none", "[4, 0]", [](act::action_t& a, parts_stage_t&) { one_struck(a, 3, 0); }, {}},
    {"hitmark_52_on_a_strong_hit",
     "[4, 52]",
     [](act::action_t& a, parts_stage_t&) { one_struck(a, 3, 0); },
     {"0.0 play_effect_info 50 4 4 5 5 7 7 1 8 2"}},
    {"hitmark_52_on_a_special_hit",
     "[4, 52]",
     [](act::action_t& a, parts_stage_t&) { one_struck(a, 3, 1); },
     {"0.0 play_effect_info 51 4 4 5 5 7 7 1 8 2"}},
    {"hitmark_52_on_a_plain_hit",
     "[4, 52]",
     [](act::action_t& a, parts_stage_t&) { one_struck(a, 2, 0); },
     {"0.0 play_effect_info 52 4 4 5 5 7 7 1 8 2"}},
    {"hitmark_many_marks_groups_one_unit",
     "[4, 52]",
     [](act::action_t& a, parts_stage_t&) {
         one_struck(a, 3, 0);
         a.many_hit_marks = 1;
     },
     {"0.0 effect_between 50 1 4 4 5 5 7 4 4 5 5"}},
    {"hitmark_52_groups_weak_before_strong",
     "[4, 52]",
     [](act::action_t& a, parts_stage_t&) {
         add_subject(a, 7, 101, 3);
         add_subject(a, 8, 101, 2);
         add_subject(a, 9, 101, 2);
         strike_graded(a);
     },
     {"0.0 effect_between 52 1 4 4 5 5 8 8 3 9 4 9 9 3 10 4", "0.0 effect_between 50 1 4 4 5 5 7 7 3 8 4"}},
    {"hitmark_other_mark_over_no_struck_unit", "[4, 33]", {}, {"0.0 effect_between 33 1 4 4 5 5"}},
    // Single effects, shakes, darkness and music.
    {"singly_none", "[17]", {}, {}},
    {"singly_on_the_user", "[17, 90]", {}, {"0.0 play_effect_info 90 4 4 5 5 1 4 4 5 5"}},
    {"shake_defaults", "[9]", {}, {"0.0 shake_screen 0.5 0.5"}},
    {"dark_then_light_again", "[24, 0.25, 0.5]", {}, {"0.0 show_dark 0.75 0", "0.5 show_dark 0 0"}},
    {"music_lowered", "[23, 1]", {}, {"0.0 music_control 0"}},
    {"music_stopped", "[23, 2]", {}, {"0.0 music_control 1"}},
    {"music_other_mode", "[23, 3]", {}, {}},
    // Scale and alpha over the target groups.
    {"scale_in_over_a_fraction_of_the_time",
     "[2097173, 1.5, 2.0, -0.5, 0.5]",
     {},
     {"0.0 scale_actor 1 1.5 1", "1.5 scale_actor 1 1 0.5"}},
    {"scale_each_unit_after_the_previous",
     "[21, 2.0, 1.0, 0.0, 0.0]",
     [](act::action_t& a, parts_stage_t&) { add_subject(a, 7, 101, 0); },
     {"0.0 scale_actor 1 2 0", "1.0 scale_actor 1 1 0", "1.0 scale_actor 7 2 0", "2.0 scale_actor 7 1 0"}},
    {"alpha_on_the_targets_leaves_struck_and_answered_out",
     "[4194322, 0.5, 1.0, 0.1, 0.2]",
     [](act::action_t& a, parts_stage_t&) {
         add_subject(a, 7, 101, 3);
         add_subject(a, 8, 101, 0).substitute_race = 30;
         add_subject(a, 9, 101, 2).evaded = 1;
     },
     {"0.0 time_alpha 9 0.5 1 0.1 0.2"}},
    {"alpha_without_group_flags_on_everyone",
     "[18, 0.5, 1.0]",
     [](act::action_t& a, parts_stage_t&) { add_subject(a, 7, 101, 3); },
     {"0.0 time_alpha 1 0.5 1 0 0", "0.0 time_alpha 7 0.5 1 0 0"}},
    // Valets, camera, poses and holds.
    {"valets_flash_each",
     "[19]",
     [](act::action_t& a, parts_stage_t&) {
         a.alive_units = {5, 6};
     },
     {"0.0 flash_valet 11 5", "0.0 flash_valet 11 6"}},
    {"end_regard_without_the_player", "[22]", [](act::action_t& a, parts_stage_t&) { add_subject(a, 7, 101, 2); }, {}},
    {"end_regard_on_the_player_subject",
     "[22]",
     [](act::action_t& a, parts_stage_t&) {
         add_subject(a, 7, 101, 2);
         add_subject(a, 8, 10, 2).party_flags = 1;
     },
     {"0.0 clear_held_object", "0.0 camera_to_rect 8 8 3 9 4 nan"}},
    {"passive_anime_none", "[26, 0, 1.0]", {}, {}},
    {"passive_anime_until_released", "[26, 4, 0.5]", {}, {"0.0 set_motion 1 4", "0.5 release_later"}},
    {"pause_bogey_for_a_frame_at_most", "[27]", {}, {"0.0 hold_actor 1 1", "0.0 release_later"}},
    // Supporters.
    {"support_by_the_missing_partner", "[25, 2, \"FIRE\", 0.5]", {}, {}},
    {"support_by_the_paired_partner",
     "[25, 30, \"FIRE\", 0.5]",
     [](act::action_t&, parts_stage_t& s) {
         s.pairing = {30, 12, 13};
     },
     {"0.0 hold_actor 13 1", "0.0 face_angle 12 0.872665", "0.0 FIRE 12 1 0", "0.5 release_later"}},
    {"support_by_a_pairing_without_its_other_actor",
     "[25, 30, \"FIRE\", 0.5]",
     [](act::action_t&, parts_stage_t& s) {
         s.pairing = {30, 12, 0};
     },
     {"0.0 face_angle 12 0.872665", "0.0 FIRE 12 1 0", "0.5 release_later"}},
};

INSTANTIATE_TEST_SUITE_P(table, part_runs, ::testing::ValuesIn(shown_cases),
                         [](const ::testing::TestParamInfo<shown_case_t>& info) { return info.param.name; });

// The satellite stands 3.75 units from the centre of the user's end cell, turned 40 degrees off
// the user's facing: away from a live pairing of another kind, else to the other side.
TEST_F(parts_fixture, SupportWithoutItsPartnerShowsASatelliteBehindTheUser)
{
    const float phi = 2.0f * 6.2831855f / 8.0f;
    const D3DXVECTOR3 centre = halvex::stratum::rect_center_world(act::rect_of(user.area2));
    for (const bool other_pairing : {false, true}) {
        SCOPED_TRACE(other_pairing ? "another kind is paired" : "nobody is paired");
        stage.pairing = other_pairing ? Interface::pairing_t{40, 12, 0} : Interface::pairing_t{};
        const auto part = part_of("[25, 30, \"SUPPORT\", 0.5, 0.2, 0.3]");
        shown(*part);
        ASSERT_FALSE(stage.spans.empty());
        const span_t& s = stage.spans.back();
        EXPECT_EQ(s.name, "SUPPORT");
        ASSERT_TRUE(s.call.is<&Interface::interface_t::show_satellite>());
        const auto& [kind_id, point, angle, motion, first, second, third] =
            s.call.args<&Interface::interface_t::show_satellite>();
        EXPECT_EQ(kind_id, 30);
        const float side = other_pairing ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(angle, phi + side * 0.6981317f);
        const double dx = point.x - centre.x, dz = point.z - centre.z;
        EXPECT_NEAR(std::hypot(dx, dz), 3.75, 1e-4);
        EXPECT_NEAR(std::atan2(dx, dz),
                    std::remainder(phi + (other_pairing ? 3.9095376 : 2.3736477), 2 * std::numbers::pi), 1e-4);
        EXPECT_EQ((std::vector<double>{first, second, third}), (std::vector<double>{0.5, 0.2, 0.3}));
    }
}

TEST_F(parts_fixture, PartsLeaveThemselvesUnchangedAndShowTheSameTwice)
{
    add_subject(*action, 7, 101, 3);
    strike_graded(*action);
    const auto part = part_of("[4, 52]");
    const lines_t first = shown(*part);
    stage.spans.clear();
    stage.now = 0.0;
    EXPECT_EQ(shown(*part), first);
}

// The parts read a subject's outcome from copies the makers take (a deque of subjects grows by
// copies): a copy made by construction keeps it as an assignment does.
TEST(subject_copies, KeepTheOutcomeThePartsRead)
{
    act::subject_t s;
    s.hit_state = 3;
    s.substitute_race = 30;
    s.special = 1;
    s.evaded = 1;
    s.effect_mark = 1;
    s.pass_over = true;
    s.substitute_value = 40;
    s.calm = 1;
    s.hit_time = 0.5;
    s.moved_units.emplace(20, std::pair{act::area_t{0, 0, 1, 1}, act::area_t{2, 2, 3, 3}});
    const act::subject_t built(s);
    act::subject_t assigned_to;
    assigned_to = s;
    const act::subject_t& assigned = assigned_to;
    for (const act::subject_t* c : {&built, &assigned}) {
        EXPECT_EQ(c->hit_state, 3);
        EXPECT_EQ(c->substitute_race, 30);
        EXPECT_EQ(c->special, 1);
        EXPECT_EQ(c->evaded, 1);
        EXPECT_EQ(c->effect_mark, 1);
        EXPECT_TRUE(c->pass_over);
        EXPECT_EQ(c->substitute_value, 40);
        EXPECT_EQ(c->calm, 1);
        EXPECT_EQ(c->hit_time, 0.5);
        EXPECT_EQ(c->moved_units, s.moved_units) << "the units a warp places with it";
        EXPECT_EQ(c->owner, c) << "a copy owns itself";
    }
}

} // namespace
} // namespace parts_test
