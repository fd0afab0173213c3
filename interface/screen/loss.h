#pragma once
// The HUD loss: the cockpit's status drawers and the units' footers fade out and stay hidden
// while the loss holds its token; without it they fade back in and the loss ends.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

class actor_t;
class implement_t;

// The cockpit's side of a loss.
class hud_host_t {
public:
    virtual ~hud_host_t() = default;
    // The alpha of the pc, mp, tp and dp drawers and of every valet drawer.
    virtual void set_status_alpha(double alpha) = 0;
    // Hides the HP part of the units' footers while the token lives (the footers' own token
    // list, add_footer_hide_token of actor/footer.h).
    virtual void add_footer_hide_token(const std::shared_ptr<int>& token) = 0;
};

class loss_t : public advancer::node_t,
               public noncopyable,
               public suicider::node_t,
               public pre_shared::enable_pre_shared_from_this<loss_t> {
public:
    loss_t(core::core_t& core, std::weak_ptr<hud_host_t> host);

    // remove: drops the token, so the HUD fades back in; otherwise takes one and hides the
    // footers. immediate: the change is one step short of done and the next tick ends it.
    void set(bool remove, bool immediate);
    // The drawers' alpha follows the visibility.
    void apply();
    void advance(const advancer::input_gate_t& gate) override;

    // 1 shown, 0 hidden.
    double visibility = 1.0;
    bool holds_token() const { return token_ != nullptr; }

private:
    std::weak_ptr<hud_host_t> host_;
    std::shared_ptr<int> token_;
};

} // namespace halvex::Interface
