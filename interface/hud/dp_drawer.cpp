#include "interface/hud/dp_drawer.h"

#include "battle/btConfig/bt_config.h"
#include "battle/info/record_lookups.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"

#include <algorithm>

namespace halvex::Interface {

namespace {

struct tier_place_t {
    float x, y, scale;
};

// By the reached tier r, the placement of tiers 0..r: older tiers shrink to the lower right.
constexpr tier_place_t tier_places[3][3] = {
    {{0, 0, 1.0f}, {}, {}},
    {{13, 4, 0.9f}, {-1, -2, 1.0f}, {}},
    {{26, 6, 0.8f}, {12, 1, 0.9f}, {-2, -5, 1.0f}},
};

} // namespace

std::optional<std::int32_t>& dp_total_slot()
{
    static std::optional<std::int32_t> slot;
    return slot;
}

std::int32_t dp_total()
{
    auto& slot = dp_total_slot();
    if (!slot) slot = std::max(0, info::deviltry_skills_up_to(99).largest_group);
    return *slot;
}

std::int32_t dp_drawer_t::reached_tier(std::int32_t value, std::int32_t third)
{
    // Below a total of 3 the tier size is 0: everything is the first tier.
    if (third <= 0) return 0;
    return std::clamp((value - 1) / third, 0, 2);
}

std::int32_t dp_drawer_t::percent(std::int32_t value, std::int32_t base)
{
    if (base <= 0) base = 100;
    return std::int32_t(std::int64_t(value) * 100 / base);
}

dp_drawer_t::dp_drawer_t(core::core_t& core, double visibility_factor)
    : movable_widgets_drawer_t(core, {hidden_x, row_y}), total(dp_total()), third(total / 3),
      percent_base(bt_config_get_int(42, 100))
{
    visibility = visibility_factor;
    plate = widget::make_image_box(1107);
    add_child(plate);
    for (std::int32_t tier = 0; tier < 3; ++tier) {
        frames[tier] = widget::make_image_box(1202, {tier_x, tier_y});
        add_child(frames[tier]);
        for (std::int32_t i = 0; i < 3; ++i) {
            const std::int32_t k = tier * 3 + i;
            auto& gauge = gauges[k];
            gauge = std::make_shared<widget::image_gauge_t>(1203 + k, widget::directional_t::right,
                                                            D3DXVECTOR2{tier_x, tier_y});
            gauge->set_range(double(k * third / 3), double((k + 1) * third / 3));
            add_child(gauge);
        }
    }
    number = widget::make_image_text(2, {100, 10});
    number->set_scale(0.8f);
    number->set_symbol_suffix();
    widget::set_horizontal_align(*number, 1);
    add_child(number);
    dp.set(0, true);
    refresh();
}

void dp_drawer_t::refresh()
{
    const std::int32_t v = dp.whole();
    const std::int32_t r = reached_tier(v, third);
    for (std::int32_t tier = 0; tier < 3; ++tier) {
        const bool reached = tier <= r;
        if (reached) {
            const tier_place_t& place = tier_places[r][tier];
            const D3DXVECTOR2 at{tier_x + place.x, tier_y + place.y};
            frames[tier]->set_position(at).set_scale(place.scale);
            for (std::int32_t i = 0; i < 3; ++i)
                gauges[tier * 3 + i]->set_position(at).set_scale(place.scale);
        }
        const double alpha = reached ? visibility : 0.0;
        frames[tier]->set_alpha(alpha);
        for (std::int32_t i = 0; i < 3; ++i)
            gauges[tier * 3 + i]->set_alpha(alpha);
    }
    for (const auto& gauge : gauges)
        gauge->set_value(v);
    number->set_number(std::uint32_t(std::max(0, percent(v, percent_base))));
    number->set_alpha(visibility);
}

void dp_drawer_t::show(bool immediate)
{
    hide_delay = -1.0;
    move_to(shown_x, row_y, immediate, false);
}

void dp_drawer_t::hide(bool immediate)
{
    move_to(hidden_x, row_y, immediate, true);
}

void dp_drawer_t::set_value(std::int32_t value, bool immediate)
{
    if (dp.set(std::clamp(value, 0, std::max(0, total)), immediate)) refresh();
}

void dp_drawer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (hide_delay > 0.0) {
        hide_delay -= gate.dt;
        if (hide_delay <= 0.0) hide(false);
    }
    if (dp.step(gate.dt)) refresh();
    step_move(gate.dt);
}

std::shared_ptr<dp_drawer_t> make_dp_drawer(core::core_t& core, double visibility)
{
    auto drawer = std::make_shared<dp_drawer_t>(core, visibility);
    drawer->attach();
    return drawer;
}

} // namespace halvex::Interface
