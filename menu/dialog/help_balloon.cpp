#include "menu/dialog/help_balloon.h"

#include "menu/balloon/balloon.h"

namespace dialog {

help_balloon_t::~help_balloon_t()
{
    hide();
}

void help_balloon_t::hide()
{
    delete balloon_;
    balloon_ = nullptr;
    shown_ = nullptr;
}

void help_balloon_t::update(const dialog_t& dialog, POINT origin, bool enabled, int delay_ms)
{
    const dialog_t::hover_t hover = dialog.hovered();
    const bool due = enabled && hover.control && !hover.control->help.empty() && dialog.hover_ms() >= delay_ms &&
                     dialog.captured() == 0;
    if (!due) {
        hide();
        return;
    }
    if (shown_ == hover.control && balloon_) return;
    hide();
    const rect_t& r = hover.control->rect;
    balloon_ = NewBalloon(origin.x + hover.x + r.x + r.w / 2, origin.y + hover.y + r.y, 0, hover.control->help.c_str());
    shown_ = hover.control;
}

void help_balloon_t::draw()
{
    if (balloon_) DrawBalloon(balloon_);
}

} // namespace dialog
