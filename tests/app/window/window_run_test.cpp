// The program in a real window on a virtual X server: it opens the window, runs frames, saves
// the screenshot and exits cleanly, once when the window is closed and once on SIGTERM.
// clang-format off
// Before the X11 headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>
// clang-format on

#include "testing/temp_env.h"
#include "testing/virtual_display.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Whether the frame-rate line (white text in the top-left corner) shows in the window:
// frames ran and reached the screen.
bool shows_frame_rate(Display* x, Window w)
{
    XImage* image = XGetImage(x, w, 0, 0, 200, 40, AllPlanes, ZPixmap);
    if (!image) return false;
    bool white = false;
    for (int y = 0; y < image->height && !white; ++y)
        for (int x = 0; x < image->width && !white; ++x)
            white = (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
    XDestroyImage(image);
    return white;
}

std::unique_ptr<testing_env::virtual_display_t> display;

class ProgramInAWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = testing_env::virtual_display_t::launch(XVFB_PROGRAM); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override
    {
        if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
    }

    // Starts the program on the virtual display with user folders of its own below `root`.
    pid_t start(const std::string& root, const std::string& screenshot)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display->name().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            setenv("HALVEX_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
            setenv("HALVEX_TEMP_DIR", (root + "/tmp").c_str(), 1);
            // No session bus: without one, D-Bus would start one through the X server.
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
            // The X11 GL driver leaks small blocks in modules it unloads at exit, which the leak
            // checker cannot name or suppress; the headless runs check the program's own leaks.
            setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            execl(VELLORY_PROGRAM, VELLORY_PROGRAM, "--screenshot", screenshot.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // The exit status, or -1 when the program did not end within a minute (it is then killed).
    static int wait_for_exit(pid_t pid)
    {
        int status = 0;
        for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(50ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};

// Width and height from a PNG's header chunk; 0 × 0 when the file is not a PNG.
std::pair<unsigned, unsigned> png_size(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

} // namespace

TEST_F(ProgramInAWindow, RunsFramesAndExitsCleanlyWhenClosedAndOnSigterm)
{
    for (const bool by_signal : {false, true}) {
        const std::string how = by_signal ? "sigterm" : "window_close";
        SCOPED_TRACE(how);
        const std::string root = testing_env::make_temp_dir(how);
        const std::string screenshot = root + "/last_frame.png";
        const pid_t pid = start(root, screenshot);
        ASSERT_GT(pid, 0);

        Window window = 0;
        for (auto end = std::chrono::steady_clock::now() + 60s; !window && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            window = display->find_window("vellory");
        }
        if (!window) kill(pid, SIGKILL);
        ASSERT_NE(window, 0u) << "no window called \"vellory\" appeared within a minute";
        bool shown = false;
        for (auto end = std::chrono::steady_clock::now() + 60s; !shown && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            shown = shows_frame_rate(display->x(), window);
        }
        EXPECT_TRUE(shown) << "no frame reached the window within a minute";
        if (by_signal)
            kill(pid, SIGTERM);
        else
            display->close_window(window);

        EXPECT_EQ(wait_for_exit(pid), 0) << "exit status (-1: still running after a minute)";
        const std::string log = testing_env::read_file_bytes(root + "/data/QuillmossWorks/vellory_1/vellory_1.log");
        EXPECT_NE(log.find("D3DApplication::Create: 1280x720 window"), std::string::npos) << log;
        EXPECT_NE(log.find("vellory: exit"), std::string::npos) << log;
        EXPECT_EQ(log.find("frames: 0\r"), std::string::npos) << "no frame ran:\n" << log;
        const std::string settings =
            testing_env::read_file_bytes(root + "/config/QuillmossWorks/vellory_1/settings.ini");
        EXPECT_NE(settings.find("SafetyQuit=dword:00000000"), std::string::npos) << "the unclean-exit flag stays set:\n"
                                                                                 << settings;
        EXPECT_EQ(png_size(testing_env::read_file_bytes(screenshot)), std::make_pair(1280u, 720u))
            << "the screenshot of the last frame";
    }
}
