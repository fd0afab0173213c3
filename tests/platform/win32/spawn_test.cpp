#include "platform/win32/system.h"
#include "testing/temp_env.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

bool appears(const std::filesystem::path& path)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

TEST(SpawnDetached, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    const std::filesystem::path dir = testing_env::make_temp_dir("spawn");
    // Through a shell this would make "x" and "y" instead.
    const std::string argument = (dir / "x;touch y&").string();
    std::string error;
    ASSERT_TRUE(platform::spawn_detached("touch", {argument}, &error)) << error;
    EXPECT_TRUE(appears(argument)) << "one file of the whole argument's name";
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));

    EXPECT_FALSE(platform::spawn_detached("no-such-program-here", {"a"}, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
