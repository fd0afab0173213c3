#include "interface/hud/player_drawers.h"

#include "core/core.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

constexpr std::int32_t empty_pip_image = 1003, full_pip_image = 1004;

// A full pip over pip i that swells and fades; it lives in the core's registries.
class flasher_t : public advancer::node_t, public suicider::node_t {
public:
    static constexpr double seconds = 0.75;

    flasher_t(core::core_t& core, D3DXVECTOR2 position)
        : core(core), image(widget::make_image_box(full_pip_image, position))
    {
    }
    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing) return;
        elapsed += gate.dt;
        if (elapsed >= seconds) {
            core.advancers.remove(this);
            kill();
            return;
        }
        const double k = std::sqrt(elapsed / seconds);
        image->set_scale(float(1.0 + 3.0 * k));
        image->set_alpha(1.0 - k);
    }

    core::core_t& core;
    std::shared_ptr<widget::image_box_t> image;
    double elapsed = 0.0;
};

} // namespace

mp_drawer_t::mp_drawer_t(core::core_t& core, std::int32_t current, std::int32_t maximum, bool visible)
    : widgets_drawer_t(core, draw_key, {280, 10})
{
    if (!visible) visibility = 0.0;
    plate = widget::make_image_box(1101);
    plate->set_alpha(visible ? 1.0 : 0.0);
    add_child(plate);
    number = widget::make_image_text(11, {82, 23});
    widget::set_horizontal_align(*number, 0);
    add_child(number);
    set_mp(current, maximum, true);
    number->set_number(std::uint32_t(std::max(0, shown_mp.whole())));
    rebuild_pips();
}

void mp_drawer_t::attach()
{
    widgets_drawer_t::attach();
    core.advancers.add(std::static_pointer_cast<mp_drawer_t>(shared_from_this()));
}

D3DXVECTOR2 mp_drawer_t::pip_position(std::int32_t i)
{
    return {float(22 * (i / 2) + 109 + 11 * (i % 2)), float(12 * (i % 2) + 9)};
}

void mp_drawer_t::set_mp(std::int32_t current, std::int32_t maximum, bool immediate)
{
    const std::int32_t new_max = std::max(0, maximum);
    const std::int32_t new_current = std::clamp(current, 0, new_max);
    const bool changed = new_max != maximum_mp || new_current != current_mp;
    maximum_mp = new_max, current_mp = new_current;
    shown_mp.set(new_current, immediate);
    if (changed) rebuild_pips();
}

void mp_drawer_t::rebuild_pips()
{
    pips.clear();
    for (std::int32_t i = 0; i < maximum_mp; ++i) {
        auto pip = widget::make_image_box(i < current_mp ? full_pip_image : empty_pip_image, pip_position(i));
        pip->set_alpha(visibility);
        add_child(pip);
        pips.push_back(std::move(pip));
    }
}

void mp_drawer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (shown_mp.step(gate.dt)) number->set_number(std::uint32_t(std::max(0, shown_mp.whole())));
}

void mp_drawer_t::apply_visibility()
{
    for (const auto& pip : pips)
        pip->set_alpha(visibility);
    number->set_alpha(visibility);
}

std::weak_ptr<widget::image_box_t> mp_drawer_t::mp_flash(std::int32_t pip, core::core_t& owner)
{
    auto flasher = std::make_shared<flasher_t>(owner, pip_position(pip));
    add_child(flasher->image);
    owner.advancers.add(flasher);
    owner.suiciders.add(flasher);
    return flasher->image;
}

tp_drawer_t::tp_drawer_t(core::core_t& core, std::int32_t current, std::int32_t maximum, bool visible)
    : widgets_drawer_t(core, draw_key, {1280, 10})
{
    if (!visible) visibility = 0.0;
    plate = widget::make_image_box(1103);
    plate->set_alpha(visible ? 1.0 : 0.0);
    add_child(plate);
    number = widget::make_image_text(5, {-38, 24});
    widget::set_horizontal_align(*number, 1);
    add_child(number);
    set_tp(std::min(current, std::max(0, maximum)), true);
    apply_visibility();
}

void tp_drawer_t::attach()
{
    widgets_drawer_t::attach();
    core.advancers.add(std::static_pointer_cast<tp_drawer_t>(shared_from_this()));
}

void tp_drawer_t::set_tp(std::int32_t value, bool immediate)
{
    shown_tp.set(value, immediate);
    number->set_number(std::uint32_t(std::max(0, shown_tp.whole())));
}

void tp_drawer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (shown_tp.step(gate.dt)) number->set_number(std::uint32_t(std::max(0, shown_tp.whole())));
}

void tp_drawer_t::apply_visibility()
{
    number->set_alpha(visibility);
}

floor_drawer_t::floor_drawer_t(core::core_t& core, std::int32_t floor, bool visible)
    : widgets_drawer_t(core, draw_key, {1280, 50}), floor(std::max(1, floor))
{
    const double alpha = visible ? 1.0 : 0.0;
    plate = widget::make_image_box(1105);
    plate->set_alpha(alpha);
    add_child(plate);
    number = widget::make_image_text(6, {-38, 24});
    widget::set_horizontal_align(*number, 1);
    number->set_number(std::uint32_t(this->floor));
    number->set_alpha(alpha);
    add_child(number);
}

std::shared_ptr<mp_drawer_t> make_mp_drawer(core::core_t& core, std::int32_t current, std::int32_t maximum,
                                            bool visible)
{
    auto drawer = std::make_shared<mp_drawer_t>(core, current, maximum, visible);
    drawer->attach();
    return drawer;
}

std::shared_ptr<tp_drawer_t> make_tp_drawer(core::core_t& core, std::int32_t current, std::int32_t maximum,
                                            bool visible)
{
    auto drawer = std::make_shared<tp_drawer_t>(core, current, maximum, visible);
    drawer->attach();
    return drawer;
}

std::shared_ptr<floor_drawer_t> make_floor_drawer(core::core_t& core, std::int32_t floor, bool visible)
{
    auto drawer = std::make_shared<floor_drawer_t>(core, floor, visible);
    drawer->attach();
    return drawer;
}

} // namespace halvex::Interface
