// The motion data: reading "btMotion", finding a motion, the times of its entries, and the
// prepare and run passes over probe parts.
#include "base/path.h"
#include "battle/act/damage_part.h"
#include "battle/act/movement_parts.h"
#include "parts_fixture.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <fstream>

namespace parts_test {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t plain_attack = 0x23000001, throw_motion = 0x23000003, direct_use = 0x23000005,
                       blur_throw = 0x23000008;
constexpr std::int32_t herb_healing = 0x22000018;

act::motion_table_t table_of(const std::string& json)
{
    act::motion_table_t table;
    EXPECT_TRUE(act::read_motion_table(hvdl_json::from_json(json), table));
    return table;
}

std::string kind_name(const act::part_ptr& p)
{
    if (dynamic_cast<const act::parts::se_t*>(p.get())) return "se";
    if (dynamic_cast<const act::parts::hitmark_t*>(p.get())) return "hitmark";
    if (dynamic_cast<const act::parts::shake_t*>(p.get())) return "shake";
    if (dynamic_cast<const act::parts::voice_t*>(p.get())) return "voice";
    if (dynamic_cast<const act::parts::alpha_t*>(p.get())) return "alpha";
    if (dynamic_cast<const act::parts::end_regard_t*>(p.get())) return "end_regard";
    if (dynamic_cast<const act::parts::damage_t*>(p.get())) return "damage";
    if (dynamic_cast<const act::parts::step_t*>(p.get())) return "step";
    if (const auto* singly = dynamic_cast<const act::parts::singly_t*>(p.get()))
        return "singly " + std::to_string(singly->effect);
    if (const auto* warp = dynamic_cast<const act::parts::warp_t*>(p.get()))
        return "warp " + std::to_string(warp->mode);
    return "other";
}

std::vector<std::string> kinds(const act::part_list_t& list)
{
    std::vector<std::string> out;
    for (const auto& [mask, times] : list)
        for (const auto& [time, parts] : times)
            for (const act::part_ptr& p : parts) {
                char line[64];
                std::snprintf(line, sizeof line, "%#x@%g ", unsigned(mask), time);
                out.push_back(line + kind_name(p));
            }
    return out;
}

// ---- Reading ----

TEST(motion_table, EntriesGoIntoTheirListsAtTheCurrentMaskAndTime)
{
    const act::motion_table_t table = table_of(R"({
        "7": {"0": ["NAME",
            [3, "a"], [9],
            [1024],
            [65539, "b"], [196617], [1572873], [524297], [1048585], [67108873],
            [512, 0.25], [128], [2097155]
        ]}
    })");
    ASSERT_EQ(table.size(), 1u);
    const act::motion_t& m = table.at(act::motion_key(7, 0));
    EXPECT_EQ(m.name.str(), "NAME");
    EXPECT_EQ(kinds(m.common), (std::vector<std::string>{"0x100@0 se", "0x100@0 shake", "0x200@0.25 se"}))
        << "without a timing entry parts sit at the start; same mask and time keep file order";
    EXPECT_EQ(kinds(m.struck), (std::vector<std::string>{"0x400@0 se", "0x400@0 shake"}));
    EXPECT_EQ(kinds(m.missed), (std::vector<std::string>{"0x400@0 shake"}))
        << "an entry with bits 16 and 17 makes one part in each list";
    EXPECT_EQ(kinds(m.moved), (std::vector<std::string>{"0x400@0 shake", "0x400@0 shake"}))
        << "bits 19 and 20 go to moved only";
    EXPECT_EQ(kinds(m.stayed), (std::vector<std::string>{"0x400@0 shake"}));
    EXPECT_EQ(kinds(m.answered), (std::vector<std::string>{"0x400@0 shake"}));
    EXPECT_EQ(m.hit_mask, 0x200);
    EXPECT_EQ(m.hit_time, 0.25);
    EXPECT_EQ(m.hit_flags, 0);
}

TEST(motion_table, ATimingEntryWithoutATimeStartsAtZero)
{
    const act::motion_table_t table =
        table_of(R"({"7": {"0": [null, [512, 0.5], [3], [1024], [3], [2048, "x"], [3]]}})");
    EXPECT_EQ(kinds(table.at(act::motion_key(7, 0)).common),
              (std::vector<std::string>{"0x200@0.5 se", "0x400@0 se", "0x800@0 se"}));
}

