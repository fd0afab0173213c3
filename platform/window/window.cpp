#include "platform/window/window.h"

#include "platform/gl/context.h"
#include "platform/win32/letterbox.h"
#include "platform/win32/stdio.h"
#include "platform/window/window_state.h"
#include "platform/window/x11.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace platform::window::detail {

bool sdl_started = false;
bool running_offscreen = false;
window_record* main_record = nullptr;
bool window_focused = true;
POINT virtual_cursor;
bool played_input = false;
bool warp_unseen = false;

window_record* record_of(HWND window)
{
    auto* r = reinterpret_cast<window_record*>(window);
    return (r && r == main_record && !r->destroyed) ? r : nullptr;
}

HWND handle_of(window_record* r)
{
    return reinterpret_cast<HWND>(r);
}

void log_line(const std::string& text)
{
    platform::write_debug_output((text + "\r\n").c_str());
}

void post(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (main_record) PostMessageA(handle_of(main_record), message, wparam, lparam);
}

LPARAM point_lparam(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

POINT drawn_point(const window_record& r, POINT p, bool to_window)
{
    if (r.width == r.drawn_width && r.height == r.drawn_height) return p;
    const RECT shown = platform::letterbox_rect(r.drawn_width, r.drawn_height, r.width, r.height);
    const double scale = r.drawn_width > 0 ? double(shown.right - shown.left) / r.drawn_width : 1.0;
    if (to_window)
        return POINT{shown.left + LONG(std::floor((p.x + 0.5) * scale)),
                     shown.top + LONG(std::floor((p.y + 0.5) * scale))}; // the drawn pixel's middle
    return POINT{LONG(std::floor((p.x - shown.left) / scale)), LONG(std::floor((p.y - shown.top) / scale))};
}

LPARAM pointer_lparam(int x, int y)
{
    const POINT p = main_record ? drawn_point(*main_record, POINT{x, y}, false) : POINT{x, y};
    return point_lparam(p.x, p.y);
}

POINT window_origin()
{
    POINT origin{0, 0};
    if (sdl_started && !running_offscreen && main_record && main_record->sdl) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(main_record->sdl, &x, &y);
        origin = POINT{x, y};
    }
    return origin;
}

} // namespace platform::window::detail

using namespace platform::window::detail;

