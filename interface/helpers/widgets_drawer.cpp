#include "interface/helpers/widgets_drawer.h"

#include "core/core.h"
#include "interface/helpers/widget_helpers.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

bool animated_value_t::set(std::int32_t value, bool immediate)
{
    target = value;
    if (std::isnan(shown)) {
        shown = value, animating = false;
        return true;
    }
    if (immediate) {
        shown = value, animating = true;
        return true;
    }
    animating = value != shown;
    return false;
}

bool animated_value_t::step(double dt)
{
    if (!animating) return false;
    const double d = target - shown;
    const double distance = std::abs(d);
    if (distance < 1.0) {
        shown = target, animating = false;
        return true;
    }
    const std::int32_t before = std::int32_t(shown);
    // A drop of 100 starts near 474 points a second and slows towards the target.
    shown += std::copysign(std::min(distance, std::pow(distance, 0.75) * dt * 15.0), d);
    return std::int32_t(shown) != before;
}

widgets_drawer_t::widgets_drawer_t(core::core_t& core, std::int32_t key, D3DXVECTOR2 position)
    : draw::has_children_t(key), core(core)
{
    translate(position.x, position.y);
}

void widgets_drawer_t::attach()
{
    core.draws.add(shared_from_this());
}

void widgets_drawer_t::translate(float x, float y)
{
    set_bone(make_translation_bone(x, y));
}

movable_widgets_drawer_t::movable_widgets_drawer_t(core::core_t& core, D3DXVECTOR2 position)
    : widgets_drawer_t(core, draw_key, position), position(position)
{
}

void movable_widgets_drawer_t::attach()
{
    widgets_drawer_t::attach();
    auto self = std::static_pointer_cast<movable_widgets_drawer_t>(shared_from_this());
    core.advancers.add(std::static_pointer_cast<advancer::node_t>(self));
    core.suiciders.add(std::static_pointer_cast<suicider::node_t>(self));
}

void movable_widgets_drawer_t::move_to(float x, float y, bool immediate, bool remove_on_arrival)
{
    if (immediate) {
        position = {x, y};
        translate(x, y);
        if (remove_on_arrival)
            move = move_t{x, y, x, y, true};
        else
            move.reset();
        return;
    }
    if (x == position.x && y == position.y && !remove_on_arrival) return;
    if (!move) move = move_t{position.x, position.y, 0, 0, false};
    move->target_x = x, move->target_y = y, move->remove_on_arrival = remove_on_arrival;
    position = {x, y};
}

void movable_widgets_drawer_t::remove()
{
    core.draws.remove(this);
    core.advancers.remove(this);
    kill();
}

void movable_widgets_drawer_t::step_move(double dt)
{
    if (!move) return;
    const double dx = move->target_x - move->x, dy = move->target_y - move->y;
    if (std::hypot(dx, dy) <= 1.0) {
        translate(float(move->target_x), float(move->target_y));
        const bool remove_now = move->remove_on_arrival;
        move.reset();
        if (remove_now) remove();
        return;
    }
    auto slide = [dt](double d) { return std::copysign(std::min(std::abs(d), std::sqrt(std::abs(d)) * dt * 50.0), d); };
    const auto before_x = std::int32_t(move->x), before_y = std::int32_t(move->y);
    move->x += slide(dx), move->y += slide(dy);
    if (std::int32_t(move->x) != before_x || std::int32_t(move->y) != before_y)
        translate(float(move->x), float(move->y));
}

} // namespace halvex::Interface
