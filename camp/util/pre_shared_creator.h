#pragma once
// How the camp makes its menus, viewers and effects: each one is handed the shared pointer that
// will own it while its constructor still runs, so that it can register with its owners and
// give out weak references to itself before it is complete.
#include "base/object.h"

#include <memory>
#include <utility>

namespace halvex::camp {

// T(std::shared_ptr<T> self, args...). When the constructor throws, nothing of the object stays
// reachable and the exception passes on.
template <class T, class... Args> std::shared_ptr<T> make_pre_shared_object(Args&&... args)
{
    return pre_shared::create_self_first<T>(std::forward<Args>(args)...);
}

} // namespace halvex::camp