namespace {

// Native windows of destroyed records. A GL context made on a window needs it until the
// context is gone, and the graphics layer releases its device only after the window
// procedure saw WM_DESTROY: the native windows go at shutdown.
std::vector<SDL_Window*> retired_windows;
int cursor_show_count = 0;

bool virtual_pointer()
{
    return !sdl_started || running_offscreen || played_input;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return reinterpret_cast<HRGN>(
        new RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
}

BOOL DeleteObject(HRGN region)
{
    if (!region) return FALSE;
    delete reinterpret_cast<RECT*>(region);
    return TRUE;
}

int SetWindowRgn(HWND window, HRGN region, BOOL)
{
    window_record* r = record_of(window);
    if (!r) return 0;
    std::unique_ptr<RECT> taken(reinterpret_cast<RECT*>(region));
    const bool cut = taken && (taken->right - taken->left < r->width || taken->bottom - taken->top < r->height);
    if (r->sdl && SDL_SetWindowOpacity(r->sdl, cut ? 0.0f : 1.0f) != 0 && cut && !running_offscreen) {
        taken.release(); // refused: still the caller's
        return 0;
    }
    r->region = std::move(taken);
    return 1;
}

BOOL GetWindowRgnBox(HWND window, RECT* rect)
{
    window_record* r = record_of(window);
    if (!r || !r->region || !rect) return FALSE;
    *rect = *r->region;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    window_record* r = record_of(window);
    if (!r) return FALSE;
    const BOOL was_visible = r->visible;
    switch (command) {
    case SW_HIDE:
        r->visible = false;
        if (r->sdl) SDL_HideWindow(r->sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        r->minimized = true;
        r->visible = true;
        if (r->sdl) SDL_MinimizeWindow(r->sdl);
        break;
    case SW_RESTORE:
        r->minimized = false;
        r->visible = true;
        if (r->sdl) SDL_RestoreWindow(r->sdl);
        break;
    default:
        r->visible = true;
        if (r->sdl) SDL_ShowWindow(r->sdl);
        break;
    }
    return was_visible;
}

BOOL DestroyWindow(HWND window)
{
    window_record* r = record_of(window);
    if (!r) return FALSE;
    if (r->proc) r->proc(window, WM_DESTROY, 0, 0);
    if (r->sdl) {
        if (!platform::window::x11::window_gone()) SDL_HideWindow(r->sdl);
        retired_windows.push_back(r->sdl);
    }
    r->sdl = nullptr;
    r->destroyed = true;
    main_record = nullptr;
    delete r;
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return record_of(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    window_record* r = record_of(window);
    return r && r->minimized;
}

BOOL IsWindowVisible(HWND window)
{
    window_record* r = record_of(window);
    return r && r->visible;
}

HWND GetActiveWindow()
{
    return (main_record && window_focused) ? handle_of(main_record) : nullptr;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    window_record* r = record_of(window);
    if (!r || !rect) return FALSE;
    *rect = RECT{0, 0, r->width, r->height};
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    if (virtual_pointer()) {
        *point = virtual_cursor;
        return TRUE;
    }
    if (warp_unseen) {
        *point = virtual_cursor;
        return TRUE;
    }
    int x = 0, y = 0;
    SDL_Window* over = SDL_GetMouseFocus();
    if (over && main_record && over == main_record->sdl) {
        // SDL's global position is a cache refreshed only by raw input, which warps and some
        // servers never send: over the window, the last pointer event is what the messages said.
        SDL_GetMouseState(&x, &y);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(over, &wx, &wy);
        x += wx;
        y += wy;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
    *point = POINT{x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    virtual_cursor = POINT{x, y};
    if (sdl_started && virtual_pointer()) {
        // A server reports a warp as a pointer motion: the virtual pointer's warp is one too,
        // at once, and the system pointer stays where it is.
        const POINT origin = window_origin();
        const int wx = x - origin.x, wy = y - origin.y;
        if (main_record && wx >= 0 && wy >= 0 && wx < main_record->width && wy < main_record->height)
            post(WM_MOUSEMOVE, 0, pointer_lparam(wx, wy));
        return TRUE;
    }
    if (!sdl_started) return TRUE;
    SDL_WarpMouseGlobal(x, y);
    if (main_record && main_record->sdl) {
        int wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(main_record->sdl, &wx, &wy);
        SDL_GetWindowSize(main_record->sdl, &ww, &wh);
        warp_unseen = x >= wx && x < wx + ww && y >= wy && y < wy + wh;
    }
    return TRUE;
}

namespace {
// Moves a point by the window's screen position (sign -1: screen to client).
BOOL shift_by_window(HWND window, POINT* point, int sign)
{
    window_record* r = record_of(window);
    if (!r || !point) return FALSE;
    if (r->sdl && !running_offscreen) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(r->sdl, &wx, &wy);
        point->x += sign * wx;
        point->y += sign * wy;
    }
    return TRUE;
}
} // namespace

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!shift_by_window(window, point, -1)) return FALSE;
    *point = drawn_point(*record_of(window), *point, false);
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    window_record* r = record_of(window);
    if (!r || !point) return FALSE;
    *point = drawn_point(*r, *point, true);
    return shift_by_window(window, point, 1);
}

int GetSystemMetrics(int index)
{
    SDL_DisplayMode mode{};
    const bool known = sdl_started && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0;
    if (index == SM_CXSCREEN) return known ? mode.w : 1280;
    if (index == SM_CYSCREEN) return known ? mode.h : 720;
    if (index == SM_CXDRAG || index == SM_CYDRAG) return 4;
    return 0;
}

int ShowCursor(BOOL show)
{
    cursor_show_count += show ? 1 : -1;
    if (sdl_started) SDL_ShowCursor(cursor_show_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursor_show_count;
}

namespace platform::window {

bool initialize(std::string* error)
{
    if (sdl_started) return true;
    // Ctrl+C ends the game as SIGTERM does, also when the program was started with SIGINT
    // ignored (a background job of a script): SDL turns the two into a quit only where they are
    // not ignored.
    struct sigaction interrupt {};
    if (sigaction(SIGINT, nullptr, &interrupt) == 0 && interrupt.sa_handler == SIG_IGN) std::signal(SIGINT, SIG_DFL);
    const auto requested = platform::environment("SDL_VIDEODRIVER");
    const bool has_display = platform::environment("DISPLAY") || platform::environment("WAYLAND_DISPLAY");
    const char* drivers[] = {nullptr, "offscreen", "dummy"};
    std::string last_error;
    for (const char* driver : drivers) {
        if (!driver && !requested && !has_display) continue; // no display: go straight offscreen
        if (driver && requested && *requested == driver) continue;
        if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            sdl_started = true;
            const std::string name = driver_name();
            running_offscreen = name == "offscreen" || name == "dummy";
            return true;
        }
        last_error = SDL_GetError();
    }
    if (error) *error = last_error;
    return false;
}

void shutdown()
{
    if (main_record) DestroyWindow(handle_of(main_record));
    for (SDL_Window* w : retired_windows)
        SDL_DestroyWindow(w);
    retired_windows.clear();
    x11::unwatch();
    if (sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL shuts it down fully, its D-Bus connection (X11 opens one) too.
    if (sdl_started && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    sdl_started = false;
    running_offscreen = false;
}

bool initialized()
{
    return sdl_started;
}

void set_played_input(bool on)
{
    played_input = on;
}

bool offscreen()
{
    return !sdl_started || running_offscreen;
}

std::string driver_name()
{
    const char* name = sdl_started ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

HWND create_main_window(const char* title_utf8, int client_width, int client_height, WNDPROC proc, mode_t mode,
                        bool opengl)
{
    if (main_record) DestroyWindow(handle_of(main_record));
    auto* r = new window_record;
    r->proc = proc;
    r->width = r->drawn_width = client_width;
    r->height = r->drawn_height = client_height;
    r->title = title_utf8 ? title_utf8 : "";
    window_focused = true;
    if (sdl_started) {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        // Offscreen, the graphics layer renders into a headless context of its own: an
        // OpenGL window there only loads (and leaks from) the GL driver for nothing.
        if (opengl && !running_offscreen) {
            platform::gl::context_t::prepare_window_attributes();
            flags |= SDL_WINDOW_OPENGL;
        }
        r->sdl = SDL_CreateWindow(title_utf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, client_width,
                                  client_height, flags);
        if (!r->sdl && (flags & SDL_WINDOW_OPENGL)) {
            log_line(std::string("CreateWindow: warning: no OpenGL window: ") + SDL_GetError());
            r->sdl = SDL_CreateWindow(title_utf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, client_width,
                                      client_height, SDL_WINDOW_HIDDEN);
        }
        if (!r->sdl) {
            log_line(std::string("CreateWindow: error: ") + SDL_GetError());
            delete r;
            return nullptr;
        }
        if (mode == mode_t::normal) {
            SDL_ShowWindow(r->sdl);
            r->visible = true;
        }
        x11::watch(r->sdl);
    }
    main_record = r;
    if (proc) proc(handle_of(r), WM_CREATE, 0, 0);
    return handle_of(r);
}

void* native_handle(HWND window)
{
    window_record* r = record_of(window);
    return r ? r->sdl : nullptr;
}

bool set_client_size(HWND window, int width, int height)
{
    window_record* r = record_of(window);
    if (!r) return false;
    r->width = r->drawn_width = width;
    r->height = r->drawn_height = height;
    if (r->sdl) SDL_SetWindowSize(r->sdl, width, height);
    return true;
}

bool set_title(HWND window, const std::string& title_utf8)
{
    window_record* r = record_of(window);
    if (!r) return false;
    r->title = title_utf8;
    if (r->sdl) SDL_SetWindowTitle(r->sdl, r->title.c_str());
    return true;
}

std::string title(HWND window)
{
    window_record* r = record_of(window);
    return r ? r->title : std::string();
}

int set_icon(HWND window, int icon)
{
    window_record* r = record_of(window);
    if (!r) return 0;
    return std::exchange(r->icon, icon);
}

int icon(HWND window)
{
    window_record* r = record_of(window);
    return r ? r->icon : 0;
}

void set_drawn_size(HWND window, int width, int height)
{
    if (window_record* r = record_of(window)) {
        r->drawn_width = width > 0 ? width : r->width;
        r->drawn_height = height > 0 ? height : r->height;
    }
}

bool set_fullscreen(HWND window, bool on)
{
    window_record* r = record_of(window);
    if (!r) return false;
    if (!r->sdl || on == fullscreen(window)) return true;
    bool ok = true;
    if (on && x11::lacks_window_manager(r->sdl)) {
        // Nobody answers SDL's full-screen request there, and the window would keep its size
        // while SDL reports the display's: cover the display with a borderless window instead.
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(r->sdl);
        ok = index >= 0 && SDL_GetDisplayBounds(index, &display) == 0;
        if (ok) {
            SDL_GetWindowPosition(r->sdl, &r->windowed.x, &r->windowed.y);
            SDL_GetWindowSize(r->sdl, &r->windowed.w, &r->windowed.h);
            SDL_SetWindowBordered(r->sdl, SDL_FALSE);
            SDL_SetWindowSize(r->sdl, display.w, display.h);
            SDL_SetWindowPosition(r->sdl, display.x, display.y);
            r->spanning = true;
        }
    } else if (!on && r->spanning) {
        SDL_SetWindowBordered(r->sdl, SDL_TRUE);
        SDL_SetWindowSize(r->sdl, r->windowed.w, r->windowed.h);
        SDL_SetWindowPosition(r->sdl, r->windowed.x, r->windowed.y);
        r->spanning = false;
    } else {
        ok = SDL_SetWindowFullscreen(r->sdl, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }
    // The client size follows now: the device is reset to it before the size event arrives.
    SDL_GetWindowSize(r->sdl, &r->width, &r->height);
    return ok;
}

bool fullscreen(HWND window)
{
    window_record* r = record_of(window);
    return r && r->sdl && (r->spanning || (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_FULLSCREEN) != 0);
}

int refresh_rate(HWND window)
{
    window_record* r = record_of(window);
    if (!r || !r->sdl) return 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(r->sdl);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int swap_interval()
{
    return sdl_started ? SDL_GL_GetSwapInterval() : 0;
}

bool set_clipboard_text(const std::string& text)
{
    return sdl_started && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string clipboard_text()
{
    if (!sdl_started || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

std::string current_directory()
{
    std::error_code ec;
    const auto path = std::filesystem::current_path(ec);
    return ec ? std::string(".") : path.string();
}

void sleep_ms(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform::window
