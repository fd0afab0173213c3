#include "system/settings/volume.h"

#include <algorithm>
#include <utility>

namespace halvex::system {

namespace {
constexpr int volume_max = 100;
// Room for a few more digits than 100 takes, so that 250 can be typed and then clamped.
constexpr int volume_edit_limit = 5;
constexpr int volume_tick_frequency = 1000;
} // namespace

volume_t::volume_t(controls_t controls, int* volume, int* mute, callback_t callback)
    : controls_(controls), volume_(volume), mute_(mute), callback_(std::move(callback))
{
}

void volume_t::attach(dialog::dialog_t& page)
{
    page_ = &page;
    if (dialog::control_t* bar = page.item(controls_.trackbar)) bar->tick_frequency = volume_tick_frequency;
    page.set_range(controls_.trackbar, 0, volume_max);
    if (dialog::control_t* edit = page.item(controls_.edit)) edit->text_limit = volume_edit_limit;
    show_value();
    show_mute();
    notify(notify_t::attached);
}

bool volume_t::on_scroll(int control, int code)
{
    if (control != controls_.trackbar || !page_) return false;
    const int position = std::clamp(page_->pos(controls_.trackbar), 0, volume_max);
    if (position != *volume_) {
        *volume_ = position;
        notify(notify_t::changed);
        show_value();
    }
    if (code == dialog::code::tb_thumbposition)
        stop_test();
    else if (code == dialog::code::tb_thumbtrack)
        start_test();
    return true;
}

bool volume_t::on_command(int control, int code)
{
    if (!page_) return false;
    if (control == controls_.edit && code == dialog::code::en_update) {
        unsigned number = 0;
        if (page_->get_uint(controls_.edit, number)) {
            const int value = static_cast<int>(std::min<unsigned>(number, volume_max));
            // The same number (typed as 0100, say) stays as it was typed; one above the range
            // is shown clamped even when the volume is at the top already.
            if (value == *volume_ && number <= static_cast<unsigned>(volume_max)) return true;
            if (value != *volume_) {
                *volume_ = value;
                notify(notify_t::changed);
            }
        }
        // A text that is not a number, or one above the range, shows the volume again.
        show_value();
        return true;
    }
    if (control == controls_.mute_box && code == dialog::code::bn_clicked) {
        const int box = page_->checked(controls_.mute_box) ? 1 : 0;
        if (box != *mute_) {
            *mute_ = box;
            notify(notify_t::changed);
            notify(notify_t::mute_changed);
        }
        show_mute();
        return true;
    }
    return false;
}

void volume_t::reset()
{
    stop_test();
    notify(notify_t::restore_defaults);
    notify(notify_t::changed);
    notify(notify_t::mute_changed);
    show_value();
    show_mute();
}

void volume_t::show_value()
{
    if (page_) {
        if (page_->pos(controls_.trackbar) != *volume_) page_->set_pos(controls_.trackbar, *volume_);
        unsigned shown = 0;
        if (!page_->get_uint(controls_.edit, shown) || shown != static_cast<unsigned>(*volume_))
            page_->set_int(controls_.edit, *volume_);
    }
    apply();
}

void volume_t::show_mute()
{
    if (page_) {
        if (page_->checked(controls_.mute_box) != (*mute_ != 0)) page_->set_check(controls_.mute_box, *mute_ != 0);
        const bool live = notify(notify_t::silenced) == 0;
        for (const int id : {controls_.trackbar, controls_.edit, controls_.label})
            page_->enable(id, live);
    }
    apply();
}

} // namespace halvex::system
