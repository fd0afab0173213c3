#pragma once
// Xvfb on a display it picks itself (-displayfd), for tests that need a real window, and the
// X11 calls they make on it: finding a window, looking at it (its place, its pixels), and what
// a user or another client does to it (closing or destroying it, moving the pointer, pressing
// buttons and keys, turning the wheel). Include GoogleTest before this header: the X11 macros
// (None, Bool) break it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_env {

class virtual_display_t {
public:
    virtual_display_t() = default;
    virtual_display_t(const virtual_display_t&) = delete;
    virtual_display_t& operator=(const virtual_display_t&) = delete;

    // A started server, or null when `program` is missing or did not start.
    static std::unique_ptr<virtual_display_t> launch(const char* program, int width = 1280, int height = 720)
    {
        auto display = std::make_unique<virtual_display_t>();
        if (!std::filesystem::exists(program) || !display->start(program, width, height)) display.reset();
        return display;
    }

    // Starts the server `program` with one screen of the given size.
    bool start(const char* program, int width = 1280, int height = 720)
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execl(program, program, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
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
        if (!x_) return false;
        tolerate_vanished_windows(x_);
        return true;
    }
    ~virtual_display_t()
    {
        if (x_) {
            // Errors of requests still on their way (events sent to a window that has gone
            // meanwhile) arrive while they are still tolerated.
            XSync(x_, False);
            std::erase(tolerant_connections(), x_);
            XCloseDisplay(x_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }
    Display* x() const { return x_; }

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

    // Whether any pixel of the area of window w passes `test` (given 0xRRGGBB); nothing when
    // the area cannot be read (the window is gone or not shown).
    template <typename Test>
    std::optional<bool> any_pixel(Window w, int left, int top, int width, int height, Test test) const
    {
        XImage* image = XGetImage(x_, w, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        bool found = false;
        for (int y = 0; y < image->height && !found; ++y)
            for (int x = 0; x < image->width && !found; ++x)
                found = test(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return found;
    }
    // Near-white pixels in the area: scaled, white strokes blur a little.
    bool shows_white(Window w, int left, int top, int width, int height) const
    {
        return any_pixel(w, left, top, width, height,
                         [](unsigned long p) {
                             return (p & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) >= 0xC0 && ((p >> 16) & 0xFF) >= 0xC0;
                         })
            .value_or(false);
    }
    bool all_black(Window w, int left, int top, int width, int height) const
    {
        return any_pixel(w, left, top, width, height, [](unsigned long p) { return p != 0; }) == false;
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

    // Moves the pointer to the point (x, y) of window w's client area; the server tells the
    // windows under it as it does for a hand on the mouse.
    void move_pointer(Window w, int x, int y) const
    {
        XWarpPointer(x_, None, w, 0, 0, 0, 0, x, y);
        XFlush(x_);
    }

    // A button going down (`down`) or up where the pointer is over window w: 1 left, 3 right,
    // 4 and 5 the wheel up and down (a notch as it goes down).
    void button(Window w, unsigned number, bool down) const
    {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(x_, w, &root, &child, &rx, &ry, &wx, &wy, &mask);
        XEvent e{};
        e.xbutton.type = down ? ButtonPress : ButtonRelease;
        e.xbutton.window = w;
        e.xbutton.root = root;
        e.xbutton.x = wx;
        e.xbutton.y = wy;
        e.xbutton.x_root = rx;
        e.xbutton.y_root = ry;
        e.xbutton.button = number;
        e.xbutton.same_screen = True;
        e.xbutton.time = CurrentTime;
        XSendEvent(x_, w, True, down ? ButtonPressMask : ButtonReleaseMask, &e);
        XFlush(x_);
    }

    // One key going down (`down`) or up in window w, with the modifiers `state` held (Mod1Mask:
    // Alt).
    void key(Window w, KeySym symbol, bool down, unsigned state = 0) const
    {
        XEvent e{};
        e.xkey.type = down ? KeyPress : KeyRelease;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(x_);
        e.xkey.keycode = XKeysymToKeycode(x_, symbol);
        e.xkey.state = state;
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
        XSendEvent(x_, w, True, down ? KeyPressMask : KeyReleaseMask, &e);
        XFlush(x_);
    }

private:
    // The program's windows come and go while a test looks at them: on the test's own
    // connections a request about one that is gone (or, for its pixels, not shown) fails, its
    // call answering 0, instead of ending the test through Xlib's default handler. Other
    // errors, and those of other connections (a window the test process made itself), go on
    // to the handler that was there before.
    static std::vector<Display*>& tolerant_connections()
    {
        static std::vector<Display*> connections;
        return connections;
    }
    static XErrorHandler& handler_before()
    {
        static XErrorHandler handler = nullptr;
        return handler;
    }
    static int tolerant_handler(Display* x, XErrorEvent* e)
    {
        // X_GetImage; X11/Xproto.h would clash with the Win32-shaped BOOL of the tests.
        constexpr unsigned char get_image = 73;
        const bool vanished = e->error_code == BadWindow || e->error_code == BadDrawable ||
                              (e->error_code == BadMatch && e->request_code == get_image);
        if (vanished && std::ranges::find(tolerant_connections(), x) != tolerant_connections().end()) return 0;
        return handler_before() ? handler_before()(x, e) : 0;
    }
    static void tolerate_vanished_windows(Display* x)
    {
        tolerant_connections().push_back(x);
        const XErrorHandler before = XSetErrorHandler(tolerant_handler);
        if (before != tolerant_handler) handler_before() = before;
    }

    pid_t pid_ = -1;
    std::string name_;
    Display* x_ = nullptr;
};

} // namespace testing_env
