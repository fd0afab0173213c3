// The first form of a played floor: `vellory scene=dungeon` run headless as the run command
// starts it, fed by the committed logs of tests/fixtures/battle/input/. By keys the player walks
// and picks up items, strikes a rat down (a pickpocket steals a herb and runs off with it),
// casts a fixed-key skill, uses the herb left through a shortcut, names a hidden ring with an
// appraisal scroll, steps on a warp trap and, from where the party landed, takes the stairs; by
// the mouse alone it walks, strikes, is warped and takes the stairs too. The monster floor
// follows. The per-turn digests (and the keys' pictures) must match their goldens, whichever
// compiler built the program.
#include "battle/golden_text.h"
#include "golden/golden.h"
#include "run_program.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The player halfway along its first step beside the valet, with the camera after it; after
// the potion's pick-up; the first blow at its hit (the attack's motion, the hit mark, the rat's
// damage pose); the rat fading as it falls, with its fall line; after the rat struck and the
// herb stolen, the herb used, the ring named, the party warped, the stairs found.
constexpr shot_t floor_shots[] = {{"9+1", "walking"},     {"41", "potion"},     {"84+4", "attack-hit"},
                                  {"759+6", "rat-falls"}, {"3030", "rat-down"}, {"3288", "herb"},
                                  {"3590", "appraised"},  {"3675", "warped"},   {"3973", "stairs"}};

// Runs the log `name`.log, keeping the pictures, and checks the floors it walks and its digests
// against `name`.digests.
void play_practice_floor(const std::string& root, const std::string& name, unsigned frames,
                         const std::vector<shot_t>& pictures)
{
    std::vector<std::string> walk;
    ASSERT_NO_FATAL_FAILURE(run_dungeon_log(root, name, frames, pictures, walk));
    const std::vector<std::string> floors{"dungeon-run: first", "dungeon-run: made floor\t5\tplayer at\t1\t2",
                                          "dungeon-run: next floor\t6", "dungeon-run: made floor\t6\tplayer at\t1\t1"};
    EXPECT_EQ(walk, floors) << "the stairs lead to the monster floor, which waits for the player";

    const std::string turns = testing_env::read_file_bytes(root + "/turns.txt");
    EXPECT_GE(std::count(turns.begin(), turns.end(), '\n'), 5) << "the floor was played";
    expect_golden_text("input/" + name + ".digests", turns, "the run");
}

TEST(FirstFloor, TheKeyLogPlaysThePracticeFloorToTheStairsAndTheNextFloor)
{
    const std::string root = testing_env::make_temp_dir("first_floor");
    play_practice_floor(root, "first-floor", 4900, {std::begin(floor_shots), std::end(floor_shots)});
    expect_pictures(root, "first-floor", {std::begin(floor_shots), std::end(floor_shots)});
}

TEST(FirstFloor, TheMouseAloneTakesThePlayerToTheStairsAndTheNextFloor)
{
    play_practice_floor(testing_env::make_temp_dir("first_floor_mouse"), "first-floor-mouse", 1400, {});
}

} // namespace
