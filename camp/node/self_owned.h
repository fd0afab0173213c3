#pragma once
// Camp objects that take their own owning pointer as the first constructor argument, so that
// the constructor can already register them with their owners. A constructor that throws
// leaves only the freed block behind: its destructor never runs.
#include "base/object.h"

#include <memory>
#include <new>
#include <utility>

namespace halvex::camp {

template <class T, class... Args> std::shared_ptr<T> make_self_owned(Args&&... args)
{
    using storage_t = pre_shared::detail::storage_t<T>;
    auto* storage = new storage_t;
    std::shared_ptr<storage_t> owner(storage, pre_shared::detail::_deleter_t<T>{});
    std::shared_ptr<T> self(owner, storage->get());
    owner.reset();
    ::new (static_cast<void*>(storage->bytes)) T(self, std::forward<Args>(args)...);
    storage->constructed = true;
    return self;
}

} // namespace halvex::camp
