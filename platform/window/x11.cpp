#include "platform/window/x11.h"

#include <SDL.h>

#if defined(HALVEX_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <atomic>

namespace platform::window::x11 {
namespace {

Display* display = nullptr;
// The watched window's id, read by the error handler (which runs inside any Xlib call).
std::atomic<XID> watched{0};
std::atomic<bool> gone{false};
XErrorHandler previous_handler = nullptr;

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// Requests on a window another client destroyed fail with BadWindow or BadDrawable, or with an
// extension's own code (the GL driver's), naming the window: it is gone, nothing else is wrong.
// Every other error goes on to the handler that was there before.
int on_error(Display* d, XErrorEvent* error)
{
    const XID id = watched.load();
    if (id && error->resourceid == id &&
        (error->error_code == BadWindow || error->error_code == BadDrawable ||
         error->error_code >= FirstExtensionError)) {
        gone = true;
        return 0;
    }
    return previous_handler ? previous_handler(d, error) : 0;
}

} // namespace

bool lacks_window_manager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    Display* d = info.info.x11.display;
    // An EWMH window manager names its check window on the root window, and the check
    // window names itself.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    auto check_window_of = [&](Window of) -> Window {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        Window found = None;
        if (XGetWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
            type == XA_WINDOW && format == 32 && count == 1)
            found = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return found;
    };
    const Window child = check_window_of(DefaultRootWindow(d));
    if (child == None) return true;
    // A window manager that is gone leaves its property behind with a dead window: asking
    // that window must not end the program.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window self = check_window_of(child);
    XSync(d, False);
    XSetErrorHandler(before);
    return self != child;
}

void watch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return;
    if (!display) {
        previous_handler = XSetErrorHandler(on_error);
        // DestroyNotify only reaches the program as a system event.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    display = info.info.x11.display;
    watched = info.info.x11.window;
    gone = false;
}

void unwatch()
{
    if (!display) return;
    XSync(display, False);
    XSetErrorHandler(previous_handler);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    previous_handler = nullptr;
    display = nullptr;
    watched = 0;
    gone = false;
}

bool is_destroy_event(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || !watched.load() || x.xdestroywindow.window != watched.load()) return false;
    gone = true;
    return true;
}

bool window_gone()
{
    return gone.load();
}

} // namespace platform::window::x11

#else

namespace platform::window::x11 {
bool lacks_window_manager(SDL_Window*)
{
    return false;
}
void watch(SDL_Window*) {}
void unwatch() {}
bool is_destroy_event(const SDL_Event&)
{
    return false;
}
bool window_gone()
{
    return false;
}
} // namespace platform::window::x11

#endif
