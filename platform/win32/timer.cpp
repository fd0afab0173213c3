#include "platform/win32/timer.h"

#include "platform/win32/file.h"
#include "platform/win32/time.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace {

struct timer_entry {
    HWND window;
    UINT_PTR id;
    DWORD period;
    DWORD due;
    TIMERPROC proc;
    unsigned generation;
};

std::mutex timer_mutex;
std::vector<timer_entry> timers;
platform::timer_message_sink_t* message_sink = nullptr;
UINT_PTR next_id = 1;
unsigned next_generation = 1;

// Wrap-safe "a is at or after b" on the millisecond clock.
bool reached(DWORD now, DWORD due)
{
    return static_cast<std::int32_t>(now - due) >= 0;
}

timer_entry* find(HWND window, UINT_PTR id)
{
    for (timer_entry& t : timers)
        if (t.window == window && t.id == id) return &t;
    return nullptr;
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period_ms, TIMERPROC proc)
{
    const DWORD period = period_ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : period_ms;
    std::lock_guard lock(timer_mutex);
    const DWORD now = timeGetTime();
    timer_entry* existing = (window || id) ? find(window, id) : nullptr;
    if (existing) {
        existing->period = period;
        existing->due = now + period;
        existing->proc = proc;
        existing->generation = next_generation++;
        return id;
    }
    if (!window) {
        do {
            id = next_id++;
            if (next_id == 0) next_id = 1;
        } while (id == 0 || find(nullptr, id));
    } else if (id == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    timers.push_back({window, id, period, now + period, proc, next_generation++});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard lock(timer_mutex);
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

namespace platform {

int run_due_timers()
{
    // Collect what is due under the lock, call outside it: a procedure may set or kill timers.
    struct due_call {
        HWND window;
        UINT_PTR id;
        TIMERPROC proc;
        unsigned generation;
    };
    // Held in place for the few timers a frame has due, so that a frame with a timer due makes
    // no list; more spill over.
    constexpr std::size_t kept_calls = 16;
    due_call kept[kept_calls];
    std::vector<due_call> spilled;
    std::size_t count = 0;
    const DWORD now = timeGetTime();
    {
        std::lock_guard lock(timer_mutex);
        for (timer_entry& t : timers) {
            if (!reached(now, t.due)) continue;
            const due_call call{t.window, t.id, t.proc, t.generation};
            if (count < kept_calls)
                kept[count] = call;
            else
                spilled.push_back(call);
            ++count;
            // Missed periods are not made up: a slow frame fires a timer once.
            t.due = now + t.period;
        }
    }
    int fired = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const due_call& c = i < kept_calls ? kept[i] : spilled[i - kept_calls];
        platform::timer_message_sink_t* sink = nullptr;
        {
            // Skip a timer killed or replaced by an earlier call of this turn.
            std::lock_guard lock(timer_mutex);
            const timer_entry* t = find(c.window, c.id);
            if (!t || t->generation != c.generation) continue;
            if (!c.proc) sink = message_sink;
        }
        if (c.proc)
            c.proc(c.window, WM_TIMER, c.id, now);
        else if (sink)
            sink->timer(c.window, c.id);
        ++fired;
    }
    return fired;
}

int next_timer_due_ms()
{
    std::lock_guard lock(timer_mutex);
    if (timers.empty()) return -1;
    const DWORD now = timeGetTime();
    int best = -1;
    for (const timer_entry& t : timers) {
        const int left = reached(now, t.due) ? 0 : static_cast<int>(t.due - now);
        if (best < 0 || left < best) best = left;
    }
    return best;
}

void set_timer_message_sink(timer_message_sink_t* sink)
{
    std::lock_guard lock(timer_mutex);
    message_sink = sink;
}

} // namespace platform
