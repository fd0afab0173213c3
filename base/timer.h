#pragma once
// Callback timers with a 10 ms period, fired on the main thread from its loop.
#include "platform/win32/sync.h"
#include "platform/win32/timer.h"
#include "platform/win32/types.h"

using timer_callback_t = void (*)(UINT_PTR id, void* context);

// Registers {callback, context} under a new timer's id; 0 when no timer could be set.
// A null callback fails with ERROR_INVALID_PARAMETER.
UINT_PTR start_timer(timer_callback_t callback, void* context);
// Removes the registration; callers hold timer_lock() and call KillTimer(nullptr, id) themselves.
void stop_timer(UINT_PTR id);
CRITICAL_SECTION& timer_lock();
// Fires every due timer (start_timer's and SetTimer's); the main loop calls it each turn.
int run_due_timers();
