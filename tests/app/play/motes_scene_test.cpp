// The falling motes as `vellory scene=motes` starts them, headless, with the seed of
// tests/fixtures/effect/input/motes.log and nothing pressed: the scene script starts prewarmed
// motes, turns the view for a while and releases them. The picture two seconds in must match
// its golden in tests/fixtures/effect/motes/.
#include "run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr shot_t motes_shots[] = {{"120", "falling"}};

TEST(MotesScene, PrewarmedMotesFallWhileTheViewTurnsAndAreReleased)
{
    const std::string root = testing_env::make_temp_dir("motes");
    const std::string log = testing_env::source_dir() + "/tests/fixtures/effect/input/motes.log";
    // The scene releases its motes about 200 frames in.
    std::vector<std::string> scene;
    run_and_read_log(root, {"scene=motes", "--input-log", log, "--frames", "220"},
                     {std::begin(motes_shots), std::end(motes_shots)}, "motes: ", scene);
    EXPECT_EQ(scene, (std::vector<std::string>{"motes: entered at top", "motes: top", "motes: released"}));
    expect_pictures(root, "../../effect/motes", {std::begin(motes_shots), std::end(motes_shots)});
}

} // namespace
