#include "app/toplevel_listeners.h"

#include <algorithm>
#include <vector>

namespace halvex::app {
namespace {

struct entry_t {
    toplevel_listener_t listener;
    void* user;
    bool operator==(const entry_t&) const = default;
};

std::vector<entry_t>& listeners()
{
    static std::vector<entry_t> list;
    return list;
}

} // namespace

bool toplevel_add_listener(toplevel_listener_t listener, void* user)
{
    if (!listener) return false;
    auto& list = listeners();
    const entry_t e{listener, user};
    if (std::find(list.begin(), list.end(), e) != list.end()) return false;
    list.push_back(e);
    return true;
}

void toplevel_remove_listener(toplevel_listener_t listener, void* user)
{
    std::erase(listeners(), entry_t{listener, user});
}

void toplevel_notify(bool opening, bool abandoned, std::intptr_t value)
{
    // A copy: a listener may add or remove listeners.
    const std::vector<entry_t> list = listeners();
    for (const entry_t& e : list) {
        const auto& now = listeners();
        if (std::find(now.begin(), now.end(), e) == now.end()) continue;
        e.listener(opening, abandoned, e.user, value);
    }
}

} // namespace halvex::app
