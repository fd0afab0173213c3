#include "platform/win32/file.h"

#include <atomic>
#include <mutex>
#include <string_view>

namespace platform {
namespace {

struct failures_t {
    std::mutex lock;
    file_call_failure_t failure;
    int seen = 0;
    int failed = 0;
    // Read without the lock by every file call; set only while a failure is asked for.
    std::atomic<bool> active{false};
};

failures_t& failures()
{
    static failures_t f;
    return f;
}

bool holds(const wchar_t* path, const std::wstring& part)
{
    return path && std::wstring_view(path).find(part) != std::wstring_view::npos;
}

} // namespace

void fail_file_calls(const file_call_failure_t& failure)
{
    failures_t& f = failures();
    std::lock_guard guard(f.lock);
    f.failure = failure;
    f.seen = 0;
    f.failed = 0;
    f.active = failure.calls != 0;
}

void stop_failing_file_calls()
{
    fail_file_calls(file_call_failure_t{});
}

int seen_file_calls()
{
    std::lock_guard guard(failures().lock);
    return failures().seen;
}

int failed_file_calls()
{
    std::lock_guard guard(failures().lock);
    return failures().failed;
}

bool file_call_fails(file_call_t call, const wchar_t* path, const wchar_t* second_path)
{
    failures_t& f = failures();
    if (!f.active.load(std::memory_order_relaxed)) return false;
    std::lock_guard guard(f.lock);
    const file_call_failure_t& w = f.failure;
    if (!(w.calls & call)) return false;
    if (!w.name_part.empty() && !holds(path, w.name_part) && !holds(second_path, w.name_part)) return false;
    if (!w.skip_part.empty() && (holds(path, w.skip_part) || holds(second_path, w.skip_part))) return false;
    const int index = f.seen++;
    if (index < w.pass || (w.fail >= 0 && index >= w.pass + w.fail)) return false;
    ++f.failed;
    SetLastError(w.code);
    return true;
}

} // namespace platform
