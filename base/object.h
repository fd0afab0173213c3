#pragma once
// Object helpers: marker bases, and objects that hold a shared pointer to themselves while
// their constructor runs. Lists of weak references are in base/ptr_container.h.
#include <memory>
#include <new>
#include <utility>

namespace halvex {

class noncopyable {
protected:
    noncopyable() = default;
    ~noncopyable() = default;

public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

class virtual_t {
public:
    virtual ~virtual_t() = default;
};

namespace pre_shared {
namespace detail {
// One heap block: the constructed flag and room for the object.
template <class T> struct storage_t {
    bool constructed = false;
    alignas(T) unsigned char bytes[sizeof(T)];
    T* get() { return std::launder(reinterpret_cast<T*>(bytes)); }
};

// Runs the destructor only when the object was constructed; always frees the block.
template <class T> struct _deleter_t {
    void operator()(storage_t<T>* s) const
    {
        if (s->constructed) s->get()->~T();
        delete s;
    }
};

template <class T> std::weak_ptr<T>& pending_self()
{
    thread_local std::weak_ptr<T> self;
    return self;
}
} // namespace detail

// Base of an object made by create(): its own shared pointer works from the constructor on.
template <class T> class enable_pre_shared_from_this {
public:
    std::shared_ptr<T> shared_from_this() const { return self_.lock(); }
    std::weak_ptr<T> weak_from_this() const { return self_; }

protected:
    enable_pre_shared_from_this() : self_(std::exchange(detail::pending_self<T>(), {})) {}
    enable_pre_shared_from_this(const enable_pre_shared_from_this&) : enable_pre_shared_from_this() {}
    enable_pre_shared_from_this& operator=(const enable_pre_shared_from_this&) { return *this; }
    ~enable_pre_shared_from_this() = default;

private:
    std::weak_ptr<T> self_;
};

// Makes a T whose weak self is set before its constructor body runs. When the constructor
// throws, the block is freed (no destructor) and the exception passes on.
template <class T, class... Args> std::shared_ptr<T> create(Args&&... args)
{
    auto* storage = new detail::storage_t<T>;
    std::shared_ptr<detail::storage_t<T>> owner(storage, detail::_deleter_t<T>{});
    std::shared_ptr<T> self(owner, storage->get());
    owner.reset();
    detail::pending_self<T>() = self;
    try {
        ::new (static_cast<void*>(storage->bytes)) T(std::forward<Args>(args)...);
    } catch (...) {
        detail::pending_self<T>().reset();
        storage->constructed = false;
        throw;
    }
    detail::pending_self<T>().reset();
    storage->constructed = true;
    return self;
}
} // namespace pre_shared

template <class T, class... Args> std::shared_ptr<T> make_pre_shared(Args&&... args)
{
    return pre_shared::create<T>(std::forward<Args>(args)...);
}

} // namespace halvex

using CNonCopyable = halvex::noncopyable;
