#pragma once
// What a camp is opened for (a shop, the refinery, the storage, the camp itself, the
// dungeon's shortcut): it makes the viewers and the first menu, and its two flags decide which
// process keeps running beneath the camp.
#include <cstdint>
#include <memory>

namespace halvex::camp {

class system_t;
class status_viewer_t;
class money_viewer_t;
class balloon_viewer_t;

class facilitator_t {
public:
    virtual ~facilitator_t() = default;
    // Each may answer empty: the camp then runs without that viewer.
    virtual std::shared_ptr<status_viewer_t> make_status_viewer(system_t& system);
    virtual std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system);
    virtual std::shared_ptr<balloon_viewer_t> make_balloon_viewer(system_t& system);
    // Opens the facility's first camp node (its command menu).
    virtual void open_command_menu(system_t&) {}
    // Whether the command menu shows help in the balloon (the camp facility answers false).
    virtual bool uses_balloon() { return true; }

    // Set by each facility's constructor: shop and refinery 1 and 0; the camp facility both
    // set when a script opened it, both clear when the dungeon did.
    std::uint8_t halts_battle = 0;
    std::uint8_t runs_script = 0;
};

} // namespace halvex::camp
