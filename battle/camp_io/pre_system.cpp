#include "battle/camp_io/pre_system.h"

namespace halvex::camp {
namespace {

struct live_system_t {
    std::weak_ptr<pre_system_t> registered;
    std::weak_ptr<pre_system_t> cached;
};

live_system_t& live()
{
    static live_system_t l;
    return l;
}

} // namespace

void register_live_camp_system(std::weak_ptr<pre_system_t> system)
{
    live().registered = std::move(system);
}

std::shared_ptr<pre_system_t> live_camp_system()
{
    live_system_t& l = live();
    if (auto cached = l.cached.lock(); cached && cached->running != 0) return cached;
    auto registered = l.registered.lock();
    l.cached = registered;
    return registered && registered->running != 0 ? registered : nullptr;
}

} // namespace halvex::camp
