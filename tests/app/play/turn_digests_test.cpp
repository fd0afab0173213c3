// The turn digest file of a run on the sample: the dungeon scene walked by a short input log.
// The same log must write the same lines, each the turn counted from 1 and 16 hexadecimal
// digits, and a file that cannot be written must stop the run with a clear log line.
#include "run_program.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The player steps east along the first floor's row of items, a step every half second.
std::string walk_log(const std::string& root)
{
    std::string text = "seed 1\n";
    for (int frame = 100; frame <= 280; frame += 30)
        text += std::to_string(frame) + " key down Right\n" + std::to_string(frame + 6) + " key up Right\n";
    const std::string path = root + "/walk.log";
    testing_env::write_file_bytes(path, text);
    return path;
}

std::string digests_of_a_run(const std::string& root, const std::string& log)
{
    const std::string digests = root + "/turns.txt";
    EXPECT_EQ(run_program(root, {"scene=dungeon", "--input-log", log, "--frames", "300", "--turn-digests", digests}),
              0);
    return testing_env::read_file_bytes(digests);
}

TEST(TurnDigests, TheSameLogWritesTheSameNumberedLines)
{
    const std::string first_root = testing_env::make_temp_dir("turn_digests_first");
    const std::string second_root = testing_env::make_temp_dir("turn_digests_second");
    const std::string log = walk_log(first_root);
    const std::string first = digests_of_a_run(first_root, log);
    EXPECT_NE(first, "") << "the walk played turns";
    EXPECT_EQ(digests_of_a_run(second_root, log), first);

    std::istringstream lines(first);
    const std::regex shape("([0-9]+) [0-9a-f]{16}");
    unsigned turn = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        EXPECT_EQ(std::stoul(m[1]), ++turn);
    }
}

TEST(TurnDigests, TheTimesFileHasALineForEveryDigest)
{
    const std::string root = testing_env::make_temp_dir("turn_times");
    const std::string digests = root + "/turns.txt", times = root + "/times.txt";
    ASSERT_EQ(run_program(root, {"scene=dungeon", "--input-log", walk_log(root), "--frames", "300", "--turn-digests",
                                 digests, "--turn-times", times}),
              0);
    std::istringstream digest_lines(testing_env::read_file_bytes(digests));
    std::istringstream time_lines(testing_env::read_file_bytes(times));
    const std::regex shape("([0-9]+) [0-9]+\\.[0-9]");
    unsigned turns = 0;
    for (std::string digest, time; std::getline(digest_lines, digest);) {
        ASSERT_TRUE(std::getline(time_lines, time)) << "no time for " << digest;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(time, m, shape)) << time;
        EXPECT_EQ(std::stoul(m[1]), ++turns);
    }
    EXPECT_GT(turns, 0u);
}

TEST(TurnDigests, AFileThatCannotBeWrittenStopsTheRun)
{
    const std::string root = testing_env::make_temp_dir("turn_digests_unwritable");
    testing_env::write_file_bytes(root + "/taken", "a file, not a folder");
    EXPECT_EQ(run_program(root, {"scene=dungeon", "--frames", "300", "--turn-digests", root + "/taken/turns.txt"}), 2);
    EXPECT_NE(testing_env::read_file_bytes(program_log_path(root)).find("error: cannot write the turn digests into"),
              std::string::npos);
}

} // namespace
