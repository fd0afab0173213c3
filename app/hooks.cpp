#include "app/hooks.h"

#include "base/log.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace halvex::app {

namespace {

struct frame_entry_t {
    int id;
    int order;
    frame_hook_t hook;
    bool removed = false; // taken out while a slot ran; erased when the runs end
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

// Slots run over their lists in place, so that a frame allocates nothing. While any slot
// runs, a hook added waits in `waiting_hooks` and a hook removed is only marked (it no longer
// runs); both take effect when the outermost run ends.
int slot_runs = 0;
std::vector<std::pair<frame_slot, frame_entry_t>>& waiting_hooks()
{
    static std::vector<std::pair<frame_slot, frame_entry_t>> waiting;
    return waiting;
}

void insert_hook(frame_slot slot, frame_entry_t entry)
{
    auto& list = frame_slots()[static_cast<std::size_t>(slot)];
    auto at = std::upper_bound(list.begin(), list.end(), entry.order,
                               [](int o, const frame_entry_t& e) { return o < e.order; });
    list.insert(at, std::move(entry));
}

// Applies what hooks changed during the runs.
void settle_hooks()
{
    for (auto& list : frame_slots())
        std::erase_if(list, [](const frame_entry_t& e) { return e.removed; });
    auto& waiting = waiting_hooks();
    for (auto& [slot, entry] : waiting)
        insert_hook(slot, std::move(entry));
    waiting.clear();
}

class slot_run_t {
public:
    slot_run_t() { ++slot_runs; }
    ~slot_run_t()
    {
        if (--slot_runs == 0) settle_hooks();
    }
    slot_run_t(const slot_run_t&) = delete;
    slot_run_t& operator=(const slot_run_t&) = delete;
};

} // namespace

int add_frame_hook(frame_slot slot, frame_hook_t hook, int order)
{
    const int id = next_id++;
    frame_entry_t entry{id, order, std::move(hook)};
    if (slot_runs > 0)
        waiting_hooks().emplace_back(slot, std::move(entry));
    else
        insert_hook(slot, std::move(entry));
    return id;
}

void remove_frame_hook(int id)
{
    std::erase_if(waiting_hooks(), [id](const auto& w) { return w.second.id == id; });
    for (auto& list : frame_slots()) {
        if (slot_runs == 0) {
            std::erase_if(list, [id](const frame_entry_t& e) { return e.id == id; });
            continue;
        }
        for (frame_entry_t& e : list)
            if (e.id == id) e.removed = true;
    }
}

void clear_frame_hooks()
{
    waiting_hooks().clear();
    for (auto& list : frame_slots()) {
        if (slot_runs == 0) {
            list.clear();
            continue;
        }
        for (frame_entry_t& e : list)
            e.removed = true;
    }
}

bool run_frame_slot(frame_slot slot, const frame_args_t& args)
{
    const slot_run_t run;
    bool all = true;
    // By index and count: hooks added meanwhile wait outside the list, so it does not move.
    const auto& list = frame_slots()[static_cast<std::size_t>(slot)];
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        const frame_entry_t& e = list[i];
        if (!e.removed && e.hook && !e.hook(args)) all = false;
    }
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

namespace {
int stop_code = -1;
}

void stop_startup(int exit_code)
{
    stop_code = exit_code;
}

int startup_stop_code()
{
    return stop_code;
}

bool run_startup()
{
    exit_done = false;
    stop_code = -1;
    for (std::size_t i = 0; i < startup_hooks().size(); ++i) {
        for (auto& hook : startup_hooks()[i]) {
            if (hook && !hook()) {
                if (stop_code >= 0) return false;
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

} // namespace halvex::app
