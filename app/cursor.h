#pragma once
// The pointer services: the requested pointer picture, the cursor state and the glide of the
// system pointer toward a target that menus set.
#include "platform/win32/types.h"

namespace halvex::app {

// The pointer picture wanted for this frame: 0 keys in use, 1 plain, 2 over something
// clickable. Kind 4 is the shell's own: kept apart and applied at once.
void set_cursor_kind(int kind);
extern int requested_cursor_kind;
extern int shell_cursor_kind;

struct cursor_state_t {
    int state = 1; // 0 hidden (keys or pad in use), 2 while an animated move runs
    POINT move_target;
    double move_time = 0.0, move_length = 0.0;
    POINT pad_position; // the virtual pad cursor
    bool pad_active = false;
};
extern cursor_state_t cursor_state;

// The glide target that menus write: x < 0 means none; the position −1.0 means "start from
// where the pointer is".
struct software_pointer_target_t {
    int x = -1, y = -1;
    double gx = -1.0, gy = -1.0;
    bool pending() const { return x >= 0; }
    void set(int tx, int ty)
    {
        x = tx;
        y = ty;
        gx = gy = -1.0;
    }
    void clear() { set(-1, -1); }
};
extern software_pointer_target_t software_pointer_target;
inline software_pointer_target_t& cursor_glide = software_pointer_target;

// The share of the remaining distance covered per glide step for a "CursorSpeed" value.
double glide_fraction(DWORD cursor_speed);
// Advances the glide by `elapsed` seconds in steps of 1/60 s, moving the system pointer of
// `window` (client coordinates = canvas pixels).
void glide_pointer(HWND window, double elapsed);

} // namespace halvex::app
