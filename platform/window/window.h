#pragma once
// The main window over SDL2, shaped like the Win32 calls the shell is written against:
// a window procedure, posted and sent messages, a message pump, the pointer and cursor,
// the clipboard and message boxes. Without a display the window lives on SDL's offscreen
// (or dummy) video driver and everything still works, nothing is shown.
#include "platform/win32/timer.h"
#include "platform/win32/types.h"

#include <cstdint>
#include <string>

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Window messages (Win32 values).
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
// WM_CLOSE's lParam when the session ends the program (SIGTERM, Ctrl+C) rather than a person
// closing its window: nobody is there to answer a question.
constexpr LPARAM close_by_session = 1;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr int WHEEL_DELTA = 120;

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// GetSystemMetrics indices.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXDRAG = 68; // how far the pointer moves before a press becomes a drag
constexpr int SM_CYDRAG = 69;

// Virtual-key codes the accelerators and the key messages use.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F12 = 0x7B;

// MessageBox flags and answers (platform/window/message_box.h has the button sets).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Posted, sent and pumped messages.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Turns waiting SDL events into messages, then hands out the oldest one.
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Drop every waiting message of the window (null: of every window) from the keyboard
// (0x100-0x109) or the mouse buttons and wheels (0x201-0x20E), waiting SDL events included, so
// that the press that made a choice goes no further. A WM_QUIT met on the way stops the drop
// and is posted again.
void flush_key_messages(HWND window);
void flush_mouse_messages(HWND window);
// Waits for a message; FALSE for WM_QUIT.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exit_code);

BOOL ShowWindow(HWND window, int command);
// Sends WM_DESTROY and hides the window; its native window (and any GL context on it) stays
// valid until platform::window::shutdown.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsIconic(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Client points, of the pointer messages too, are those of the client area the program draws
// for (its size when made or last sized): a window of another size (full screen) shows that
// area scaled to fit and centred, as the device presents it.
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
int GetSystemMetrics(int index);
// Window regions. The window owns a region once SetWindowRgn took it (and frees the one it
// had); a region it refused is still the caller's to delete. SDL cannot cut a window to a
// shape: a region smaller than the client area makes the window transparent, so that only
// the pixels of the region's size are left to see, which is what the shell asks of it (a
// window shrunk to one pixel while it waits for the last voice); null gives the whole window
// back.
using HRGN = struct HRGN__*;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
BOOL DeleteObject(HRGN region);
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// The region's rectangle; FALSE without one.
BOOL GetWindowRgnBox(HWND window, RECT* rect);
int ShowCursor(BOOL show);
// A modal box with the type's buttons, shown by the installed host (platform/window/
// message_box.h); without one the text goes to the log and the default button answers.
int MessageBoxA(HWND window, const char* text, const char* caption, UINT type);

namespace platform::window {

enum class mode_t {
    normal,    // a visible window on the display
    hidden,    // a window that is never shown
    offscreen, // no display: SDL's offscreen or dummy driver
};

// Starts SDL's video (offscreen when there is no display or SDL_VIDEODRIVER asks for it).
// False, with the reason in `error`, when no video driver at all can start.
bool initialize(std::string* error = nullptr);
// Destroys every native window, those of destroyed windows too, and stops SDL's video.
void shutdown();
bool initialized();
// True when running without a display.
bool offscreen();
// On while a recorded log plays into the window, so that the run goes as it goes offscreen:
// the pointer (GetCursorPos, SetCursorPos) is where the events the program pushes and its own
// warps put it, the system pointer neither moving nor counting (its events give no messages),
// and the window keeps the focus whatever other windows take.
void set_played_input(bool on);
// The SDL video driver in use ("x11", "wayland", "offscreen", "dummy"), or "".
std::string driver_name();

// Makes the main window with a client area of the given size, handled by `proc`. `opengl`
// asks for a window that an OpenGL context can be made on; it is ignored offscreen, where
// the graphics layer uses a headless context instead. Without SDL video the window is a bare
// record: messages, sizes and the pointer still work.
HWND create_main_window(const char* title_utf8, int client_width, int client_height, WNDPROC proc, mode_t mode,
                        bool opengl = true);
// The SDL_Window* behind a window, for the graphics layer.
void* native_handle(HWND window);
// Resizes the client area.
bool set_client_size(HWND window, int width, int height);
// The title bar's text (UTF-8).
bool set_title(HWND window, const std::string& title_utf8);
std::string title(HWND window);
// The window's icon by the program's icon number (0: none); answers the one it had. The native
// window keeps the system's icon: the number is what the program's own pictures go by.
int set_icon(HWND window, int icon);
int icon(HWND window);
// The size of the picture shown over the client area, scaled to fit and centred (the graphics
// device's back buffer; 0 × 0: the client size). Pointer positions in messages and the client
// coordinates of ScreenToClient and ClientToScreen are pixels of that picture.
void set_drawn_size(HWND window, int width, int height);
// Full screen covers the window's display (without a window manager, by a borderless window
// over it); off, the window is back at its place and size.
bool set_fullscreen(HWND window, bool on);
bool fullscreen(HWND window);
// The refresh rate in Hz of the display the window is on; 0 when unknown.
int refresh_rate(HWND window);
// The swap interval of the current GL context: 0 when swaps do not wait for the vertical
// blank (none asked for, or the driver refused it).
int swap_interval();

// The message queue without SDL: tests post and pump messages with no window system.
void reset_queue();
std::size_t queued_messages();

// The clipboard as UTF-8 text.
bool set_clipboard_text(const std::string& text);
std::string clipboard_text();

// The process's current folder (native form), for command-line paths.
std::string current_directory();

// Sleeps the calling thread.
void sleep_ms(unsigned milliseconds);

} // namespace platform::window
