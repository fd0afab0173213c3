#pragma once
// The widget callbacks that some camp menus add to those of every menu node: the distribute
// menu's blink, cursor, input and draw steps, the key-reception node's input swallow and a
// valet menu's frame step.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace any {
class CAny;
}
namespace menu2 {
class CMenu2;
class CMenu2Item;
template <class C, class R> struct GridT;
using cell_t = GridT<int, int>;
enum Input_ID : int;
} // namespace menu2
namespace halvex::inputter {
struct state_t;
}
namespace halvex::widget::menu {
class menu_t;
}

namespace halvex::camp {

// What the distribute menu (a party menu) takes from its widget; it derives from this.
class distribute_target_t {
public:
    virtual ~distribute_target_t() = default;
    // The row under the cursor and its value, from which the menu reads its datum (null when
    // the cell holds no row).
    virtual void on_cursor(menu2::CMenu2Item* item, const any::CAny* value) = 0;
    virtual std::int32_t filter_input(std::int32_t id, bool repeat, bool by_pointer) = 0;
    virtual void draw_step(bool stencil_only, const menu2::cell_t& cursor) = 0;

    // The blink phase the widget was last laid out for; NaN before the first frame.
    float phase = std::numeric_limits<float>::quiet_NaN();
};

// The blink phase at a clock value: 30 steps a second (the factor one float step above 30),
// half to even, times 9.
float distribute_phase(double clock);
// Stores a new phase and marks the widget for layout and redraw; false when it is unchanged.
bool distribute_frame(distribute_target_t& target, menu2::CMenu2& grid, double clock);
// Hands the widget's frame, cursor, input and draw events to the target (weakly held); the
// clock is the application's time unless one is given.
void install_distribute_callbacks(widget::menu::menu_t& widget, std::weak_ptr<distribute_target_t> target,
                                  std::function<double()> clock = {});

// The key-reception node's input: every key input is swallowed (the node reads the raw keys
// itself); pointer input goes on.
bool kc_reception_input(inputter::state_t& state, menu2::CMenu2& grid, menu2::Input_ID& id, bool& repeat,
                        bool& by_pointer);

// A valet menu's per-frame step, fed with the widget's elapsed time.
void install_valet_frame(widget::menu::menu_t& widget, std::function<void(double elapsed)> step);

} // namespace halvex::camp
