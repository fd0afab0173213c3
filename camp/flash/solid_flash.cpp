#include "camp/flash/solid_flash.h"

#include "core/core.h"
#include "graphics/device/application.h"
#include "menu/toplevel/render_state_guard.h"

#include <algorithm>
#include <cmath>

namespace halvex::camp {

solid_flash_t::solid_flash_t(core::core_t& system) : has_toplevel_draw_t(0), system_(&system)
{
    auto self = shared_from_this();
    system.advancers.add(self);
    system.suiciders.add(self);
}

void solid_flash_t::advance(const advancer::input_gate_t& gate)
{
    if (!system_->running || !gate.advancing) return;
    elapsed += gate.dt;
    if (elapsed >= duration) kill();
}

std::uint8_t solid_flash_t::alpha() const
{
    if (!(duration > 0.0)) return 0;
    const double a = std::trunc(double(colour >> 24) * (1.0 - elapsed / duration));
    return std::uint8_t(std::clamp(a, 0.0, 255.0));
}

void solid_flash_t::draw_toplevel()
{
    const std::uint8_t a = alpha();
    if (a == 0) return;
    const canvas_metrics_t& canvas = canvas_metrics();
    menu::fill_screen_rect(0.0f, 0.0f, float(canvas.canvas_width), float(canvas.canvas_height),
                           (std::uint32_t(a) << 24) | (colour & 0xFFFFFF));
}

std::shared_ptr<solid_flash_t> make_solid_flash(core::core_t& system)
{
    return make_pre_shared<solid_flash_t>(system);
}

} // namespace halvex::camp
