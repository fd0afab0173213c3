#include "core/general/general.h"

namespace halvex::general {

namespace {
template <class T> std::shared_ptr<T> adopt(core::core_t& core, std::shared_ptr<T> node)
{
    core.advancers.add(node);
    core.suiciders.add(node);
    return node;
}
} // namespace

std::shared_ptr<unsell_t> unsell_t::make(core::core_t& core, std::shared_ptr<void> object, double seconds)
{
    return adopt(core, std::make_shared<unsell_t>(std::move(object), seconds));
}

void unsell_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !object_) return;
    remaining_ -= gate.dt;
    // A little slack so that n sub-steps of time end after n sub-steps despite rounding.
    if (remaining_ <= 1e-9) {
        object_.reset();
        kill();
    }
}

std::shared_ptr<watcher_1_t> watcher_1_t::make(core::core_t& core, std::weak_ptr<void> watched,
                                               std::shared_ptr<void> object)
{
    return adopt(core, std::make_shared<watcher_1_t>(std::move(watched), std::move(object)));
}

void watcher_1_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !object_ || !watched_.expired()) return;
    object_.reset();
    kill();
}

} // namespace halvex::general

namespace halvex::core::TAKE_ALONG_HOLDER {

namespace {
class carrier_t : public advancer::node_t, public suicider::node_t {
public:
    explicit carrier_t(std::shared_ptr<take_along_holder_t> holder) : holder_(std::move(holder)) {}
    void advance(const advancer::input_gate_t&) override
    {
        if (!holder_) return;
        holder_->prune();
        if (holder_->is_empty()) {
            holder_.reset();
            kill();
        }
    }

private:
    std::shared_ptr<take_along_holder_t> holder_;
};
} // namespace

void take_along_holder_t::take_along(core_t& core, const std::shared_ptr<take_along_holder_t>& holder)
{
    if (!holder) return;
    auto node = std::make_shared<carrier_t>(holder);
    holder->node_ = node;
    core.advancers.add(node);
    core.suiciders.add(node);
}

} // namespace halvex::core::TAKE_ALONG_HOLDER
