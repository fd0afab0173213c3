#pragma once
// Small core-owned keepers: hold an object for some seconds, hold it while another lives,
// and carry holders along until they are empty.
#include "core/core.h"

#include <memory>

namespace halvex::general {

// Keeps `object` for `seconds` of advancing sub-steps, then releases it and kills itself.
class unsell_t : public advancer::node_t, public suicider::node_t {
public:
    static std::shared_ptr<unsell_t> make(core::core_t& core, std::shared_ptr<void> object, double seconds);
    unsell_t(std::shared_ptr<void> object, double seconds) : object_(std::move(object)), remaining_(seconds) {}
    void advance(const advancer::input_gate_t& gate) override;

private:
    std::shared_ptr<void> object_;
    double remaining_;
};

// Keeps `object` while `watched` lives; on the first advancing sub-step after it expired,
// releases it and kills itself.
class watcher_1_t : public advancer::node_t, public suicider::node_t {
public:
    static std::shared_ptr<watcher_1_t> make(core::core_t& core, std::weak_ptr<void> watched,
                                             std::shared_ptr<void> object);
    watcher_1_t(std::weak_ptr<void> watched, std::shared_ptr<void> object)
        : watched_(std::move(watched)), object_(std::move(object))
    {
    }
    void advance(const advancer::input_gate_t& gate) override;

private:
    std::weak_ptr<void> watched_;
    std::shared_ptr<void> object_;
};

} // namespace halvex::general

namespace halvex::core::TAKE_ALONG_HOLDER {

class holder_i {
public:
    virtual ~holder_i() = default;
    virtual bool is_empty() const = 0;
    virtual void prune() = 0;
};

// A holder carried by its core: pruned every sub-step and dropped once empty.
class take_along_holder_t : public holder_i {
public:
    // Hands the holder to a core-owned node.
    static void take_along(core_t& core, const std::shared_ptr<take_along_holder_t>& holder);
    // The node carrying this holder, while it lives.
    std::weak_ptr<void> node() const { return node_; }

private:
    std::weak_ptr<void> node_;
};

} // namespace halvex::core::TAKE_ALONG_HOLDER
