#include "interface/screen/loss.h"

#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

// Half a second each way.
constexpr double loss_fade_rate = 2.0;

} // namespace

loss_t::loss_t(core::core_t& core, std::weak_ptr<hud_host_t> host) : host_(std::move(host))
{
    const auto self = shared_from_this();
    core.advancers.add(self);
    core.suiciders.add(self);
}

void loss_t::set(bool remove, bool immediate)
{
    if (remove) {
        token_.reset();
    } else if (!token_) {
        token_ = std::make_shared<int>(0);
        if (const auto host = host_.lock()) host->add_footer_hide_token(token_);
    }
    // One step short of the end: the next tick completes the change (and ends a removal).
    if (immediate) visibility = remove ? std::nextafter(1.0, 0.0) : std::nextafter(0.0, 1.0);
    apply();
}

void loss_t::apply()
{
    if (const auto host = host_.lock()) host->set_status_alpha(visibility);
}

void loss_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !attached()) return;
    if (token_) {
        if (!(visibility > 0.0)) return;
        visibility = std::max(0.0, visibility - loss_fade_rate * gate.dt);
        apply();
        return;
    }
    if (!(visibility < 1.0)) return;
    visibility += loss_fade_rate * gate.dt;
    if (visibility >= 1.0) {
        visibility = 1.0;
        apply();
        kill();
        return;
    }
    apply();
}

} // namespace halvex::Interface
