#pragma once
// The shared pieces that the layer's makers and attachments use: registration with the core's
// containers, take-along holders, the linear blend of two positions, the order of a footer's
// widgets and the inequality of two engine strings.
#include "base/string.h"
#include "core/has_3d.h"

#include <memory>
#include <utility>
#include <vector>

namespace halvex::Interface {

// Registration with one of the core's containers; a null object only lets the container prune.
template <class Container, class T> std::shared_ptr<T> push_into(Container& container, std::shared_ptr<T> object)
{
    if (object) container.add(object);
    return object;
}

// A take-along holder's entries: {weak owner, value}; an entry counts while its owner lives.
template <class Value> struct take_along_t {
    std::vector<std::pair<std::weak_ptr<void>, Value>> entries;
};

// Appends the entry, making the holder when the actor's slot has none alive.
template <class Holder, class Value>
std::shared_ptr<Holder> take_along_attach(std::weak_ptr<Holder>& slot, std::weak_ptr<void> owner, Value value)
{
    auto holder = slot.lock();
    if (!holder) {
        holder = std::make_shared<Holder>();
        slot = holder;
    }
    holder->entries.emplace_back(std::move(owner), std::move(value));
    return holder;
}

// Drops entries whose owner is gone and rebuilds the others' values for a new puppet.
template <class Holder, class Rebuild> void take_along_retarget(Holder& holder, Rebuild rebuild)
{
    std::erase_if(holder.entries, [](const auto& e) { return e.first.expired(); });
    for (auto& e : holder.entries)
        e.second = rebuild(e.second);
}

// from + (to − from) × factor; equal end points give `from` for any factor.
void lerp_position(core::vec3_t& result, const core::vec3_t& from, const core::vec3_t& to, float factor);

// A footer's widgets: live before expired, others before gauges before texts.
template <class Text, class Gauge, class Widget>
bool footer_widget_before(const std::weak_ptr<Widget>& a, const std::weak_ptr<Widget>& b)
{
    const auto la = a.lock(), lb = b.lock();
    if (!la || !lb) return la && !lb;
    const auto rank = [](const Widget& w) {
        if (dynamic_cast<const Text*>(&w)) return 2;
        return dynamic_cast<const Gauge*>(&w) ? 1 : 0;
    };
    return rank(*la) < rank(*lb);
}

// An empty string counts as "".
inline bool shared_string_differs(const basic_string_t<char>& a, const basic_string_t<char>& b)
{
    return a.view() != b.view();
}

} // namespace halvex::Interface
