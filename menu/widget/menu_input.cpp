// The menu widget's input: what the grid menu hands over is queued and replayed in the widget's
// turn of the input chain; results go to the decide and cancel handlers with the game's input
// state; decide and cancel can be injected; the corner button reacts to the pointer.
#include "app/settings.h"
#include "base/seams.h"
#include "graphics/input/di_application.h"
#include "menu/layer/input_services.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_table.h"
#include "menu/widget/menu.h"

#include <deque>

namespace halvex::widget::menu {

namespace {

class settings_kind_t final : public input_device_kind_source_t {
public:
    int kind() override { return halvex::app::input_device_kind(); }
};
settings_kind_t settings_kind;
halvex::seams::slot_t<input_device_kind_source_t> kind_source(settings_kind);

using menu2::CMenu2;

bool held(BYTE b)
{
    return (b & 0x80) != 0;
}

// Up to four pictures by image id; an id without a record (or 0) gives the last one made.
std::deque<menu_t::button_t::entry_t>& button_images()
{
    static std::deque<menu_t::button_t::entry_t> cache;
    return cache;
}

menu_t::button_t::entry_t button_image(std::int32_t id)
{
    auto& cache = button_images();
    for (const auto& e : cache)
        if (e.id == id) return e;
    const imageinf_t* record = id != 0 ? find_imageinf(id) : nullptr;
    if (!record) return cache.empty() ? menu_t::button_t::entry_t{} : cache.back();
    menu_t::button_t::entry_t e{id, true, std::make_shared<image_box_t>(record)};
    if (cache.size() == 4) cache.pop_front();
    cache.push_back(e);
    return e;
}

} // namespace

void set_input_device_kind_source(input_device_kind_source_t* source)
{
    kind_source.install("set_input_device_kind_source", source);
}

void forget_button_images()
{
    button_images().clear();
}

menu2::Input_ID menu_t::filter_input(menu2::Input_ID id, bool repeat, bool by_pointer, bool from_drag)
{
    if (!by_pointer && kind_source->kind() != 0) {
        // A pad button still held from before must not act again on the menu.
        const DIApplication* di = menu2::input_services().input_layer();
        if (di) {
            const BYTE* pad = di->pad_state.state.rgbButtons;
            const bool drop = (id == menu2::INPUT_PAGE_UP && held(pad[4])) ||
                              (id == menu2::INPUT_PAGE_DOWN && held(pad[5])) ||
                              (id == menu2::INPUT_DECIDE && (held(pad[0]) || held(pad[3]))) ||
                              (id == menu2::INPUT_CANCEL && (held(pad[1]) || held(pad[2])));
            if (drop) return menu2::Input_ID(-1);
        }
    }
    if (from_drag) return menu2::Input_ID(0);
    queued_inputs_.push_back({id, repeat, by_pointer});
    return menu2::Input_ID(-1);
}

void menu_t::inject_decide(int, int)
{
    injected_.push_back({menu2::INPUT_DECIDE, 0});
}

void menu_t::inject_cancel(int)
{
    injected_.push_back({menu2::INPUT_CANCEL, no_index});
}

void menu_t::make_button(const D3DXVECTOR3&, const any::CAny& value)
{
    auto b = std::make_unique<button_t>();
    b->value = value;
    b->entries[0] = button_image(1021);
    b->entries[1] = button_image(1022);
    b->entries[2] = button_image(1023);
    b->entries[3] = b->entries[0];
    button_ = std::move(b);
}

int menu_t::button_state() const
{
    return button_ ? button_->state : -1;
}

rect_t menu_t::button_hit_rect() const
{
    return button_ ? button_->hit : rect_t{};
}

bool menu_t::dispatch_results(inputter::state_t& state)
{
    if (!on_decide && !on_cancel) {
        queued_results_.clear();
        return false;
    }
    while (!queued_results_.empty()) {
        const queued_result_t r = queued_results_.front();
        queued_results_.pop_front();
        const handler_t call = r.decided ? on_decide : on_cancel; // a handler may replace itself
        if (!call) continue;
        menu2::CMenu2Item* item = nullptr;
        if (r.row != -1) {
            menu_->dirty_flags |= CMenu2::mark_items_looked_at;
            item = menu_->FindItemAt({0, r.row});
        }
        call(state, item, user_data_of(item), r.by_pointer);
    }
    return true;
}

void menu_t::input(inputter::state_t& state)
{
    const auto keep = weak_from_this().lock(); // a handler may drop the owner's reference
    if (!state.accepts_input) {
        queued_inputs_.clear();
        queued_results_.clear();
        return;
    }
    if (!queued_inputs_.empty()) {
        if (button_) button_->state = 0;
        bool handled = dispatch_results(state);
        while (!queued_inputs_.empty()) {
            queued_input_t q = queued_inputs_.front();
            queued_inputs_.pop_front();
            if (input_hook) {
                menu2::Input_ID id = q.id;
                auto call = input_hook;
                if (call(state, *menu_, id, q.repeat, q.by_pointer)) handled = true;
                if (id != 0) q.id = id;
            }
            const bool moved = menu_->ProcessInput(q.id, q.repeat, q.by_pointer);
            const bool dispatched = dispatch_results(state);
            handled = handled || moved || dispatched;
        }
        if (handled) state.accepts_input = 0;
        return;
    }
    if (!injected_.empty()) {
        if (button_) button_->state = 0;
        injected_t& front = injected_.front();
        if (front.index != no_index) {
            // The next prepare moves the cursor; the command waits for it.
            current_index = front.index;
            front.index = no_index;
        } else if (current_index == no_index) {
            queued_inputs_.push_back({front.id, false, false});
            injected_.pop_front();
        }
        return;
    }
    if (button_) button_input(state);
}

void menu_t::button_input(inputter::state_t& state)
{
    button_t& b = *button_;
    if (!b.shown || !state.pointer || std::isnan(b.hit.left)) return;
    state.pointer->update();
    const float x = state.pointer->x, y = state.pointer->y;
    const bool inside = b.hit.left <= x && x < b.hit.right && b.hit.top <= y && y < b.hit.bottom;
    const DIApplication* di = menu2::input_services().input_layer();
    const bool down = di && held(di->mouse_state.buttons[0]);
    const bool was_down = di && held(di->mouse_state.buttons_prev[0]);
    if (b.state == 0 || b.state == 1) {
        if (!inside) {
            b.state = 0;
        } else if (down && !was_down) {
            if (state.capture) state.capture->node = state.serving;
            state.accepts_input = 0;
            b.state = 2;
        } else {
            b.state = 1;
        }
        return;
    }
    if (down) {
        b.state = inside ? 2 : 3;
        return;
    }
    if (state.capture) {
        const auto holder = state.capture->node.lock();
        if (holder.get() == static_cast<inputter::node_t*>(this)) state.capture->node.reset();
    }
    state.accepts_input = 0;
    b.state = inside ? 1 : 0;
    if (inside && on_cancel) {
        const handler_t call = on_cancel;
        call(state, nullptr, &b.value, true);
    }
}

} // namespace halvex::widget::menu