TEST(motion_table, KeysReadAsDecimalNumbersAndARepeatedKeyExtendsItsRecord)
{
    const act::motion_table_t table = table_of(R"({
        "12": {"0": ["FIRST", [3]], "5": ["KIND", [3]]},
        "012": {"0": [null, [9]], "x": ["ANY", [9]]},
        "12 ": {"0": ["LAST", [9, 1.0, 2.0]]},
        "13": [1, 2],
        "14": {"0": [], "1": "text", "2": [[3]]},
        "nine": {"0": ["ZERO"]}
    })");
    const act::motion_t& m = table.at(act::motion_key(12, 0));
    EXPECT_EQ(m.name.str(), "LAST") << "a later name replaces the earlier, a null one keeps it";
    EXPECT_EQ(kinds(m.common),
              (std::vector<std::string>{"0x100@0 se", "0x100@0 shake", "0x100@0 shake", "0x100@0 shake"}));
    EXPECT_TRUE(table.count(act::motion_key(12, 5)));
    EXPECT_EQ(table.at(act::motion_key(0, 0)).name.str(), "ZERO") << "a key that is no number reads as 0";
    EXPECT_TRUE(table.count(act::motion_key(12, 0)));
    EXPECT_FALSE(table.count(act::motion_key(13, 0))) << "a motion that is no object is skipped";
    ASSERT_TRUE(table.count(act::motion_key(14, 2)));
    EXPECT_EQ(table.at(act::motion_key(14, 2)).name.str(), "") << "an array as the name gives the empty name";
    EXPECT_FALSE(table.count(act::motion_key(14, 0))) << "an empty entry list is skipped";
    EXPECT_FALSE(table.count(act::motion_key(14, 1)));
}

TEST(motion_table, AKeyBeyondThirtyTwoBitsReadsAsZero)
{
    // 2^32 + 7 once read as motion 7 (what atoi gives for a number it cannot hold is
    // undefined); an id from 2^31 on, written unsigned, is the id of its 32 bits.
    const act::motion_table_t table = table_of(R"({
        "4294967303": {"0": ["WRAPPED", [3]]},
        "99999999999999999999": {"5": ["HUGE", [3]]},
        "4026531841": {"-1": ["UNSIGNED", [3]]}
    })");
    EXPECT_FALSE(table.count(act::motion_key(7, 0)));
    ASSERT_TRUE(table.count(act::motion_key(0, 0)));
    EXPECT_EQ(table.at(act::motion_key(0, 0)).name.str(), "WRAPPED");
    EXPECT_FALSE(table.count(act::motion_key(-1, 5)));
    ASSERT_TRUE(table.count(act::motion_key(0, 5)));
    EXPECT_EQ(table.at(act::motion_key(0, 5)).name.str(), "HUGE");
    ASSERT_TRUE(table.count(act::motion_key(std::int32_t(0xF0000001u), -1)));
    EXPECT_EQ(table.at(act::motion_key(std::int32_t(0xF0000001u), -1)).name.str(), "UNSIGNED");
}

TEST(motion_table, KindsWithoutAPartAddNothingAndSetNoFlag)
{
    const act::motion_table_t table = table_of(R"({"7": {"0": ["", [65542], [200], [0], [2], [19]]}})");
    const act::motion_t& m = table.at(act::motion_key(7, 0));
    EXPECT_TRUE(m.struck.empty());
    EXPECT_EQ(kinds(m.common), (std::vector<std::string>{"0x100@0 damage", "0x100@0 other"}));
    EXPECT_EQ(m.flags.has_damage, 1);
    EXPECT_EQ(m.flags.has_valets_flash, 1);
    EXPECT_EQ(m.flags.takes_timing, 0);
}

TEST(motion_table, BytesThatAreNoDocumentOrNoObjectAreRefused)
{
    act::motion_table_t table;
    EXPECT_FALSE(act::read_motion_table(std::vector<std::uint8_t>{0x29, 0x05}, table));
    EXPECT_FALSE(act::read_motion_table(hvdl_json::from_json("[1, 2]"), table));
    EXPECT_FALSE(act::read_motion_table({}, table));
    EXPECT_TRUE(table.empty());
}

// ---- The sample file and the program's table ----

