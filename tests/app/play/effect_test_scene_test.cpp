// The effect test as `vellory scene=efftest` starts it, played headless by the committed log
// tests/fixtures/effect/input/efftest.log: the camera zooms in by the wheel, the hero runs by
// the arrow keys, a right drag turns the camera, the hero runs toward the held left button,
// Escape leaves, and the script captures the stage into a layer that a page shows. The
// scene's lines and two pictures (the hero running toward the pointer, the captured stage on
// the page) must match their goldens in tests/fixtures/effect/efftest/.
#include "run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr shot_t shots[] = {{"250", "walking"}, {"380", "captured"}};

TEST(EffectTestScene, TheLogWalksTheHeroTurnsTheCameraLeavesAndTheCapturedStageIsShown)
{
    const std::string root = testing_env::make_temp_dir("efftest");
    const std::string log = testing_env::source_dir() + "/tests/fixtures/effect/input/efftest.log";
    std::vector<std::string> scene;
    run_and_read_log(root, {"scene=efftest", "--input-log", log, "--frames", "460"},
                     {std::begin(shots), std::end(shots)}, "effect-test: ", scene);
    EXPECT_EQ(scene, (std::vector<std::string>{"effect-test: top", "effect-test: left", "effect-test: done"}))
        << "Escape left the test and the page of the captured stage was answered";
    expect_pictures(root, "../../effect/efftest", {std::begin(shots), std::end(shots)});
}

} // namespace
