// A recorded log played in a window plays as it plays headless. The program opens its window on
// a virtual X server while the same log plays headless beside it (as the play tests run it);
// both runs must write the same turn digests, at least to battle turn 20. The practice floor
// played by the mouse alone (time and the pointer) is in the normal suite; the whole sample,
// by keys and mouse through the scenario into the dungeons and back, is slow. Without Xvfb the
// tests skip.
// clang-format off
// Before the X11 headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>
// clang-format on

#include "app/play/run_program.h"
#include "testing/temp_env.h"
#include "testing/virtual_display.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<testing_env::virtual_display_t> replay_display;

// Plays `args` headless and in a window at once, each writing its turn digests; the window's
// must be the headless run's, and there must be at least `turns` of them.
void play_both_ways(const std::string& name, const std::vector<std::string>& args, std::size_t turns)
{
    const std::string headless_root = testing_env::make_temp_dir(name + "_headless");
    const std::string window_root = testing_env::make_temp_dir(name + "_window");
    const auto with_digests = [&args](const std::string& root) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--turn-digests", root + "/turns.txt"});
        return all;
    };
    const pid_t headless = start_program(headless_root, with_digests(headless_root));
    const pid_t window = start_program(window_root, with_digests(window_root), replay_display->name());
    EXPECT_EQ(wait_for_program(headless), 0) << "the headless run's exit status";
    EXPECT_EQ(wait_for_program(window), 0) << "the window's run's exit status";

    const std::vector<std::string> log = lines_of(testing_env::read_file_bytes(program_log_path(window_root)));
    bool windowed = false;
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
        if (line.rfind("D3DApplication::Create: ", 0) == 0) windowed = line.ends_with(" window");
    }
    if (!windowed) GTEST_SKIP() << "the program found no window to draw on at " << replay_display->name();

    const std::vector<std::string> expected = lines_of(testing_env::read_file_bytes(headless_root + "/turns.txt"));
    ASSERT_GE(expected.size(), turns) << "the headless run played its turns";
    EXPECT_EQ(lines_of(testing_env::read_file_bytes(window_root + "/turns.txt")), expected);
}

// The virtual server is started once for the test program's cases.
class WindowedReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { replay_display = testing_env::virtual_display_t::launch(XVFB_PROGRAM); }
    static void TearDownTestSuite() { replay_display.reset(); }
    void SetUp() override
    {
        if (!std::filesystem::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(replay_display, nullptr) << "Xvfb did not start";
    }
};
class WindowedSample : public WindowedReplay {};

TEST_F(WindowedReplay, TheMouseLogPlaysThePracticeFloorInAWindowAsHeadless)
{
    const std::string input = testing_env::source_dir() + "/tests/fixtures/battle/input/first-floor-mouse.log";
    // Turn 20 ends at frame 880.
    play_both_ways("windowed_floor", {"scene=dungeon", "--input-log", input, "--frames", "900"}, 20);
}

TEST_F(WindowedSample, TheSamplePlaysInAWindowAsHeadlessToItsEnd)
{
    const std::string input = testing_env::source_dir() + "/tests/fixtures/play/sample.log";
    // The sample ends by itself at frame 13281, after some seventy battle turns; the sample
    // dungeon's floors after the first dungeon are left to let go as nobody plays them.
    play_both_ways("windowed_sample", {"--input-log", input, "--frames", "14000"}, 20);
}

} // namespace