class motion_file : public ::testing::Test {
protected:
    motion_file() : folder(testing_env::make_temp_dir("motions"))
    {
        fs::create_directories(folder + "/data");
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder));
        act::forget_motion_table();
    }
    ~motion_file() override
    {
        halvex::paths::set_program_folder(L"");
        act::forget_motion_table();
    }
    void place(const std::vector<char>& bytes)
    {
        std::ofstream(folder + "/data/btMotion.dat", std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    void place_sample()
    {
        fs::copy_file(std::string(HALVEX_BINARY_DIR) + "/data/motion/btMotion.dat", folder + "/data/btMotion.dat",
                      fs::copy_options::overwrite_existing);
    }
    std::string folder;
};

TEST_F(motion_file, TheSampleLoadsOnceAndFindFallsBackToAnyKind)
{
    place_sample();
    const act::motion_table_t& table = act::load_motion_table();
    EXPECT_EQ(table.size(), 14u);
    EXPECT_EQ(&act::load_motion_table(), &table) << "the table is read once";

    const act::motion_t* own = act::find_motion(plain_attack, 10);
    const act::motion_t* any = act::find_motion(plain_attack, 0);
    ASSERT_TRUE(own && any);
    EXPECT_NE(own, any);
    EXPECT_EQ(act::find_motion(plain_attack, 101), any) << "a kind without its own record gets kind 0's";
    EXPECT_EQ(act::find_motion(0x23000002, 10), nullptr);
    for (const std::int32_t id : {throw_motion, direct_use, blur_throw})
        EXPECT_TRUE(act::find_motion(id, 10));

    EXPECT_EQ(any->name.str(), "ATTACK0");
    EXPECT_EQ(any->hit_mask, 0x200);
    EXPECT_DOUBLE_EQ(any->hit_time, 0.1);
    EXPECT_EQ(any->flags.takes_timing, 1) << "the step takes the timing";
    EXPECT_EQ(any->flags.has_damage, 1);
    EXPECT_EQ(kinds(any->struck), (std::vector<std::string>{"0x200@0.1 damage", "0x200@0.1 hitmark", "0x200@0.1 se"}));
    EXPECT_EQ(kinds(any->missed), (std::vector<std::string>{"0x200@0.1 se"}));
    EXPECT_EQ(kinds(any->common),
              (std::vector<std::string>{"0x100@0 se", "0x100@0 step", "0x100@0 voice", "0x400@0 end_regard"}));
    EXPECT_EQ(kinds(own->struck),
              (std::vector<std::string>{"0x200@0.1 damage", "0x200@0.1 hitmark", "0x200@0.1 shake"}));
    const act::motion_t* blur = act::find_motion(blur_throw, 0);
    EXPECT_EQ(blur->hit_mask, 0x300) << "a mask of two points";
    EXPECT_EQ(kinds(blur->common).front(), "0x100@0 alpha");
    // The warp trap moves the party, and the camera with the player, once the opening camera
    // on the trap has had its pause; without the part the puppets stayed on the trap.
    const act::motion_t* warp_trap = act::find_motion(2048, 10);
    ASSERT_TRUE(warp_trap);
    EXPECT_EQ(kinds(warp_trap->common), (std::vector<std::string>{"0x100@0.3 warp 2"}));
    // The herb's healing, which the ring's support uses in a pinch, showed only its number: its
    // record raises the user's arms and plays the cure sparks of btSingly 33 over the user.
    const act::motion_t* healing = act::find_motion(herb_healing, 10);
    ASSERT_TRUE(healing);
    EXPECT_EQ(healing->name.str(), "SUPPORT");
    EXPECT_EQ(kinds(healing->common), (std::vector<std::string>{"0x100@0 singly 33"}));
    EXPECT_EQ(healing->flags.takes_timing, 0) << "no part of the healing moves its timing points";
}

TEST_F(motion_file, AMissingFileLeavesTheTableEmpty)
{
    EXPECT_TRUE(act::load_motion_table().empty());
    EXPECT_EQ(act::find_motion(plain_attack, 0), nullptr);
}

TEST_F(motion_file, ABrokenFileIsLoggedAndLeavesTheTableEmpty)
{
    place({'\x29', '\x05', '\x7f'});
    ::testing::internal::CaptureStderr();
    const bool empty = act::load_motion_table().empty();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(empty);
    EXPECT_NE(log.find("btMotion"), std::string::npos) << log;
    EXPECT_EQ(act::find_motion(plain_attack, 0), nullptr);
}

// ---- Times and passes ----

act::timing_t points(std::initializer_list<double> first)
{
    act::timing_t t;
    std::size_t i = 0;
    for (const double v : first)
        t.entry[i++] = v;
    return t;
}

TEST(motion_times, AMaskNamesItsPointAndTwoBitsScaleTheSecondPointByTheFirst)
{
    // Points 1..9: 0.1, 0.2, 0.3, 0.4, -, -, 0.7, -, 0.9.
    const act::timing_t t = points({0.1, 0.2, 0.3, 0.4, 0.0, 0.0, 0.7, 0.0, 0.9});
    struct time_case_t {
        const char* name;
        std::int32_t mask;
        double time, expected;
    };
    const time_case_t cases[] = {
        {"start", 0x100, 0.05, 0.05},
        {"point 1", 0x200, 0.05, 0.15},
        {"point 2", 0x400, 0.05, 0.25},
        {"point 7", 0x800, 0.05, 0.75},
        {"point 3", 0x1000, 0.05, 0.35},
        {"no bit: point 4", 0, 0.05, 0.45},
        {"start and point 1: the 1st point", 0x300, 0.05, 0.1},
        {"points 1 and 2", 0x600, 0.05, 0.2 + (0.05 - 0.2) * 0.1},
        {"points 1 and 2, the time at point 2", 0x600, 0.2, 0.2},
        {"three bits use the first two", 0x1600, 0.05, 0.2 + (0.05 - 0.2) * 0.1},
    };
    for (const time_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(act::timing_point_time(c.mask, c.time, t), c.expected);
    }
}

// A part that notes each pass it takes part in: its label, the time and which node it got.
struct probe_part_t : act::part_t {
    probe_part_t(std::vector<std::string>& log, std::string label, bool moves = false)
        : log(log), label(std::move(label)), moves(moves)
    {
    }
    bool takes_timing() const override { return moves; }
    void prepare(act::play_context_t&, act::action_t&, double at, act::timing_t& timing) const override
    {
        log.push_back("prepare " + label + " " + std::to_string(at).substr(0, 4));
        if (moves) timing.entry[0] += 1.0;
    }
    void run(const act::node_pair_t& nodes, act::play_context_t&, act::action_t&, double at, const act::timing_t&,
             bool flight) const override
    {
        log.push_back("run " + label + " " + std::to_string(at).substr(0, 4) + (flight ? " flight" : ""));
        seen.push_back(nodes);
    }
    std::vector<std::string>& log;
    std::string label;
    bool moves;
    mutable std::vector<act::node_pair_t> seen;
};

class motion_passes : public parts_fixture {
protected:
    std::shared_ptr<probe_part_t> probe(act::part_list_t& list, std::int32_t mask, double time, std::string label,
                                        bool moves = false)
    {
        auto p = std::make_shared<probe_part_t>(log, std::move(label), moves);
        list[mask][time].push_back(p);
        return p;
    }
    std::vector<std::string> log;
    act::motion_t motion;
};

TEST_F(motion_passes, TheListsFollowTheOutcomeAndWhetherTheUserMoved)
{
    probe(motion.common, 0x100, 0.0, "common");
    probe(motion.struck, 0x100, 0.0, "struck");
    probe(motion.answered, 0x100, 0.0, "answered");
    probe(motion.missed, 0x100, 0.0, "missed");
    probe(motion.moved, 0x100, 0.0, "moved");
    probe(motion.stayed, 0x100, 0.0, "stayed");
    act::timeline_pair_t timelines{act::timeline_t(&stage, nodes.main), act::timeline_t(&stage, nodes.side)};
    const auto run = [&] {
        log.clear();
        motion.run(timelines, context, *action, timing, false);
        return log;
    };
    EXPECT_EQ(run(), (std::vector<std::string>{"run common 0.00", "run missed 0.00", "run stayed 0.00"}));
    add_subject(*action, 7, 101, 0).substitute_race = 30;
    action->answering.push_back(&action->subjects.back());
    action->user.area2 = {4, 5, 5, 6};
    EXPECT_EQ(run(), (std::vector<std::string>{"run common 0.00", "run answered 0.00", "run moved 0.00"}));
    action->result_level = 2;
    EXPECT_EQ(run(), (std::vector<std::string>{"run common 0.00", "run struck 0.00", "run moved 0.00"}));
}

TEST_F(motion_passes, RunSchedulesEachTimeOnItsTimelineNodesAndTheStartOnTheBases)
{
    timing = points({0.5, 0.6});
    const auto at_start = probe(motion.common, 0x100, 0.0, "start");
    const auto early = probe(motion.common, 0x100, -0.25, "early");
    const auto first = probe(motion.common, 0x200, 0.0, "first");
    const auto same = probe(motion.common, 0x400, -0.1, "same");
    const auto also = probe(motion.common, 0x400, -0.1, "also");
    act::timeline_pair_t timelines{act::timeline_t(&stage, nodes.main), act::timeline_t(&stage, nodes.side)};
    motion.run(timelines, context, *action, timing, true);
    EXPECT_EQ(log, (std::vector<std::string>{"run early -0.2 flight", "run start 0.00 flight", "run first 0.50 flight",
                                             "run same 0.50 flight", "run also 0.50 flight"}));
    EXPECT_EQ(early->seen[0].main, nodes.main) << "a time of 0 or less runs on the bases";
    EXPECT_EQ(at_start->seen[0].side, nodes.side);
    EXPECT_EQ(first->seen[0].main, timelines.main.node_at(0.5));
    EXPECT_EQ(first->seen[0].side, timelines.side.node_at(0.5));
    EXPECT_EQ(same->seen[0].side, first->seen[0].side) << "one time, one node";
    EXPECT_EQ(also->seen[0].side, first->seen[0].side);
}

TEST_F(motion_passes, PrepareCallsPartsOnlyWhenTheMotionTakesTheTiming)
{
    probe(motion.common, 0x200, 0.25, "mover", true);
    probe(motion.missed, 0x100, 0.0, "other");
    timing = points({0.5});
    motion.prepare(context, *action, timing);
    EXPECT_TRUE(log.empty());
    motion.flags.takes_timing = 1;
    motion.prepare(context, *action, timing);
    EXPECT_EQ(log, (std::vector<std::string>{"prepare mover 0.75", "prepare other 0.00"}));
    EXPECT_EQ(timing.entry[0], 1.5) << "a part may move the points";
}

TEST_F(motion_passes, TheHitPointMovesTheFourthPointAndWithTheOutcomeTheThirdAndNinth)
{
    struct hit_case_t {
        const char* name;
        std::int32_t hit_flags, result_level;
        bool answered;
        double hit_time;
        double third, fourth, ninth;
    };
    // Points before: 3rd 0.3, 4th 0.4, 9th 0.9; the hit at the 2nd point (0.2) plus its time.
    const hit_case_t cases[] = {
        {"a hit before the 4th point moves nothing", 0, 0, false, 0.1, 0.3, 0.4, 0.9},
        {"a common hit moves all three", 0, 0, false, 1.0, 1.2, 1.2, 1.2},
        {"a common hit keeps a later 9th point", 0, 0, false, 0.5, 0.7, 0.7, 0.9},
        {"a struck hit of a miss moves the 4th only", 1 << 16, 0, false, 1.0, 0.3, 1.2, 0.9},
        {"a struck hit of a strike moves all three", 1 << 16, 2, false, 1.0, 1.2, 1.2, 1.2},
        {"a missed hit of a strike with answers moves all", 1 << 17, 2, true, 1.0, 1.2, 1.2, 1.2},
        {"a missed hit of a strike without answers", 1 << 17, 2, false, 1.0, 0.3, 1.2, 0.9},
        {"an answered hit of an answered miss", 1 << 26, 0, true, 1.0, 0.3, 1.2, 0.9},
    };
    for (const hit_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        act::motion_t m;
        m.hit_mask = 0x400;
        m.hit_time = c.hit_time;
        m.hit_flags = c.hit_flags;
        action->result_level = c.result_level;
        action->answering.clear();
        if (c.answered) action->answering.push_back(&add_subject(*action, 9, 101, 0));
        act::timing_t t = points({0.1, 0.2, 0.3, 0.4, 0.0, 0.0, 0.7, 0.0, 0.9});
        m.prepare(context, *action, t);
        EXPECT_DOUBLE_EQ(t.entry[2], c.third);
        EXPECT_DOUBLE_EQ(t.entry[3], c.fourth);
        EXPECT_DOUBLE_EQ(t.entry[8], c.ninth);
    }
}

} // namespace
} // namespace parts_test
