#pragma once
// What the window functions and the message queue share: the one main window's record and
// the state of the video subsystem and of the pointer. Only platform/window includes it.
#include "platform/window/window.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace platform::window::detail {

struct window_record {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    int width = 0, height = 0;
    // The client area the program draws for. A window of another size (full screen) shows it
    // scaled and centred, and pointer positions are given in it.
    int drawn_width = 0, drawn_height = 0;
    bool visible = false;
    bool minimized = false;
    bool destroyed = false;
    // Full screen without a window manager: a borderless window over the display, and where
    // the window was before.
    bool spanning = false;
    SDL_Rect windowed{0, 0, 0, 0};
    std::unique_ptr<RECT> region;
    std::string title; // UTF-8
    int icon = 0;
};

extern bool sdl_started;
extern bool running_offscreen;
extern window_record* main_record;
extern bool window_focused;
extern POINT virtual_cursor;
// A recorded log plays into the window (set_played_input).
extern bool played_input;
// A warp onto the window that SDL has not reported yet: its pointer state follows a warp only
// once the server's motion event has been read.
extern bool warp_unseen;

// The main window's record, or null for any other handle or a destroyed window.
window_record* record_of(HWND window);
HWND handle_of(window_record* r);
void log_line(const std::string& text);
// Posts to the main window (nothing when there is none).
void post(UINT message, WPARAM wparam, LPARAM lparam);
LPARAM point_lparam(int x, int y);
// A point of the window (pixels) in the client area the program draws, or back (`to_window`).
POINT drawn_point(const window_record& r, POINT p, bool to_window);
LPARAM pointer_lparam(int x, int y);
// Where the main window's pixels start on the screen; offscreen it stands at the origin.
POINT window_origin();

} // namespace platform::window::detail
