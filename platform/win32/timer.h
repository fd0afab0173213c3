#pragma once
// SetTimer/KillTimer without a message loop of their own: timers are kept in one queue and
// fired on the main thread when it calls platform::run_due_timers() once per loop turn.
#include "platform/win32/types.h"

constexpr UINT WM_TIMER = 0x0113;
// Shorter periods are raised to this, as Windows does.
constexpr UINT USER_TIMER_MINIMUM = 10;

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// Without a window, an id that names a running timer replaces it (same id returned);
// any other id gets a fresh one. With a window the timer is keyed by (window, id) and
// the id is returned. Returns 0 when no timer could be set.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period_ms, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

namespace platform {
// Fires every timer that is due, on the calling thread; returns how many fired.
int run_due_timers();
// Milliseconds until the next timer is due (0 when one is due now, -1 when none is set).
int next_timer_due_ms();
// Receives timers set on a window without a procedure (the WM_TIMER message).
class timer_message_sink_t {
public:
    virtual void timer(HWND window, UINT_PTR id) = 0;

protected:
    ~timer_message_sink_t() = default;
};
// The caller keeps it alive until it clears it with null; a timer due meanwhile still reaches
// the sink it read, so clear it from the thread that runs the timers.
void set_timer_message_sink(timer_message_sink_t* sink);
} // namespace platform
