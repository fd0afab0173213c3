#include "camp/node/callbacks.h"

#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

namespace halvex::camp {

void install_distribute_callbacks(widget::menu::menu_t& widget, std::weak_ptr<distribute_target_t> target)
{
    // In the widget's turn, so that the grid acts only on input the camp hands it.
    widget.input_hook = [target](inputter::state_t&, menu2::CMenu2&, menu2::Input_ID& id, bool& repeat,
                                 bool& by_pointer) {
        const auto t = target.lock();
        if (!t) return false;
        const std::int32_t mapped = t->filter_input(std::int32_t(id), repeat, by_pointer);
        if (mapped != 0) id = menu2::Input_ID(mapped);
        return mapped == -1;
    };
    widget.grid()->on_cursor_moved = [target](menu2::CMenu2&, const menu2::cell_t& cell) {
        if (const auto t = target.lock()) t->on_cursor(cell);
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
