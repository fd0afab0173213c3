#pragma once
// The widget callbacks that some camp menus add to those of every menu node: the distribution
// grid's cursor and input steps, the key-reception node's input swallow and a valet menu's frame
// step.
#include <cstdint>
#include <functional>
#include <memory>

namespace menu2 {
class CMenu2;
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

// What the distribution grid (a party menu) takes from its widget; it derives from this.
class distribute_target_t {
public:
    virtual ~distribute_target_t() = default;
    // The cell the cursor moved to.
    virtual void on_cursor(const menu2::cell_t& cell) = 0;
    // An input in the widget's turn of the input chain: 0 lets it go on as it is, -1 swallows
    // it (the input is taken), any other id goes on in its place.
    virtual std::int32_t filter_input(std::int32_t id, bool repeat, bool by_pointer) = 0;
};

// Hands the widget's cursor moves and its inputs to the target (weakly held): the grid's own
// filter and focus take the place of the node's.
void install_distribute_callbacks(widget::menu::menu_t& widget, std::weak_ptr<distribute_target_t> target);

// The key-reception node's input: every key input is swallowed (the node reads the raw keys
// itself); pointer input goes on.
bool kc_reception_input(inputter::state_t& state, menu2::CMenu2& grid, menu2::Input_ID& id, bool& repeat,
                        bool& by_pointer);

// A valet menu's per-frame step, fed with the widget's elapsed time.
void install_valet_frame(widget::menu::menu_t& widget, std::function<void(double elapsed)> step);

} // namespace halvex::camp
