#pragma once
// Draws a dialog (and the page it hosts) in the game window: flat boxes in the menu layer's
// colours and the gothic menu font, each control by its kind and state, the focused one
// outlined. Pre-transformed and state-guarded, so it can draw over any frame.
#include "menu/dialog/dialog.h"

#include <functional>
#include <memory>

struct D3DFont;

namespace dialog {

class renderer_t {
public:
    renderer_t();
    ~renderer_t();
    renderer_t(const renderer_t&) = delete;
    renderer_t& operator=(const renderer_t&) = delete;

    // Draws the dialog with its top-left corner at (x, y) on the screen.
    void draw(const dialog_t& dialog, int x, int y);
    // Draws the owner-drawn controls (at their screen position); without it they are outlined.
    using owner_draw_t = std::function<void(const control_t&, int x, int y)>;
    void set_owner_draw(owner_draw_t draw) { owner_draw_ = std::move(draw); }

private:
    void draw_controls(const dialog_t& dialog, int x, int y);
    void draw_control(const control_t& c, int x, int y, bool focused);
    void text(const std::string& text, float x, float y, unsigned colour);
    std::shared_ptr<D3DFont> font_;
    owner_draw_t owner_draw_;
};

} // namespace dialog
