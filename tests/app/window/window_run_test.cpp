// The program in a real window on a virtual X server: it opens the window, runs frames, saves
// the screenshot and exits cleanly, once when the window is closed, once on SIGTERM and once
// when another client destroys its window; Alt+Enter fills the screen and comes back.
// clang-format off
// Before the X11 headers, whose macros (None, Bool) break it.
#include <gtest/gtest.h>
// clang-format on

#include "testing/temp_env.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Xvfb on a display it picks itself (-displayfd), without a window manager.
class virtual_display_t {
public:
    bool start(const char* screen = "1280x720x24")
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl(XVFB_PROGRAM, XVFB_PROGRAM, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) return false;
        name_ = ":" + number;
        x_ = XOpenDisplay(name_.c_str());
        // The program's windows come and go while the test looks at them: a request about one
        // that is gone fails (its call answers 0) instead of ending the test through Xlib's
        // default handler.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return x_ != nullptr;
    }
    ~virtual_display_t()
    {
        if (x_) XCloseDisplay(x_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

    // The mapped top-level window with this title, or 0.
    Window find_window(const char* title) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(x_, children[i], &name) && name && std::string(name) == title &&
                XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            if (name) XFree(name);
        }
        if (children) XFree(children);
        return found;
    }

    // Whether near-white pixels (the frame-rate line, drawn white in the canvas's top-left
    // corner; scaled, its strokes blur a little) show in the area of the window.
    bool shows_white(Window w, int left, int top, int width, int height) const
    {
        XImage* image = XGetImage(x_, w, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return false;
        bool white = false;
        for (int y = 0; y < image->height && !white; ++y)
            for (int x = 0; x < image->width && !white; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                white = (p & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) >= 0xC0 && ((p >> 16) & 0xFF) >= 0xC0;
            }
        XDestroyImage(image);
        return white;
    }
    // Frames ran and reached the screen.
    bool shows_frame_rate(Window w) const { return shows_white(w, 0, 0, 200, 40); }
    bool all_black(Window w, int left, int top, int width, int height) const
    {
        XImage* image = XGetImage(x_, w, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return false;
        bool black = true;
        for (int y = 0; y < image->height && black; ++y)
            for (int x = 0; x < image->width && black; ++x)
                black = (XGetPixel(image, x, y) & 0xFFFFFF) == 0;
        XDestroyImage(image);
        return black;
    }

    // Where the window is on the screen and its size.
    XRectangle geometry(Window w) const
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, w, &a)) return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        return {short(x), short(y), static_cast<unsigned short>(a.width), static_cast<unsigned short>(a.height)};
    }

    // Alt+Enter typed into the window, Enter held a while as a person does.
    void alt_enter(Window w) const
    {
        auto key = [&](KeySym sym, bool press, unsigned state) {
            XEvent e{};
            e.xkey.type = press ? KeyPress : KeyRelease;
            e.xkey.display = x_;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(x_);
            e.xkey.time = CurrentTime;
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(x_, sym);
            e.xkey.state = state;
            XSendEvent(x_, w, True, press ? KeyPressMask : KeyReleaseMask, &e);
            XFlush(x_);
        };
        key(XK_Alt_L, true, 0);
        key(XK_Return, true, Mod1Mask);
        std::this_thread::sleep_for(300ms);
        key(XK_Return, false, Mod1Mask);
        key(XK_Alt_L, false, Mod1Mask);
    }

    // What another client (a tool, a session ending) does to the window.
    void destroy_window(Window w) const
    {
        XDestroyWindow(x_, w);
        XSync(x_, False);
    }

    // What a window manager sends when the user clicks the close button.
    void close_window(Window w) const
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, w, False, NoEventMask, &e);
        XFlush(x_);
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* x_ = nullptr;
};

virtual_display_t* display = nullptr;

class ProgramInAWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!fs::exists(XVFB_PROGRAM)) return;
        display = new virtual_display_t;
        if (!display->start()) {
            delete display;
            display = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete display;
        display = nullptr;
    }
    void SetUp() override
    {
        if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(display, nullptr) << "Xvfb did not start";
    }

    // Starts the program on the virtual display with user folders of its own below `root`; the
    // frame-rate line is asked for, so that frames are seen on the screen. Its error output
    // goes to root/stderr.txt.
    static pid_t start(const std::string& root, const std::string& screenshot, const virtual_display_t& on = *display)
    {
        testing_env::write_file_bytes(root + "/config/QuillmossWorks/vellory_1/settings.ini",
                                      "[main]\nDebugFrameRate=dword:00000001\n");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", on.name().c_str(), 1);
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
            const int errors = open((root + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errors, STDERR_FILENO);
            execl(VELLORY_PROGRAM, VELLORY_PROGRAM, "--screenshot", screenshot.c_str(), static_cast<char*>(nullptr));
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
            window = on.find_window("vellory");
        }
        bool shown = false;
        for (auto end = std::chrono::steady_clock::now() + 60s;
             window && !shown && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            shown = on.shows_frame_rate(window);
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
        const std::string log = testing_env::read_file_bytes(root + "/data/QuillmossWorks/vellory_1/vellory_1.log");
        EXPECT_NE(log.find("vellory: exit"), std::string::npos) << log;
        const std::string settings =
            testing_env::read_file_bytes(root + "/config/QuillmossWorks/vellory_1/settings.ini");
        EXPECT_NE(settings.find("SafetyQuit=dword:00000000"), std::string::npos) << "the unclean-exit flag stays set:\n"
                                                                                 << settings;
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
        const Window window = window_of(pid);
        ASSERT_NE(window, 0u) << "no window called \"vellory\" showed a frame within a minute";
        if (by_signal)
            kill(pid, SIGTERM);
        else
            display->close_window(window);

        EXPECT_EQ(wait_for_exit(pid), 0) << "exit status (-1: still running after a minute)";
        const std::string log = testing_env::read_file_bytes(root + "/data/QuillmossWorks/vellory_1/vellory_1.log");
        EXPECT_NE(log.find("D3DApplication::Create: 1280x720 window"), std::string::npos) << log;
        EXPECT_EQ(log.find("frames: 0\r"), std::string::npos) << "no frame ran:\n" << log;
        expect_clean_end(root);
        EXPECT_EQ(png_size(testing_env::read_file_bytes(screenshot)), std::make_pair(1280u, 720u))
            << "the screenshot of the last frame";
    }
}

TEST_F(ProgramInAWindow, EndsCleanlyWhenAnotherClientDestroysItsWindow)
{
    const std::string root = testing_env::make_temp_dir("destroyed");
    const pid_t pid = start(root, root + "/last_frame.png");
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

TEST_F(ProgramInAWindow, AltEnterFillsTheScreenWithTheCanvasCentredAndComesBack)
{
    // A 4:3 screen: full screen, the 16:9 canvas is scaled by 1.25 with bars of 150 rows above
    // and below. No window manager runs, as on many virtual displays.
    virtual_display_t wide;
    ASSERT_TRUE(wide.start("1600x1200x24")) << "a second Xvfb did not start";
    const std::string root = testing_env::make_temp_dir("full_screen");
    const pid_t pid = start(root, root + "/last_frame.png", wide);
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
    wide.alt_enter(window);
    EXPECT_TRUE(wait_for([&] {
        const XRectangle g = wide.geometry(window);
        return g.x == 0 && g.y == 0 && g.width == 1600 && g.height == 1200;
    })) << "the window does not cover the screen";
    // The frame-rate line moves with the canvas: below the bar, scaled; nothing above it.
    EXPECT_TRUE(wait_for([&] { return wide.shows_white(window, 0, 150, 250, 50); }))
        << "no frame-rate line at the canvas's top-left corner (150 rows down)";
    EXPECT_TRUE(wide.all_black(window, 0, 0, 1600, 150)) << "the bar above the canvas is not black";
    EXPECT_TRUE(wide.all_black(window, 0, 1050, 1600, 150)) << "the bar below the canvas is not black";

    wide.alt_enter(window);
    EXPECT_TRUE(wait_for([&] {
        const XRectangle g = wide.geometry(window);
        return g.x == windowed.x && g.y == windowed.y && g.width == 1280 && g.height == 720;
    })) << "the window is not back at its place and size";
    EXPECT_TRUE(wait_for([&] { return wide.shows_frame_rate(window); })) << "frames do not reach the window again";

    wide.close_window(window);
    EXPECT_EQ(wait_for_exit(pid), 0) << "exit status (-1: still running after a minute)";
    expect_clean_end(root);
}
