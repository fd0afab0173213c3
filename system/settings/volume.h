#pragma once
// One row of the sound page: a trackbar, a number edit, a mute box and a unit label bound to
// a volume (percent) and a mute flag. What a change means is the callback's business; a row
// that plays a test sound or re-levels playing sounds overrides the three operations.
#include "menu/dialog/dialog.h"

#include <functional>

namespace halvex::system {

class volume_t {
public:
    enum class notify_t {
        attached = 0,
        changed = 1,      // value or mute changed: recompute
        mute_changed = 2, // refresh dependants
        restore_defaults = 3,
        silenced = 4,  // answer non-zero when the row is silenced
        effective = 5, // answer the effective volume, 0..10000
    };
    using callback_t = std::function<long(notify_t)>;

    struct controls_t {
        int trackbar, edit, mute_box, label;
    };
    volume_t(controls_t controls, int* volume, int* mute, callback_t callback);
    virtual ~volume_t() = default;

    // Binds the row to a page's controls (range 0..100), shows the values, then says so.
    void attach(dialog::dialog_t& page);
    // The page is gone: the row keeps its values and touches no controls.
    void detach() { page_ = nullptr; }
    // False unless the scroll came from the row's trackbar.
    bool on_scroll(int control, int code);
    // False unless the command is the edit's update or the mute box's click.
    bool on_command(int control, int code);
    void reset();
    void show_value();
    void show_mute();
    long notify(notify_t code) const { return callback_ ? callback_(code) : 0; }

    virtual void start_test() {}
    virtual void stop_test() {}
    virtual void apply() {}

    int* volume() const { return volume_; }
    int* mute() const { return mute_; }
    const controls_t& controls() const { return controls_; }

protected:
    dialog::dialog_t* page_ = nullptr;

private:
    controls_t controls_;
    int* volume_;
    int* mute_;
    callback_t callback_;
};

} // namespace halvex::system
