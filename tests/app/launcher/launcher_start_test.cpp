// The launcher as the program's first step, headless by --launcher: the consent question, the
// tabs and Start or Quit by the keys and by the mouse, and what the game does after each.
#include "app/play/run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Where the launcher's controls are on the 1280 × 720 canvas: the dialog (517 × 525 pixels)
// sits centred at (381, 97).
constexpr const char* settings_tab = "465 110";
constexpr const char* start_button = "729 599";
constexpr const char* quit_button = "831 599";

struct run_t {
    int status = -1;
    std::string log;
    std::string settings;
};

run_t run_launcher_log(const std::string& name, const std::string& events, std::vector<std::string> extra = {})
{
    const std::string root = testing_env::make_temp_dir(name);
    testing_env::write_file_bytes(root + "/input.log", "seed 1\n" + events);
    std::vector<std::string> args{"--data", testing_env::binary_dir() + "/bin", "--input-log", root + "/input.log"};
    args.insert(args.end(), extra.begin(), extra.end());
    run_t out;
    out.status = run_program(root, args);
    out.log = testing_env::read_file_bytes(program_log_path(root));
    out.settings = testing_env::read_file_bytes(root + "/config/QuillmossWorks/vellory_1/settings.ini");
    return out;
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(LauncherAtStart, StartByTheKeysOrTheMouseGoesOnToTheGame)
{
    struct {
        const char* name;
        std::string events;
    } cases[] = {
        {"keys",
         // Return answers the question with its default (No); Ctrl+Tab turns to the settings
         // page and back; Return is Start.
         "10 key down Return\n11 key up Return\n"
         "20 key down Left Ctrl\n21 key down Tab\n22 key up Tab\n23 key up Left Ctrl\n"
         "30 key down Left Ctrl\n31 key down Left Shift\n32 key down Tab\n33 key up Tab\n"
         "34 key up Left Shift\n35 key up Left Ctrl\n"
         "40 key down Return\n41 key up Return\n"},
        {"mouse", "10 key down N\n11 key up N\n" + std::string("20 mouse move ") + settings_tab +
                      "\n21 mouse down left\n" + "22 mouse up left\n30 mouse move " + start_button +
                      "\n31 mouse down left\n32 mouse up left\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_t run =
            run_launcher_log(std::string("launcher_start_") + c.name, c.events, {"--launcher", "--frames", "120"});
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_TRUE(has(run.log, "launcher: open")) << run.log;
        EXPECT_TRUE(has(run.log, "launcher: online use not allowed")) << run.log;
        EXPECT_TRUE(has(run.log, "launcher: start")) << run.log;
        EXPECT_TRUE(has(run.log, "D3DApplication::Create: 1280x720 offscreen")) << "the game's device:\n" << run.log;
        EXPECT_TRUE(has(run.settings, "ConnectNetwork=dword:00000000")) << "the answer is kept:\n" << run.settings;
    }
}

TEST(LauncherAtStart, QuitByTheKeysOrTheMouseEndsTheProgramWithoutTheGame)
{
    struct {
        const char* name;
        std::string events;
    } cases[] = {
        {"escape", "10 key down Return\n11 key up Return\n20 key down Escape\n21 key up Escape\n"},
        {"button", "10 key down Return\n11 key up Return\n20 mouse move " + std::string(quit_button) +
                       "\n21 mouse down left\n22 mouse up left\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_t run =
            run_launcher_log(std::string("launcher_quit_") + c.name, c.events, {"--launcher", "--frames", "120"});
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_TRUE(has(run.log, "launcher: quit")) << run.log;
        EXPECT_FALSE(has(run.log, "D3DApplication::Create")) << "no game window or device:\n" << run.log;
        EXPECT_FALSE(has(run.log, "error")) << run.log;
        EXPECT_TRUE(has(run.log, "vellory: exit")) << run.log;
    }
}

TEST(LauncherAtStart, HeadlessRunsGoStraightToTheGameUnlessAsked)
{
    const run_t run = run_launcher_log("launcher_not_asked", "", {"--frames", "30"});
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_FALSE(has(run.log, "launcher:")) << run.log;
    EXPECT_FALSE(has(run.settings, "ConnectNetwork")) << "nothing asked, nothing stored:\n" << run.settings;
}

} // namespace
