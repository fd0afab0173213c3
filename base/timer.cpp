#include "base/timer.h"

#include "platform/win32/file.h"

#include <map>

namespace {

struct registration {
    timer_callback_t callback;
    void* context;
};

std::map<UINT_PTR, registration>& registrations()
{
    static std::map<UINT_PTR, registration> map;
    return map;
}

void timer_procedure(HWND, UINT, UINT_PTR id, DWORD)
{
    registration r{};
    {
        critical_section_lock lock(timer_lock());
        auto it = registrations().find(id);
        if (it == registrations().end()) return;
        r = it->second;
    }
    r.callback(id, r.context);
}

} // namespace

CRITICAL_SECTION& timer_lock()
{
    static CRITICAL_SECTION cs;
    return cs;
}

UINT_PTR start_timer(timer_callback_t callback, void* context)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    critical_section_lock lock(timer_lock());
    const UINT_PTR id = SetTimer(nullptr, 0, 10, timer_procedure);
    if (id) registrations()[id] = {callback, context};
    return id;
}

void stop_timer(UINT_PTR id)
{
    critical_section_lock lock(timer_lock());
    registrations().erase(id);
}

int run_due_timers()
{
    return platform::run_due_timers();
}
