// The message queue: SDL's events turned into the window's messages, posted, peeked, waited
// for and dispatched to the window procedure.
#include "platform/window/window.h"
#include "platform/window/window_state.h"
#include "platform/window/x11.h"

#include <SDL.h>
#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

using namespace platform::window::detail;

namespace {

std::mutex queue_lock;
std::deque<MSG> queue;

// A pointer event moves the virtual pointer.
void follow_pointer(int x, int y)
{
    if (!running_offscreen && !played_input) return;
    const POINT origin = window_origin();
    virtual_cursor = POINT{origin.x + x, origin.y + y};
}

// While a log plays, the pointer events of the system (they name their window; those the log
// pushes name none) are left out: the person's pointer, or the server's report of it as the
// window appears under it, must not move or click the log's.
bool system_pointer_event(Uint32 window_id)
{
    return played_input && !running_offscreen && window_id != 0;
}

UINT virtual_key(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
    }
}

// Decodes UTF-8 text input into code points, one WM_CHAR each.
void post_text(const char* text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        std::uint32_t cp = *s;
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        cp &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        ++s;
        for (; extra > 0 && (*s & 0xC0) == 0x80; --extra, ++s)
            cp = (cp << 6) | (*s & 0x3F);
        post(WM_CHAR, cp, 1);
    }
}

// Closing the last window brings both a window close and a quit event: one WM_CLOSE.
bool close_posted = false;

// Another client destroyed the native window: the window is destroyed as if the program had
// done it (the procedure sees WM_DESTROY), and nothing touches the native window again.
void native_window_gone()
{
    if (!main_record || !main_record->sdl) return;
    log_line("DestroyWindow: warning: the window was destroyed from outside the program");
    DestroyWindow(handle_of(main_record));
}

void translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        if (!close_posted) post(WM_CLOSE, 0, close_by_session);
        close_posted = false;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            post(WM_CLOSE, 0, 0);
            close_posted = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            window_focused = true;
            post(WM_ACTIVATEAPP, 1, 0);
            post(WM_USER + 0x12, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (played_input) break;
            window_focused = false;
            post(WM_ACTIVATEAPP, 0, 0);
            post(WM_USER + 0x12, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (main_record) main_record->minimized = true;
            post(WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (main_record) main_record->minimized = false;
            post(WM_SIZE, SIZE_RESTORED, main_record ? point_lparam(main_record->width, main_record->height) : 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (main_record) {
                main_record->width = e.window.data1;
                main_record->height = e.window.data2;
            }
            post(WM_SIZE, SIZE_RESTORED, point_lparam(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: post(WM_DPICHANGED, 0, 0); break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (system_pointer_event(e.motion.windowID)) break;
        warp_unseen = false;
        // Offscreen there is no system pointer: the pointer is where the events put it.
        follow_pointer(e.motion.x, e.motion.y);
        post(WM_MOUSEMOVE, 0, pointer_lparam(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (system_pointer_event(e.button.windowID)) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        follow_pointer(e.button.x, e.button.y);
        UINT m = 0;
        if (e.button.button == SDL_BUTTON_LEFT) m = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.button.button == SDL_BUTTON_RIGHT) m = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (e.button.button == SDL_BUTTON_MIDDLE) m = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (m) post(m, 0, pointer_lparam(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL:
        if (system_pointer_event(e.wheel.windowID)) break;
        post(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, static_cast<WORD>(e.wheel.y * WHEEL_DELTA))), 0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const UINT vk = virtual_key(e.key.keysym.sym);
        if (!vk) break;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        const bool down = e.type == SDL_KEYDOWN;
        // Alt combinations arrive as system keys, with the context bit (29) set.
        const UINT m = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        post(m, vk, alt ? (1 << 29) : 0);
        break;
    }
    case SDL_TEXTINPUT: post_text(e.text.text); break;
    case SDL_SYSWMEVENT:
        if (platform::window::x11::is_destroy_event(e)) native_window_gone();
        break;
    default: break;
    }
}

void pump_sdl()
{
    if (!sdl_started) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        translate(e);
    close_posted = false;
    // An X error about the window can tell before its DestroyNotify arrives.
    if (platform::window::x11::window_gone()) native_window_gone();
}

bool pop(MSG* msg, UINT remove)
{
    std::lock_guard lock(queue_lock);
    if (queue.empty()) return false;
    *msg = queue.front();
    if (remove & PM_REMOVE) queue.pop_front();
    return true;
}

void flush_messages(HWND window, UINT first, UINT last)
{
    pump_sdl();
    std::optional<MSG> quit;
    {
        std::lock_guard lock(queue_lock);
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->message == WM_QUIT) {
                quit = *it;
                queue.erase(it);
                break;
            }
            const bool drop = (!window || it->hwnd == window) && it->message >= first && it->message <= last;
            it = drop ? queue.erase(it) : it + 1;
        }
    }
    if (quit) PostMessageA(quit->hwnd, WM_QUIT, quit->wParam, quit->lParam);
}

} // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    std::lock_guard lock(queue_lock);
    queue.push_back(m);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    window_record* r = record_of(window);
    if (!r || !r->proc) return 0;
    return r->proc(window, message, wparam, lparam);
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    pump_sdl();
    return pop(msg, remove) ? TRUE : FALSE;
}

void flush_key_messages(HWND window)
{
    flush_messages(window, 0x100, 0x109);
}

void flush_mouse_messages(HWND window)
{
    flush_messages(window, 0x201, 0x20E);
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT)
{
    for (;;) {
        pump_sdl();
        if (pop(msg, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        // Timers keep firing while the loop waits, as they do inside a blocking message wait.
        platform::run_due_timers();
        const int due = platform::next_timer_due_ms();
        const int wait = due < 0 ? 50 : std::min(due, 50);
        if (sdl_started) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, wait)) translate(e);
        } else {
            platform::window::sleep_ms(static_cast<unsigned>(std::max(wait, 1)));
        }
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exit_code)
{
    PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}

namespace platform::window {

void reset_queue()
{
    std::lock_guard lock(queue_lock);
    queue.clear();
}

std::size_t queued_messages()
{
    std::lock_guard lock(queue_lock);
    return queue.size();
}

} // namespace platform::window
