// The effect part: how its prepare pass moves the action's timing points, and which points it
// aims its effect at.
#include "base/path.h"
#include "battle/logic/targeting/effect_part.h"
#include "battle/logic/targeting/range_table.h"
#include "parts_fixture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <filesystem>

namespace parts_test {
namespace {

using halvex::stratum::float_point_t;

class effect_part : public parts_fixture {
protected:
    static std::shared_ptr<const halvex::battle::logic::effect_t> effect_of(const std::string& entry)
    {
        const hvdl_result_t doc = hvdl_deserialize(hvdl_json::from_json(entry));
        const std::int32_t word = hvdl_node_to_int_or(doc.root[std::size_t(0)], 0);
        act::part_args_t args(doc.root, 1, word & 0x7FF0000);
        return std::dynamic_pointer_cast<const halvex::battle::logic::effect_t>(
            halvex::battle::logic::make_effect_part(args));
    }
    static std::vector<std::string> points_of(const std::vector<float_point_t>& points)
    {
        std::vector<std::string> out;
        for (const float_point_t& p : points) {
            char line[32];
            std::snprintf(line, sizeof line, "%g,%g", p.x, p.z);
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(effect_part, TheMakerReadsItsFieldsAndOptionsAndInstallsForKindFive)
{
    const auto e = effect_of("[17039365, 7, 570425587, false]"); // kind 5, bits 18 and 24
    ASSERT_TRUE(e);
    EXPECT_EQ(e->effect, 7u);
    EXPECT_EQ(e->target_mode, 0x220000F3);
    EXPECT_FALSE(e->takes_timing());
    EXPECT_TRUE(e->from_start);
    EXPECT_TRUE(e->option);
    const auto plain = effect_of("[5]");
    EXPECT_EQ(plain->target_mode, 0x220000F1);
    EXPECT_TRUE(plain->takes_timing());

    halvex::battle::logic::install_effect_part();
    const bool installed =
        std::dynamic_pointer_cast<const halvex::battle::logic::effect_t>(part_of("[5, 1]")) != nullptr;
    act::set_effect_part_maker(nullptr);
    EXPECT_TRUE(installed);
}

// The effect's hit, middle and end set the 2nd point, the 3rd (by the rule the data was made
// for) and raise the 4th and the 9th.
TEST_F(effect_part, PrepareTakesTheEffectsTimes)
{
    struct prepare_case_t {
        const char* name;
        double at, hit, middle, end;
        double second, third, fourth, ninth;
    };
    // Before: 4th point 1.0, 9th 1.5.
    const prepare_case_t cases[] = {
        {"at the start", 0.0, 0.3, 0.4, 0.8, 0.3, 0.9, 1.0, 1.5},
        {"later", 0.25, 0.3, 0.4, 0.8, 0.55, -0.4, 1.05, 1.5},
        {"at the start with a negative middle", 0.0, 0.3, -0.2, 2.0, 0.3, 0.2, 2.0, 2.0},
        {"a second early with a negative middle", -1.0, 0.3, -0.2, 0.5, -0.7, 0.3, 1.0, 1.5},
    };
    for (const prepare_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        stage.times = {c.hit, c.middle, c.end};
        act::timing_t t;
        t.entry[3] = 1.0;
        t.entry[8] = 1.5;
        effect_of("[5, 1]")->prepare(context, *action, c.at, t);
        EXPECT_DOUBLE_EQ(t.entry[1], c.second);
        EXPECT_DOUBLE_EQ(t.entry[2], c.third);
        EXPECT_DOUBLE_EQ(t.entry[3], c.fourth);
        EXPECT_DOUBLE_EQ(t.entry[8], c.ninth);
    }
    act::timing_t untouched;
    effect_of("[5, 1, 570425585, false]")->prepare(context, *action, 0.0, untouched);
    EXPECT_EQ(untouched.entry[1], 0.0) << "an effect that takes no timing leaves the points";
}

TEST_F(effect_part, TargetModesChooseTheAimPoints)
{
    // The range ids the cases name come from a range table of the test's own.
    const std::string dir = testing_env::make_temp_dir("effect_ranges");
    std::filesystem::create_directories(dir + "/data");
    const auto table = hvdl_json::from_json(R"({"571473921": {"1": [0, [0, -1], [1, -1]]},
        "571473924": {"1": [0, [-1, -1, 0, -1, 1, -1, -1, 0, 0, 0, 1, 0, -1, 1, 0, 1, 1, 1]]}})");
    testing_env::write_file_bytes(dir + "/data/btRange.dat", std::string(table.begin(), table.end()));
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    halvex::battle::logic::unload_range_table();
    struct unload_t {
        ~unload_t() { halvex::battle::logic::unload_range_table(); }
    } unload;
    struct aim_case_t {
        const char* name;
        std::string entry;
        std::vector<std::string> aims;
        double attach;
    };
    // User on (4, 4) facing east, start area (2, 2); subjects 7 (struck), 8 (a struck valet),
    // 9 (missed) on columns 7 to 9, row 1.
    const aim_case_t cases[] = {
        {"the user", "[5, 1]", {"4,4"}, 0},
        {"mode 0 is the user", "[5, 1, 0]", {"4,4"}, 0},
        {"the user where it started", "[262149, 1]", {"2,2"}, 0},
        {"every subject", "[5, 1, 570425587]", {"7,1", "8,1", "9,1"}, 0},
        {"the struck valets", "[5, 1, 570425592]", {"8,1"}, 0},
        {"the struck valets again", "[5, 1, 570425596]", {"8,1"}, 0},
        {"the struck units", "[16777221, 1, 570425588]", {"7,1", "8,1"}, 0},
        {"the struck units, bound to the user", "[16777221, 1]", {"4,4"}, 1},
        {"a range id: the cell ahead", "[5, 1, 571473921]", {"5,4"}, 0},
        {"a range id: around the start",
         "[262149, 1, 571473924]",
         {"1,1", "2,1", "3,1", "1,2", "2,2", "3,2", "1,3", "2,3", "3,3"},
         0},
    };
    for (const aim_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        action->subjects.clear();
        add_subject(*action, 7, 101, 3);
        add_subject(*action, 8, 40, 2).party_flags = 2;
        add_subject(*action, 9, 101, 1).effect_mark = 1;
        strike_graded(*action);
        action->use_area = {2, 2, 3, 3};
        stage.aimed.clear();
        stage.spans.clear();
        shown(*effect_of(c.entry));
        ASSERT_EQ(stage.aimed.size(), 1u);
        EXPECT_EQ(points_of(stage.aimed[0]), c.aims);
        EXPECT_EQ(points_of(stage.struck_points[0]), (std::vector<std::string>{"7,1", "8,1"}));
        EXPECT_EQ(std::get<6>(stage.spans.back().call.args<&Interface::interface_t::play_effect_on_points>()),
                  c.attach);
        EXPECT_EQ(action->subjects.back().effect_mark, 0) << "marks are cleared before the effect";
    }
}

TEST_F(effect_part, AThrownObjectShowsItsOwnEffectUnlessItFoundNoTarget)
{
    const auto part = effect_of("[5, 1]");
    action->flights = std::make_unique<std::vector<act::flight_t>>(1);
    action->flights->front().outcome = act::flight_landed;
    shown(*part);
    EXPECT_TRUE(stage.aimed.empty());
    action->flights->front().outcome = act::flight_no_target;
    shown(*part);
    EXPECT_EQ(stage.aimed.size(), 1u);
}

} // namespace
} // namespace parts_test
