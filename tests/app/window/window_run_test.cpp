// The program in a real window on a virtual X server: it opens the window, runs frames, saves
// the screenshot and exits cleanly, once when the window is closed (the game asks first and is
// answered yes), once on SIGTERM, once on
// SIGINT and once when another client destroys its window; Alt+Enter fills the screen and comes
// back; the input a person gives it is recorded, and played back headless it reaches the same
// scenes.
// clang-format off
// Before the X11 headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>
// clang-format on

#include "testing/temp_env.h"
#include "testing/virtual_display.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_env::virtual_display_t;

std::unique_ptr<virtual_display_t> display;

// Frames ran and reached the screen: the frame-rate line is drawn white in the canvas's
// top-left corner.
bool shows_frame_rate(const virtual_display_t& on, Window w)
{
    return on.shows_white(w, 0, 0, 200, 40);
}

// Alt+Enter typed into the window, Enter held a while as a person does.
void alt_enter(const virtual_display_t& on, Window w)
{
    on.key(w, XK_Alt_L, true);
    on.key(w, XK_Return, true, Mod1Mask);
    std::this_thread::sleep_for(300ms);
    on.key(w, XK_Return, false, Mod1Mask);
    on.key(w, XK_Alt_L, false, Mod1Mask);
}

// The program's log below `root`.
std::string log_of(const std::string& root)
{
    return testing_env::read_file_bytes(root + "/data/QuillmossWorks/vellory_1/vellory_1.log");
}

class ProgramInAWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = virtual_display_t::launch(XVFB_PROGRAM); }
    static void TearDownTestSuite() { display.reset(); }
    void SetUp() override
    {
        if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
    }

    // Starts the program with `arguments` and user folders of its own below `root`: in a window
    // on the display `on`, or headless without one (the offscreen video driver). The
    // frame-rate line is asked for, so that frames are seen on the screen. Its error output
    // goes to root/stderr.txt.
    static pid_t start(const std::string& root, const std::vector<std::string>& arguments,
                       const virtual_display_t* on = display.get())
    {
        testing_env::write_file_bytes(root + "/config/QuillmossWorks/vellory_1/settings.ini",
                                      "[main]\nDebugFrameRate=dword:00000001\nConnectNetwork=dword:00000000\n");
        std::vector<char*> argv{const_cast<char*>(VELLORY_PROGRAM)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (on) {
                setenv("DISPLAY", on->name().c_str(), 1);
                unsetenv("SDL_VIDEODRIVER");
                // The X11 GL driver leaks small blocks in modules it unloads at exit, which the
                // leak checker cannot name or suppress; the headless runs check the program's
                // own leaks.
                setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
            } else {
                unsetenv("DISPLAY");
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
            }
            setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            setenv("HALVEX_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
            setenv("HALVEX_TEMP_DIR", (root + "/tmp").c_str(), 1);
            // No session bus: without one, D-Bus would start one through the X server.
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            const int errors = open((root + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errors, STDERR_FILENO);
            execv(VELLORY_PROGRAM, argv.data());
            _exit(127);
        }
        return pid;
    }

    // The program's window once it appeared and showed a frame, or 0 (the program is then
    // killed).
    static Window window_of(pid_t pid, const virtual_display_t& on = *display)
    {
        Window window = 0;
        for (auto end = std::chrono::steady_clock::now() + 60s; !window && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            // With a display the launcher comes first: Return is its Start.
            if (const Window launcher = on.find_window("vellory launcher")) {
                on.key(launcher, XK_Return, true);
                std::this_thread::sleep_for(150ms);
                on.key(launcher, XK_Return, false);
                std::this_thread::sleep_for(850ms);
                continue;
            }
            window = on.find_window("vellory");
        }
        bool shown = false;
        for (auto end = std::chrono::steady_clock::now() + 60s;
             window && !shown && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            shown = shows_frame_rate(on, window);
        }
        if (!shown) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 0;
        }
        return window;
    }

    // Checks what a clean end leaves: the exit line in the log and SafetyQuit cleared.
    static void expect_clean_end(const std::string& root)
    {
        const std::string log = log_of(root);
        EXPECT_NE(log.find("vellory: exit"), std::string::npos) << log;
        const std::string settings =
            testing_env::read_file_bytes(root + "/config/QuillmossWorks/vellory_1/settings.ini");
        EXPECT_NE(settings.find("SafetyQuit=dword:00000000"), std::string::npos) << "the unclean-exit flag stays set:\n"
                                                                                 << settings;
    }

    // The exit status, or -1 when the program did not end within a minute (it is then killed).
    // `nudge` runs first and then every two seconds while the program still runs.
    static int wait_for_exit(pid_t pid, const std::function<void()>& nudge = nullptr)
    {
        int status = 0;
        auto next_nudge = std::chrono::steady_clock::now();
        for (auto end = next_nudge + 60s; std::chrono::steady_clock::now() < end;) {
            if (nudge && std::chrono::steady_clock::now() >= next_nudge) {
                nudge();
                next_nudge = std::chrono::steady_clock::now() + 2s;
            }
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(50ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // The close box asks before quitting: "Y" answers the question. A close may come before the
    // game's boxes can be shown, so it is asked again until the program has gone.
    static int close_and_confirm(const virtual_display_t& on, Window window, pid_t pid)
    {
        return wait_for_exit(pid, [&] {
            on.close_window(window);
            std::this_thread::sleep_for(700ms);
            on.key(window, XK_y, true);
            std::this_thread::sleep_for(150ms);
            on.key(window, XK_y, false);
        });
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

// Whether `line` shows in the log below `root` within `limit`.
bool log_shows(const std::string& root, const std::string& line, std::chrono::seconds limit)
{
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (log_of(root).find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The lines the sample's scripts print, in order: those that start with a script's name (its
// file's, or the name it registers with, '-' turned '_') and ": ".
std::vector<std::string> scene_lines(const std::string& log)
{
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(testing_env::source_dir() + "/data/script/src"))
        if (file.path().extension() == ".lua") {
            std::string name = file.path().stem().string();
            names.push_back(name + ": ");
            std::ranges::replace(name, '-', '_');
            names.push_back(name + ": ");
        }
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (std::ranges::any_of(names, [&](const std::string& name) { return line.starts_with(name); }))
            lines.push_back(line);
    }
    return lines;
}

// A recorded input log: its seed line and its events, "<frame> <event>".
struct recording_t {
    bool seeded = false;
    std::vector<std::pair<unsigned, std::string>> events;
    std::string problem; // a line that is neither
};
recording_t read_recording(const std::string& text)
{
    recording_t out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "seed") {
            unsigned long seed = 0;
            out.seeded = bool(words >> seed);
            continue;
        }
        if (first.empty() || !std::ranges::all_of(first, [](char c) { return c >= '0' && c <= '9'; })) {
            out.problem = line;
            break;
        }
        std::string event;
        std::getline(words >> std::ws, event);
        out.events.emplace_back(unsigned(std::stoul(first)), event);
    }
    return out;
}

} // namespace

// Ctrl+C (SIGINT) ends it as SIGTERM does, also when it was started with SIGINT ignored, as a
// script's background job is.
TEST_F(ProgramInAWindow, RunsFramesAndExitsCleanlyWhenClosedAndOnSigtermAndSigint)
{
    for (const int by_signal : {0, SIGTERM, SIGINT}) {
        const std::string how = by_signal == SIGTERM ? "sigterm" : by_signal == SIGINT ? "sigint" : "window_close";
        SCOPED_TRACE(how);
        const std::string root = testing_env::make_temp_dir(how);
        const std::string screenshot = root + "/last_frame.png";
        // The child inherits the ignored SIGINT through fork and exec.
        struct sigaction kept {};
        if (by_signal == SIGINT) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGINT, &ignore, &kept);
        }
        const pid_t pid = start(root, {"--screenshot", screenshot});
        if (by_signal == SIGINT) sigaction(SIGINT, &kept, nullptr);
        ASSERT_GT(pid, 0);
        const Window window = window_of(pid);
        ASSERT_NE(window, 0u) << "no window called \"vellory\" showed a frame within a minute";
        if (by_signal) {
            kill(pid, by_signal);
            EXPECT_EQ(wait_for_exit(pid), 0) << "exit status (-1: still running after a minute)";
        } else {
            // Once the game runs, the close box asks first: the program stays until the answer.
            EXPECT_TRUE(log_shows(root, "title: menu", 30s)) << log_of(root);
            display->close_window(window);
            EXPECT_TRUE(log_shows(root, "system_voice: pre_quit", 10s)) << log_of(root);
            int status = 0;
            EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "it quit without asking";
            EXPECT_EQ(close_and_confirm(*display, window, pid), 0) << "exit status (-1: still running after a minute)";
        }
        const std::string log = log_of(root);
        EXPECT_NE(log.find("D3DApplication::Create: 1280x720 window"), std::string::npos) << log;
        EXPECT_EQ(log.find("frames: 0 "), std::string::npos) << "no frame ran:\n" << log;
        expect_clean_end(root);
        EXPECT_EQ(png_size(testing_env::read_file_bytes(screenshot)), std::make_pair(1280u, 720u))
            << "the screenshot of the last frame";
    }
}

TEST_F(ProgramInAWindow, EndsCleanlyWhenAnotherClientDestroysItsWindow)
{
    const std::string root = testing_env::make_temp_dir("destroyed");
    const pid_t pid = start(root, {"--screenshot", root + "/last_frame.png"});
    ASSERT_GT(pid, 0);
    const Window window = window_of(pid);
    ASSERT_NE(window, 0u) << "no window called \"vellory\" showed a frame within a minute";
    display->destroy_window(window);

    EXPECT_EQ(wait_for_exit(pid), 0) << "exit status (-1: still running after a minute)";
    const std::string errors = testing_env::read_file_bytes(root + "/stderr.txt");
    EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
    EXPECT_NE(errors.find("destroyed from outside"), std::string::npos) << errors;
    expect_clean_end(root);
}

TEST_F(ProgramInAWindow, TheBossKeysEditorTakesTypingAndKeepsItInTheMemo)
{
    const std::string root = testing_env::make_temp_dir("boss_key");
    const pid_t pid = start(root, {});
    ASSERT_GT(pid, 0);
    const Window window = window_of(pid);
    ASSERT_NE(window, 0u) << "no window called \"vellory\" showed a frame within a minute";
    ASSERT_TRUE(log_shows(root, "title: menu", 30s)) << log_of(root);
    auto press = [&](KeySym key) {
        display->key(window, key, true);
        std::this_thread::sleep_for(100ms);
        display->key(window, key, false);
        std::this_thread::sleep_for(100ms);
    };
    press(XK_F1);
    ASSERT_TRUE(log_shows(root, "disguise: editor", 10s)) << log_of(root);
    for (const KeySym key : {XK_m, XK_e, XK_m, XK_o})
        press(key);
    press(XK_F1); // asks to come back; はい by Y
    std::this_thread::sleep_for(500ms);
    press(XK_y);
    EXPECT_TRUE(log_shows(root, "disguise: ends", 10s)) << log_of(root);
    const std::string memo = testing_env::read_file_bytes(root + "/data/QuillmossWorks/vellory_1/memo.txt");
    EXPECT_EQ(memo, "memo") << "the typed text is kept in the memo";
    EXPECT_EQ(close_and_confirm(*display, window, pid), 0) << "exit status (-1: still running after a minute)";
    expect_clean_end(root);
}

TEST_F(ProgramInAWindow, AltEnterFillsTheScreenWithTheCanvasCentredAndComesBack)
{
    // A 4:3 screen: full screen, the 16:9 canvas is scaled by 1.25 with bars of 150 rows above
    // and below. No window manager runs, as on many virtual displays.
    const auto second = virtual_display_t::launch(XVFB_PROGRAM, 1600, 1200);
    ASSERT_NE(second, nullptr) << "a second Xvfb did not start";
    const virtual_display_t& wide = *second;
    const std::string root = testing_env::make_temp_dir("full_screen");
    const pid_t pid = start(root, {"--screenshot", root + "/last_frame.png"}, &wide);
    ASSERT_GT(pid, 0);
    const Window window = window_of(pid, wide);
    ASSERT_NE(window, 0u) << "no window called \"vellory\" showed a frame within a minute";
    const XRectangle windowed = wide.geometry(window);
    ASSERT_EQ(windowed.width, 1280);
    ASSERT_EQ(windowed.height, 720);

    auto wait_for = [&](auto condition) {
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
            if (condition()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };
    alt_enter(wide, window);
    EXPECT_TRUE(wait_for([&] {
        const XRectangle g = wide.geometry(window);
        return g.x == 0 && g.y == 0 && g.width == 1600 && g.height == 1200;
    })) << "the window does not cover the screen";
    // The frame-rate line moves with the canvas: below the bar, scaled; nothing above it.
    EXPECT_TRUE(wait_for([&] { return wide.shows_white(window, 0, 150, 250, 50); }))
        << "no frame-rate line at the canvas's top-left corner (150 rows down)";
    EXPECT_TRUE(wide.all_black(window, 0, 0, 1600, 150)) << "the bar above the canvas is not black";
    EXPECT_TRUE(wide.all_black(window, 0, 1050, 1600, 150)) << "the bar below the canvas is not black";

    alt_enter(wide, window);
    EXPECT_TRUE(wait_for([&] {
        const XRectangle g = wide.geometry(window);
        return g.x == windowed.x && g.y == windowed.y && g.width == 1280 && g.height == 720;
    })) << "the window is not back at its place and size";
    EXPECT_TRUE(wait_for([&] { return shows_frame_rate(wide, window); })) << "frames do not reach the window again";

    EXPECT_EQ(close_and_confirm(wide, window, pid), 0) << "exit status (-1: still running after a minute)";
    expect_clean_end(root);
}

TEST_F(ProgramInAWindow, RecordsWhatAPersonDoesAndThePlayBackReachesTheSameScenes)
{
    const std::string root = testing_env::make_temp_dir("recorded");
    const std::string recording = root + "/rec.log";
    const pid_t pid = start(root, {"--record-input", recording});
    ASSERT_GT(pid, 0);
    const Window window = window_of(pid);
    ASSERT_NE(window, 0u) << "no window called \"vellory\" showed a frame within a minute";

    // A person waits for each page to be written out before turning it. Time in a window is
    // real time, so the pages are waited for by the clock, not by frames. The wait is long:
    // the played-back run steps 1/60 s a recorded frame, and a window that makes fewer frames
    // a second (a loaded machine, the sanitizers) leaves it less time on each page than the
    // person had; a page takes about 0.6 s there, which 4 s covers down to 10 frames a second.
    auto read_the_page = [] { std::this_thread::sleep_for(4s); };
    auto press_return = [&] {
        display->key(window, XK_Return, true);
        std::this_thread::sleep_for(150ms);
        display->key(window, XK_Return, false);
    };
    // The title's NEW GAME by a click.
    ASSERT_TRUE(log_shows(root, "title: menu", 30s)) << log_of(root);
    display->move_pointer(window, 640, 330);
    std::this_thread::sleep_for(300ms);
    display->button(window, 1, true);
    std::this_thread::sleep_for(150ms);
    display->button(window, 1, false);
    ASSERT_TRUE(log_shows(root, "start: back at top", 30s)) << log_of(root);
    read_the_page();
    press_return();
    read_the_page();
    display->move_pointer(window, 640, 400);
    std::this_thread::sleep_for(300ms);
    display->button(window, 1, true);
    std::this_thread::sleep_for(150ms);
    display->button(window, 1, false);
    read_the_page();
    press_return();
    EXPECT_TRUE(log_shows(root, "link_choice: entered at top", 10s)) << "three pages turned:\n" << log_of(root);
    ASSERT_EQ(close_and_confirm(*display, window, pid), 0) << "exit status (-1: still running after a minute)";
    expect_clean_end(root);

    const recording_t recorded = read_recording(testing_env::read_file_bytes(recording));
    EXPECT_TRUE(recorded.seeded) << "no \"seed N\" line";
    EXPECT_EQ(recorded.problem, "") << "a line that is neither a seed nor an event";
    // Return and the left button in the order they came, the click where the pointer was put
    // (the window shows the canvas at its own size).
    // The launcher's Start (Return) comes before the game's presses.
    std::vector<std::string> presses;
    for (std::size_t i = 0; i < recorded.events.size(); ++i) {
        const auto& [frame, event] = recorded.events[i];
        if (i) {
            EXPECT_GE(frame, recorded.events[i - 1].first) << "frames go backwards at \"" << event << '"';
        }
        if (event.ends_with(" Return") || event.starts_with("mouse down") || event.starts_with("mouse up"))
            presses.push_back(event);
    }
    while (!presses.empty() && presses.front().ends_with(" Return"))
        presses.erase(presses.begin());
    EXPECT_EQ(presses, (std::vector<std::string>{"mouse down left 640 330", "mouse up left 640 330", "key down Return",
                                                 "key up Return", "mouse down left 640 400", "mouse up left 640 400",
                                                 "key down Return", "key up Return"}));
    EXPECT_TRUE(std::ranges::any_of(recorded.events, [](const auto& e) { return e.second == "mouse move 640 400"; }))
        << "the pointer's move is recorded";
    ASSERT_FALSE(recorded.events.empty());
    EXPECT_GT(recorded.events.back().first, recorded.events.front().first) << "the events span frames";

    // Played back headless, in user folders of its own, the same input reaches the same scenes.
    const std::string played = testing_env::make_temp_dir("played_back");
    // The recording began in the launcher, so its playback does too.
    const pid_t replay = start(played, {"--launcher", "--input-log", recording}, nullptr);
    ASSERT_GT(replay, 0);
    EXPECT_EQ(wait_for_exit(replay), 0) << "exit status (-1: still running after a minute)";
    const std::vector<std::string> in_window = scene_lines(log_of(root));
    const std::vector<std::string> played_back = scene_lines(log_of(played));
    ASSERT_GE(played_back.size(), in_window.size()) << log_of(played);
    EXPECT_EQ(std::vector<std::string>(played_back.begin(), played_back.begin() + long(in_window.size())), in_window)
        << log_of(played);
}
