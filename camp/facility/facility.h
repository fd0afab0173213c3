#pragma once
// What a camp is opened for (a shop, the refinery, the storage, the camp itself, the
// dungeon's shortcut): it makes the viewers and the first menu, lists its commands, and its
// two flags decide which process keeps running beneath the camp.
#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::camp {

struct io_t;
struct underfoot_t;
class system_t;
class status_viewer_t;
class money_viewer_t;
class balloon_viewer_t;

// One command of a facility's list: its battle text id (also the command's id), whether it is
// enabled, and its ARGB colour.
using command_row_t = std::function<void(std::int32_t id, bool enabled, std::uint32_t colour)>;

namespace command_colour {
inline constexpr std::uint32_t own = 0xFFFFFF00;      // the facility's own commands
inline constexpr std::uint32_t common = 0xFFFFFFFF;   // the commands every facility lists
inline constexpr std::uint32_t disabled = 0xFF808080; // a camp command shown disabled
} // namespace command_colour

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
    // Lists the commands in order; `several` is true with two or more player characters.
    virtual void list_commands(io_t&, bool /*several*/, const command_row_t&) {}
    // The camp's two lists gathered from the dungeon's floor, or null when both are empty.
    virtual const underfoot_t* lower_lists() { return nullptr; }
    virtual void reset_lower_lists() {}

    // Set by each facility's constructor: shop and refinery 1 and 0; the camp facility both
    // set when a script opened it, both clear when the dungeon did.
    std::uint8_t halts_battle = 0;
    std::uint8_t runs_script = 0;
};
// Every facility that opens a command menu.
using command_facilitator_t = facilitator_t;

} // namespace halvex::camp
