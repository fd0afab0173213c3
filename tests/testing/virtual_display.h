#pragma once
// Xvfb on a display it picks itself (-displayfd), for tests that need a real window, and the
// X11 calls they make on it: finding a window, and what a user does to it (closing it, moving
// the pointer, pressing buttons and keys, turning the wheel). Include GoogleTest before this
// header: the X11 macros (None, Bool) break it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

    // One key going down (`down`) or up in window w.
    void key(Window w, KeySym symbol, bool down) const
    {
        XEvent e{};
        e.xkey.type = down ? KeyPress : KeyRelease;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(x_);
        e.xkey.keycode = XKeysymToKeycode(x_, symbol);
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
        XSendEvent(x_, w, True, down ? KeyPressMask : KeyReleaseMask, &e);
        XFlush(x_);
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* x_ = nullptr;
};

} // namespace testing_env
