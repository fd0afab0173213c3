#include "app/cursor.h"

#include "app/settings.h"
#include "platform/window/window.h"

#include <cmath>

namespace halvex::app {

int requested_cursor_kind = 1;
int shell_cursor_kind = 0;
cursor_state_t cursor_state;
software_pointer_target_t software_pointer_target;

namespace {
double glide_clock = 0.0;
constexpr double glide_step = 1.0 / 60.0;
} // namespace

void set_cursor_kind(int kind)
{
    if (kind == 4)
        shell_cursor_kind = kind;
    else
        requested_cursor_kind = kind;
}

double glide_fraction(DWORD cursor_speed)
{
    switch (cursor_speed) {
    case 1: return 1.0;
    case 2: return 0.5;
    case 3: return 0.25;
    default: return 0.125;
    }
}

void glide_pointer(HWND window, double elapsed)
{
    auto& t = software_pointer_target;
    if (!t.pending() || !shell_settings().CursorAutoMove) {
        glide_clock = 0.0;
        return;
    }
    POINT now;
    if (!GetCursorPos(&now) || !ScreenToClient(window, &now)) return;
    if (t.gx < 0.0 || t.gy < 0.0) {
        t.gx = now.x;
        t.gy = now.y;
    } else if (now.x != std::lround(t.gx) || now.y != std::lround(t.gy)) {
        // The user moved the pointer: the glide gives way.
        t.clear();
        return;
    }
    glide_clock += elapsed;
    const double fraction = glide_fraction(shell_settings().CursorSpeed);
    while (glide_clock >= glide_step && t.pending()) {
        glide_clock -= glide_step;
        const double dx = t.x - t.gx, dy = t.y - t.gy;
        if (std::hypot(dx, dy) < 1.0) {
            t.gx = t.x;
            t.gy = t.y;
        } else {
            t.gx += dx * fraction;
            t.gy += dy * fraction;
        }
        POINT p{static_cast<LONG>(std::lround(t.gx)), static_cast<LONG>(std::lround(t.gy))};
        ClientToScreen(window, &p);
        SetCursorPos(p.x, p.y);
        if (t.gx == t.x && t.gy == t.y) t.clear();
    }
}

} // namespace halvex::app
