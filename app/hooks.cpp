#include "app/hooks.h"

#include "base/log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace halvex::app {

namespace {

struct frame_entry_t {
    int id;
    int order;
    frame_hook_t hook;
};

std::array<std::vector<frame_entry_t>, static_cast<std::size_t>(frame_slot::count)>& frame_slots()
{
    static std::array<std::vector<frame_entry_t>, static_cast<std::size_t>(frame_slot::count)> slots;
    return slots;
}

std::array<std::vector<startup_hook_t>, static_cast<std::size_t>(startup_step::count)>& startup_hooks()
{
    static std::array<std::vector<startup_hook_t>, static_cast<std::size_t>(startup_step::count)> hooks;
    return hooks;
}

std::array<std::vector<std::function<void()>>, static_cast<std::size_t>(exit_step::count)>& exit_hooks()
{
    static std::array<std::vector<std::function<void()>>, static_cast<std::size_t>(exit_step::count)> hooks;
    return hooks;
}

int next_id = 1;
bool exit_done = false;

} // namespace

int add_frame_hook(frame_slot slot, frame_hook_t hook, int order)
{
    auto& list = frame_slots()[static_cast<std::size_t>(slot)];
    const int id = next_id++;
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const frame_entry_t& e) { return o < e.order; });
    list.insert(at, frame_entry_t{id, order, std::move(hook)});
    return id;
}

void remove_frame_hook(int id)
{
    for (auto& list : frame_slots())
        std::erase_if(list, [id](const frame_entry_t& e) { return e.id == id; });
}

void clear_frame_hooks()
{
    for (auto& list : frame_slots())
        list.clear();
}

bool run_frame_slot(frame_slot slot, const frame_args_t& args)
{
    bool all = true;
    // A copy: a hook may add or remove hooks.
    const auto list = frame_slots()[static_cast<std::size_t>(slot)];
    for (const auto& e : list)
        if (e.hook && !e.hook(args)) all = false;
    return all;
}

int add_startup_hook(startup_step step, startup_hook_t hook)
{
    startup_hooks()[static_cast<std::size_t>(step)].push_back(std::move(hook));
    return next_id++;
}

int add_exit_hook(exit_step step, std::function<void()> hook)
{
    exit_hooks()[static_cast<std::size_t>(step)].push_back(std::move(hook));
    return next_id++;
}

void clear_startup_hooks()
{
    for (auto& list : startup_hooks())
        list.clear();
    for (auto& list : exit_hooks())
        list.clear();
    exit_done = false;
}

bool run_startup()
{
    exit_done = false;
    for (std::size_t i = 0; i < startup_hooks().size(); ++i) {
        for (auto& hook : startup_hooks()[i]) {
            if (hook && !hook()) {
                log_write_line(("WinMain: error: start-up step " + std::to_string(i) + " failed.\r\n").c_str());
                return false;
            }
        }
    }
    return true;
}

void run_exit()
{
    if (exit_done) return;
    exit_done = true;
    for (auto& list : exit_hooks())
        for (auto& hook : list)
            if (hook) hook();
}

window_hooks_t& window_hooks()
{
    static window_hooks_t hooks;
    return hooks;
}

} // namespace halvex::app
