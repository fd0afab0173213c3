#pragma once
// The camp's small helpers over lists of weak references: owners keep their menus, viewers and
// widgets this way, so that a child that ends itself simply drops out of its owner's list.
#include "base/ptr_container.h"
#include "core/draw/node.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace halvex::camp {

// Prunes the dead entries at both ends of the list (not while it is walked; dead entries in the
// middle wait for the next walk), then appends the element unless it is empty.
template <class T, class Ref>
bool weak_list_prune_push_back(ptr_container::container_t<T, Ref>& list, const std::shared_ptr<T>& element)
{
    return list.push_back(element);
}

// The same for drawn and advanced elements: the next sorted walk must re-sort.
template <class T, class Ref>
bool weak_list_prune_push_back_ordered(ptr_container::container_t<T, Ref>& list, const std::shared_ptr<T>& element)
{
    const bool appended = list.push_back(element);
    ++draw::order_counter;
    return appended;
}

// The same for elements that know their owner (menu nodes, sub menus, key reception nodes): the
// appended element gets a weak reference to the list's owner.
template <class T, class Ref, class Owner>
bool weak_list_prune_push_back_owned(ptr_container::container_t<T, Ref>& list, const std::shared_ptr<T>& element,
                                     const std::weak_ptr<Owner>& owner)
{
    if (!list.push_back(element)) return false;
    element->owner = owner;
    return true;
}

// Drops the dead entries and those of `object`, keeping the order of the rest.
template <class T> void remove_stale_entries(std::vector<std::weak_ptr<T>>& list, const T* object)
{
    std::erase_if(list, [&](const std::weak_ptr<T>& w) {
        const auto p = w.lock();
        return !p || p.get() == object;
    });
}

// The last entry still alive, or none.
template <class T> std::shared_ptr<T> last_live_entry(const std::vector<std::weak_ptr<T>>& list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto p = it->lock()) return p;
    return nullptr;
}

// A text whose readers notice a change by its revision; the revision is never 0, so that 0 can
// stand for "never read".
template <class Text> struct revised_text_t {
    Text text{};
    std::int32_t revision = 1;

    // Answers whether the text changed.
    bool set(const Text& value)
    {
        if (value == text) return false;
        text = value;
        if (++revision == 0) revision = 1;
        return true;
    }
};

// Whether a piece of a balloon text is exactly one line break.
inline bool range_is_newline(std::string_view piece)
{
    return piece == "\n";
}

// Nearest integer, ties to the even neighbour (2.5 → 2, 3.5 → 4, −2.5 → −2): menu positions.
double round_half_even_double(double value);

} // namespace halvex::camp
