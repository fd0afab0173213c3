#pragma once
// What hears that the active player changed while the camp runs: the menu nodes with a widget
// and the status viewer.
namespace halvex::camp {

class on_switch_player_t {
public:
    virtual ~on_switch_player_t() = default;
    virtual void refresh_after_switch() = 0;
    // False where the switch-player button must not act.
    virtual bool can_switch_player() { return true; }
};

} // namespace halvex::camp
