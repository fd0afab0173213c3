#pragma once
// Object helpers: marker bases, and objects that hold a shared pointer to themselves while
// their constructor runs. Lists of weak references are in base/ptr_container.h.
#include <memory>
#include <new>
#include <type_traits>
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

template <class T> class enable_pre_shared_from_this;

namespace detail {
// Picks the one enable_pre_shared_from_this<U> base of an object; a class with two such bases
// fails the deduction and is linked through its own type only.
template <class U> U* weak_this_base(const enable_pre_shared_from_this<U>*);
template <class T>
concept _has_weak_this_t = requires(T* p)
{
    detail::weak_this_base(p);
};
template <class T> using weak_this_base_t = std::remove_pointer_t<decltype(detail::weak_this_base(std::declval<T*>()))>;

// Makes the self of U waiting for the next enable_pre_shared_from_this<U> constructor, and
// puts back what was waiting before when it ends: a constructor that makes other objects of
// the same family before its base is built must not take their self, nor lose its own.
template <class U> struct pending_scope_t {
    explicit pending_scope_t(std::shared_ptr<U> self) : saved(std::exchange(pending_self<U>(), std::move(self))) {}
    ~pending_scope_t() { pending_self<U>() = std::move(saved); }
    pending_scope_t(const pending_scope_t&) = delete;
    pending_scope_t& operator=(const pending_scope_t&) = delete;
    std::weak_ptr<U> saved;
};
} // namespace detail

// Base of an object made by create(): its own shared pointer works from the constructor on,
// also in a class derived from T and made as that class.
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
    template <bool, class U, class... Args> friend std::shared_ptr<U> build(Args&&...);
    std::weak_ptr<T> self_;
};

// The steps of every pre-shared object: the block with its flag cleared, the owner, the object
// built in place (handed its shared pointer first when `SelfFirst`), the flag set, the weak self
// pointed at the owner. When the constructor throws, the block is freed (no destructor) and the
// exception passes on.
template <bool SelfFirst, class T, class... Args> std::shared_ptr<T> build(Args&&... args)
{
    auto* storage = new detail::storage_t<T>;
    std::shared_ptr<detail::storage_t<T>> owner(storage, detail::_deleter_t<T>{});
    std::shared_ptr<T> self(owner, storage->get());
    owner.reset();
    const auto construct = [&] {
        if constexpr (SelfFirst)
            ::new (static_cast<void*>(storage->bytes)) T(self, std::forward<Args>(args)...);
        else
            ::new (static_cast<void*>(storage->bytes)) T(std::forward<Args>(args)...);
    };
    if constexpr (detail::_has_weak_this_t<T>) {
        using U = detail::weak_this_base_t<T>;
        {
            const detail::pending_scope_t<U> pending(self);
            construct();
        }
        storage->constructed = true;
        static_cast<enable_pre_shared_from_this<U>*>(storage->get())->self_ = std::shared_ptr<U>(self);
    } else {
        const detail::pending_scope_t<T> pending(self);
        construct();
        storage->constructed = true;
    }
    return self;
}

// Makes a T whose weak self is set before its constructor body runs.
template <class T, class... Args> std::shared_ptr<T> create(Args&&... args)
{
    return build<false, T>(std::forward<Args>(args)...);
}
// The same, with the shared pointer handed to the constructor as its first argument.
template <class T, class... Args> std::shared_ptr<T> create_self_first(Args&&... args)
{
    return build<true, T>(std::forward<Args>(args)...);
}
} // namespace pre_shared

template <class T, class... Args> std::shared_ptr<T> make_pre_shared(Args&&... args)
{
    return pre_shared::create<T>(std::forward<Args>(args)...);
}

} // namespace halvex

using CNonCopyable = halvex::noncopyable;
