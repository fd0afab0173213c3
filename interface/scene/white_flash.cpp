#include "interface/scene/white_flash.h"

#include "core/core.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/widget/shapes.h"

#include <algorithm>

namespace halvex::Interface {

std::shared_ptr<white_t> white_t::make(core::core_t& core, bool long_flash)
{
    auto flash = std::make_shared<white_t>(long_flash);
    core.draws.add(flash->box_);
    core.advancers.add(flash);
    core.suiciders.add(flash);
    return flash;
}

white_t::white_t(bool long_flash)
    : long_(long_flash), box_(widget::make_solid_box({0.0f, 0.0f, 1280.0f, 720.0f}, 0xFFFFFFFFu, 0.0))
{
    box_->set_key(draw_key);
}

// The draw list holds the box weakly: it leaves with the flash.
white_t::~white_t() = default;

void white_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    elapsed_ += gate.dt;
    // A phase that ends goes straight on to the next in the same sub-step.
    if (state_ == 0) {
        state_ = 1;
        elapsed_ = 0.0;
        duration_ = 0.1;
        return;
    }
    if (state_ == 1) {
        box_->set_alpha(duration_ > 0.0 ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0);
        if (elapsed_ < duration_) return;
        elapsed_ = 0.0;
        duration_ = long_ ? 0.3 : 0.1;
        state_ = 2;
    }
    if (state_ == 2) {
        if (elapsed_ < duration_) return;
        elapsed_ = 0.0;
        duration_ = long_ ? 0.8 : 0.3;
        state_ = 3;
    }
    if (state_ == 3) {
        box_->set_alpha(std::clamp(1.0 - elapsed_ / duration_, 0.0, 1.0));
        if (elapsed_ < duration_) return;
        elapsed_ = 0.0;
    }
    state_ = 4;
    kill();
}

} // namespace halvex::Interface
