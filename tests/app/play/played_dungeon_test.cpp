// The first dungeon played by keys from `vellory scene=dungeon`, headless, by the committed log
// tests/fixtures/battle/input/first-dungeon.log: after the practice floor, the monster floor
// (a push that piles up a row of units, a thief that steals and drops its loot when struck
// down, a capture and its pop-up, a split, a kill that raises the player a level, the stairs)
// and the boss floor (the boss speaks, calls its rats and lays traps; when it falls its rats
// leave with it and the floor's win runs the script's "win_event"). The per-turn digests and
// three pictures must match their goldens, whichever compiler built the program. The mouse
// alone plays the same floors from tests/fixtures/battle/input/first-dungeon-mouse.log: it
// strikes the thief, splits the splitter and strikes its halves, takes the stairs and fells the
// boss; its digests must match too.
#include "battle/golden_text.h"
#include "golden/golden.h"
#include "run_program.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// After the push's pile-up, the level raised, the boss's traps laid.
constexpr shot_t dungeon_shots[] = {{"4990", "pile-up"}, {"5950", "level-up"}, {"7354", "traps"}};

// The dungeon run's lines from its start to "dungeon-run: top"; the sealing charm's capture
// shows on the monster floor when `captured`.
std::vector<std::string> expected_walk(bool captured)
{
    std::vector<std::string> walk{"dungeon-run: first", "dungeon-run: made floor\t5\tplayer at\t1\t2",
                                  "dungeon-run: next floor\t6", "dungeon-run: made floor\t6\tplayer at\t1\t1"};
    if (captured) walk.push_back("dungeon-run: capture\t491");
    for (const char* line :
         {"dungeon-run: next floor\t7", "dungeon-run: made floor\t7\tplayer at\t1\t4", "dungeon-run: win_event\t7",
          "dungeon-run: next floor\t8", "dungeon-run: made floor\t8\tplayer at\t1\t2", "dungeon-run: win_event\t8",
          "dungeon-run: done after floor\t8", "dungeon-run: top"})
        walk.push_back(line);
    return walk;
}

// Runs the log `name`.log for `frames` frames, keeping the pictures, and checks the dungeon
// run's lines up to "dungeon-run: top" against `expected` and the digests against
// `name`.digests.
void play_first_dungeon(const std::string& root, const std::string& name, unsigned frames,
                        const std::vector<shot_t>& pictures, const std::vector<std::string>& expected)
{
    std::vector<std::string> walk;
    ASSERT_NO_FATAL_FAILURE(run_dungeon_log(root, name, frames, pictures, walk));
    ASSERT_GE(walk.size(), expected.size());
    walk.resize(expected.size());
    EXPECT_EQ(walk, expected) << "the monster floor leads to the boss floor, which is won";

    expect_golden_text("input/" + name + ".digests", testing_env::read_file_bytes(root + "/turns.txt"), "the run");
}

TEST(PlayedDungeon, TheKeyLogPlaysTheFirstDungeonToItsWinAndBackIntoTheScript)
{
    const std::string root = testing_env::make_temp_dir("played_dungeon");
    play_first_dungeon(root, "first-dungeon", 8854, {std::begin(dungeon_shots), std::end(dungeon_shots)},
                       expected_walk(true));
    expect_pictures(root, "first-dungeon", {std::begin(dungeon_shots), std::end(dungeon_shots)});
}

// The keys use the push staff and the sealing charm through their shortcuts, for which no bar
// is drawn; this log leaves them in the bag and plays the monster floor without them (the
// sample's play-through opens the camp by a right click and works its menus by the mouse).
TEST(PlayedDungeon, TheMouseAloneStrikesItsWayThroughTheMonsterAndBossFloorsToTheWin)
{
    play_first_dungeon(testing_env::make_temp_dir("played_dungeon_mouse"), "first-dungeon-mouse", 4393, {},
                       expected_walk(false));
}

} // namespace
