#include "app/toplevel_listeners.h"

#include <algorithm>
#include <vector>

namespace halvex::app {
namespace {

struct entry_t {
    toplevel_listener_t listener;
    void* user;
    // The notification that last called it; one added during a notification takes that
    // notification's number, so it is skipped by it.
    unsigned generation;
};

struct list_t {
    std::vector<entry_t> entries;
    unsigned generation = 0;
    bool changed = false;
};

list_t& listeners()
{
    static list_t list;
    return list;
}

auto same(toplevel_listener_t listener, void* user)
{
    return [=](const entry_t& e) { return e.listener == listener && e.user == user; };
}

} // namespace

bool toplevel_add_listener(toplevel_listener_t listener, void* user)
{
    if (!listener) return false;
    list_t& list = listeners();
    if (std::any_of(list.entries.begin(), list.entries.end(), same(listener, user))) return false;
    list.entries.push_back({listener, user, list.generation});
    list.changed = true;
    return true;
}

bool toplevel_remove_listener(toplevel_listener_t listener, void* user)
{
    list_t& list = listeners();
    const auto it = std::find_if(list.entries.begin(), list.entries.end(), same(listener, user));
    if (it == list.entries.end()) return false;
    list.entries.erase(it);
    list.changed = true;
    return true;
}

void toplevel_notify(bool opening, bool changed, std::intptr_t value)
{
    list_t& list = listeners();
    if (list.entries.empty()) return;
    const unsigned generation = ++list.generation;
    // A listener that changes the list sends the walk back to its start; the ones already
    // called are known by their generation.
    bool again = true;
    while (again) {
        list.changed = false;
        again = false;
        const std::size_t n = list.entries.size();
        for (std::size_t step = 0; step < n && !again; ++step) {
            entry_t& e = list.entries[opening ? step : n - 1 - step];
            if (e.generation == generation) continue;
            e.generation = generation;
            const toplevel_listener_t listener = e.listener;
            void* const user = e.user;
            listener(opening, changed, user, value);
            again = list.changed;
        }
    }
}

} // namespace halvex::app
