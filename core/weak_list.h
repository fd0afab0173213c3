#pragma once
// Appending to a list of weak references without letting dead entries pile up.
#include <deque>
#include <memory>
#include <vector>

namespace halvex {

// Unless the list is being walked, drops expired entries at both ends; then appends.
template <class List, class Node>
void weak_list_prune_push_back(List& list, const std::shared_ptr<Node>& node, bool walking = false)
{
    if (!walking) {
        while (!list.empty() && list.front().expired())
            list.erase(list.begin());
        while (!list.empty() && list.back().expired())
            list.pop_back();
    }
    list.push_back(node);
}

} // namespace halvex
