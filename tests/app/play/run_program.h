#pragma once
// Runs the program headless as scripts/play.sh starts it (or in a window), with its user files
// under `root`.
#include "golden/golden.h"
#include "platform/image/image.h"
#include "testing/temp_env.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts the program with its user files under `root`, headless, or in a window on the X
// display `display` when one is named; answers its process id.
inline pid_t start_program(const std::string& root, const std::vector<std::string>& args,
                           const std::string& display = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (display.empty()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", display.c_str(), 1);
            // The X11 GL driver leaks small blocks in modules it unloads at exit, which the leak
            // checker cannot name or suppress; the headless runs check the program's own leaks.
            setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
            // No session bus: without one, D-Bus would start one through the X server.
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        }
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("HALVEX_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        setenv("HALVEX_TEMP_DIR", (root + "/tmp").c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(VELLORY_PROGRAM)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // Only the kept pictures are looked at; the device counts (and the log then shows as an
        // error) any picture taken of a frame left undrawn. A window draws every frame.
        argv.push_back(const_cast<char*>("--skip-drawing"));
        argv.push_back(nullptr);
        execv(VELLORY_PROGRAM, argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a program `start_program` started; answers its exit status.
inline int wait_for_program(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program headless; answers its exit status.
inline int run_program(const std::string& root, const std::vector<std::string>& args)
{
    return wait_for_program(start_program(root, args));
}

// The lines of a text the program wrote, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The log the program wrote under `root`.
inline std::string program_log_path(const std::string& root)
{
    return root + "/data/QuillmossWorks/vellory_1/vellory_1.log";
}

// The PNG at `path` as 0xAARRGGBB pixels.
inline bool read_picture(const std::string& path, std::vector<std::uint32_t>& argb, int& w, int& h)
{
    const std::string bytes = testing_env::read_file_bytes(path);
    platform::image::image_t image;
    if (bytes.empty() || !platform::image::decode(bytes.data(), bytes.size(), image)) return false;
    w = image.width;
    h = image.height;
    argb.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        argb[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

// A picture kept at the log's frame `at` ("F", or "F+n" n frames into a dungeon turn shown
// at F) under `name`.
struct shot_t {
    const char* at;
    const char* name;
};

// Runs the program with `args` and `shots` kept under `root`; `lines` gets the lines of the
// program log that begin with `prefix`, every line checked for "error" and for a file "not
// found" (a sound or picture an action names that the sample lacks).
inline void run_and_read_log(const std::string& root, std::vector<std::string> args, const std::vector<shot_t>& shots,
                             const std::string& prefix, std::vector<std::string>& lines)
{
    for (const auto& shot : shots) {
        args.push_back("--screenshot-at");
        args.push_back(std::string(shot.at) + ":" + root + "/" + shot.name + ".png");
    }
    ASSERT_EQ(run_program(root, args), 0);
    lines.clear();
    std::istringstream log(testing_env::read_file_bytes(program_log_path(root)));
    for (std::string line; std::getline(log, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
}

// Runs `vellory scene=dungeon` by tests/fixtures/battle/input/`name`.log for `frames` frames,
// its turn digests in `root`/turns.txt and `shots` kept under `root`; `walk` gets the dungeon
// run's lines of the program log, every line checked as `run_and_read_log` does.
inline void run_dungeon_log(const std::string& root, const std::string& name, unsigned frames,
                            const std::vector<shot_t>& shots, std::vector<std::string>& walk)
{
    const std::string input = testing_env::source_dir() + "/tests/fixtures/battle/input/";
    run_and_read_log(root,
                     {"scene=dungeon", "--input-log", input + name + ".log", "--turn-digests", root + "/turns.txt",
                      "--frames", std::to_string(frames)},
                     shots, "dungeon-run: ", walk);
}

// Each picture of `shots` kept under `root` against its golden `folder`/<name>.
inline void expect_pictures(const std::string& root, const std::string& folder, const std::vector<shot_t>& shots)
{
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        std::vector<std::uint32_t> argb;
        int w = 0, h = 0;
        ASSERT_TRUE(read_picture(root + "/" + shot.name + ".png", argb, w, h)) << "no picture was kept";
        EXPECT_TRUE(golden::matches(folder + "/" + shot.name, argb, w, h, 8));
    }
}
