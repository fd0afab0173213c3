// The dungeon scene as `vellory scene=dungeon` starts it, played by nobody: the first dungeon's
// hand-made floors come first, each laid out without a refused placement, the monster floor
// (whose notice waits for a key) is passed over, the win floor ends through its win event, and
// the run goes on to the sample dungeon.
#include "run_program.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(FirstDungeon, ANobodyRunWalksItsFloorsThenTheSampleDungeon)
{
    const std::string root = testing_env::make_temp_dir("first_dungeon");
    // A log of nothing but its seed: the same draws every time.
    testing_env::write_file_bytes(root + "/seed.log", "seed 1\n");
    ASSERT_EQ(run_program(root, {"scene=dungeon", "--input-log", root + "/seed.log", "--frames", "1500"}), 0);
    std::vector<std::string> log;
    std::istringstream in(testing_env::read_file_bytes(program_log_path(root)));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("dungeon-run: ", 0) == 0) log.push_back(line);
    }
    const std::vector<std::string> walk{
        "dungeon-run: first",         "dungeon-run: made floor\t5\tplayer at\t1\t2",
        "dungeon-run: next floor\t7", "dungeon-run: made floor\t7\tplayer at\t1\t4",
        "dungeon-run: next floor\t8", "dungeon-run: made floor\t8\tplayer at\t1\t2",
        "dungeon-run: win_event\t8",  "dungeon-run: done after floor\t8",
        "dungeon-run: top",
    };
    ASSERT_GT(log.size(), walk.size()) << "the run stopped early";
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + std::ptrdiff_t(walk.size())), walk);
    EXPECT_EQ(log[walk.size()].rfind("dungeon-run: made floor\t11\t", 0), 0u) << log[walk.size()];
}

} // namespace
