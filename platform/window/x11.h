#pragma once
// What SDL does not tell about a window on X11: whether a window manager runs (without one,
// SDL's full screen asks nobody and the window keeps its size), and whether another client
// destroyed the window (then nothing may draw on it, and the X errors its requests earn must
// not end the program, which Xlib's default handler does). Everything answers "no" for a
// window that is not on X11.
struct SDL_Window;
union SDL_Event;

namespace platform::window::x11 {

// True when the window is on X11 and no window manager that follows the EWMH runs.
bool lacks_window_manager(SDL_Window* window);

// Follows the window's fate from now on: errors about it once it is gone are ignored, and
// DestroyNotify events reach `is_destroy_event`.
void watch(SDL_Window* window);
// Stops following; first makes the X server answer every request still in flight, so that no
// error about the gone window is left for Xlib's default handler.
void unwatch();
// True for the event that says the watched window was destroyed (marking it gone).
bool is_destroy_event(const SDL_Event& event);
// True once the watched window was destroyed by someone else.
bool window_gone();

} // namespace platform::window::x11
