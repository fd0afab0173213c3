#include "camp/node/callbacks.h"

#include "app/settings.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <cmath>

namespace halvex::camp {

float distribute_phase(double clock)
{
    // One float step above 30, so that whole seconds do not sit on a rounding edge.
    constexpr float steps_per_second = 30.000002f;
    return std::nearbyint(float(clock) * steps_per_second) * 9.0f;
}

bool distribute_frame(distribute_target_t& target, menu2::CMenu2& grid, double clock)
{
    const float phase = distribute_phase(clock);
    if (phase == target.phase) return false;
    target.phase = phase;
    grid.dirty_flags |= menu2::CMenu2::dirty_layout | menu2::CMenu2::dirty_decorations;
    return true;
}

void install_distribute_callbacks(widget::menu::menu_t& widget, std::weak_ptr<distribute_target_t> target,
                                  std::function<double()> clock)
{
    if (!clock) clock = [] { return app::app_state.time; };
    menu2::CMenu2& grid = *widget.grid();
    grid.on_advance = [target, clock](menu2::CMenu2& g, double) {
        if (const auto t = target.lock()) distribute_frame(*t, g, clock());
    };
    const std::weak_ptr<widget::menu::menu_t> weak_widget = widget.shared_from_this();
    grid.on_cursor_moved = [target, weak_widget](menu2::CMenu2& g, const menu2::cell_t& cell) {
        const auto t = target.lock();
        if (!t) return;
        g.dirty_flags |= menu2::CMenu2::dirty_layout | menu2::CMenu2::dirty_cursor;
        menu2::CMenu2Item* item = g.FindItemAt(cell);
        const auto w = weak_widget.lock();
        t->on_cursor(item, w ? w->user_data_of(item) : nullptr);
    };
    grid.pre_filter = [target](menu2::CMenu2&, menu2::Input_ID id, bool repeat, bool by_pointer, bool) {
        const auto t = target.lock();
        return menu2::Input_ID(t ? t->filter_input(std::int32_t(id), repeat, by_pointer) : 0);
    };
    // The widget's own drawing (its corner button) comes first.
    grid.post_draw = [target, previous = grid.post_draw](const menu2::CMenu2& g, bool stencil_only) {
        if (previous) previous(g, stencil_only);
        if (const auto t = target.lock()) t->draw_step(stencil_only, const_cast<menu2::CMenu2&>(g).GetCursor());
    };
}

bool kc_reception_input(inputter::state_t&, menu2::CMenu2&, menu2::Input_ID& id, bool&, bool& by_pointer)
{
    if (by_pointer) return false;
    id = menu2::Input_ID(-1);
    return true;
}

void install_valet_frame(widget::menu::menu_t& widget, std::function<void(double)> step)
{
    widget.grid()->on_advance = [step = std::move(step)](menu2::CMenu2&, double elapsed) {
        if (step) step(elapsed);
    };
}

} // namespace halvex::camp
