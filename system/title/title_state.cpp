#include "system/title/title_state.h"

#include "graphics/texture/texture.h"
#include "menu/balloon/balloon.h"
#include "platform/window/window.h"
#include "script/functions/title_screen.h"
#include "script/stage/scene.h"
#include "script/variables/script_variables.h"
#include "system/title/title_cursor.h"
#include "system/title/title_items.h"
#include "system/title/title_process.h"

#include <utility>

STitleItem::~STitleItem()
{
    for (D3DTexture*& picture : pictures)
        if (D3DTexture* p = std::exchange(picture, nullptr)) p->Release();
}

namespace halvex::system {
namespace {

std::unique_ptr<STitleState> state;
CTitleProcess* process = nullptr;
bool input_lock = false;
bool drawn = false;
CBalloon* tooltip = nullptr;

// The navigation keys of the title: left, up, right, down, confirm, cancel.
constexpr int title_keys[6] = {37, 38, 39, 40, 13, 27};

// Puts the pointer where it is, so that the next mouse move finds the hover again.
void nudge_pointer()
{
    POINT p{0, 0};
    if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

template <class Accept> std::int32_t topmost(POINT p, Accept accept)
{
    if (!state) return -1;
    for (std::size_t i = state->items.size(); i-- > 0;) {
        const STitleItem& item = *state->items[i];
        if (accept(item) && inside(item.rect, p)) return std::int32_t(i);
    }
    return -1;
}

} // namespace

STitleState* title_state()
{
    return state.get();
}

CTitleProcess* title_process()
{
    return process;
}

bool& title_input_lock()
{
    return input_lock;
}

bool& title_drawn()
{
    return drawn;
}

CBalloon*& title_tooltip()
{
    return tooltip;
}

void title_drop_tooltip()
{
    delete std::exchange(tooltip, nullptr);
}

void title_init()
{
    // The process may outlive its release (the frame driver holds it): it no longer owns the
    // state, which is made anew here.
    if (CTitleProcess* old = std::exchange(process, nullptr)) old->Release();
    auto fresh = std::make_unique<STitleState>();
    fresh->cursor.keys.assign(std::begin(title_keys), std::end(title_keys));
    state = std::move(fresh);
}

void title_exec()
{
    if (process) return;
    process = new CTitleProcess();
    if (!state) return;
    set_script_variable("Result", 0);
    nudge_pointer();
}

void title_exit()
{
    if (state) state->exit_requested = 1;
}

void title_reset_indices()
{
    if (!state) return;
    state->hover = state->pressed = state->clicked = state->selected = state->last_called = -1;
}

void title_activate()
{
    nudge_pointer();
    input_lock = true;
    if (process) process->active = process->visible = 1;
}

void title_begin_add_items()
{
    if (state) state->replace_count = std::uint32_t(state->items.size());
}

void title_commit_items()
{
    if (!state) return;
    auto& items = state->items;
    if (state->replace_count > 0 && state->replace_count < items.size())
        items.erase(items.begin(), items.begin() + std::ptrdiff_t(state->replace_count));
    state->replace_count = 0;
    title_end_add_items();
    title_reset_indices();
    title_drop_tooltip();
}

void title_capture()
{
    if (state) title_draw_items(*state);
    script::CaptureLayer("title", 0);
}

std::int32_t title_hit_test(POINT p)
{
    return topmost(p, [](const STitleItem&) { return true; });
}

std::int32_t title_hit_test_left(POINT p)
{
    return topmost(p, [](const STitleItem& item) { return item.left_result != -1; });
}

std::int32_t title_hit_test_right(POINT p)
{
    return topmost(p, [](const STitleItem& item) { return item.right_result != -1; });
}

void title_update_hover(POINT p)
{
    if (!state) return;
    std::int32_t hover = -1;
    if (state->pressed == -1)
        hover = title_hit_test(p);
    else if (std::size_t(state->pressed) < state->items.size() && inside(state->items[state->pressed]->rect, p))
        hover = state->pressed;
    if (hover == state->hover) return;
    state->hover = hover;
    state->hover_time = 0;
    title_drop_tooltip();
}

bool title_hover_clickable()
{
    return state && state->hover >= 0 && std::size_t(state->hover) < state->items.size() &&
           state->items[state->hover]->left_result != -1;
}

void title_shutdown()
{
    title_drop_tooltip();
    script::title_me_menu_reset();
    if (process) process->Release();
    title_forget(process);
    state.reset();
    input_lock = drawn = false;
}

void title_forget(CTitleProcess* gone)
{
    if (!gone || process != gone) return;
    title_drop_tooltip();
    script::title_me_menu_reset();
    state.reset();
    process = nullptr;
}

} // namespace halvex::system
