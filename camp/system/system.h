#pragma once
// The camp's frame core: it owns the game-state interface, the facility the camp was opened
// for and the facility's viewers, keeps the scenario or the dungeon running beneath the
// camp's menus, and puts the camp back on top when a system menu opened from it closes.
#include "base/object.h"
#include "battle/camp_io/pre_system.h"
#include "core/advancer/node.h"
#include "core/core.h"
#include "core/driver/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <memory>
#include <vector>

class CProcess;

namespace halvex::process::common {
class process_t;
}

namespace halvex::camp {

struct io_t;
class facilitator_t;
class status_viewer_t;
class money_viewer_t;
class balloon_viewer_t;
class on_switch_player_t;
class captions_t;

class system_t : public core::core_t, public pre_system_t {
public:
    struct args_t {
        std::shared_ptr<facilitator_t> facility;
        std::shared_ptr<io_t> io;
    };

    // Use create(): `self` owns the system from before its construction.
    system_t(const std::shared_ptr<system_t>& self, args_t args);
    ~system_t() override;
    static std::shared_ptr<system_t> create(args_t args);

    // The camp's menus run at one speed.
    double speed_factor() const override { return 1.0; }
    // Runs a command tree the game-state interface opens in the camp; `reset` drops the
    // trees opened before.
    void open_node(const hvdl_string_t& title, const std::shared_ptr<driver::node_t>& node, bool reset) override;

    // Tells every live switch listener that the active player changed, and forgets the dead.
    void notify_switch_listeners();

    std::shared_ptr<io_t> io;
    std::shared_ptr<facilitator_t> facility;
    // Set by menus that start visual effects: the camp's end deletes every effect.
    std::uint8_t effects_used = 0;
    io_t* io_raw = nullptr;
    facilitator_t* facility_raw = nullptr;
    std::shared_ptr<status_viewer_t> status_viewer;
    std::shared_ptr<money_viewer_t> money_viewer;
    std::shared_ptr<balloon_viewer_t> balloon_viewer;
    // The caption strip, made on first use by camp_captions.
    std::weak_ptr<captions_t> captions;
    std::vector<std::weak_ptr<on_switch_player_t>> switch_listeners;

private:
    std::shared_ptr<driver::container_t> opened_nodes_;
};

// The start's own reference to the camp's process body. It is dropped once: when the camp's
// last node has gone, or when a later start finds the body still there. Dropping it twice
// would take a reference someone else holds (a frame still running the body).
class start_hold_t {
public:
    // Holds the registered body (the start's reference is the body's first).
    void take();
    // Drops the hold when it is still held; true when it was.
    bool release();
    // The held body, or null.
    CProcess* body() const { return body_; }

private:
    CProcess* body_ = nullptr;
    unsigned generation_ = 0;
};
start_hold_t& start_hold();

// The camp system made last (weak).
std::weak_ptr<system_t>& current_system();
// The system of the running camp process, or null.
system_t* running_system();
// The balloon viewer of the camp system made last, or null.
balloon_viewer_t* current_balloon_viewer();

// Updates the process beneath the camp each sub-step: "Script" brought on top for its update
// with the camp inactive meanwhile, "Battle" in place. Removes itself once that process has
// left the stack.
class process_advancer_t : public suicider::node_t, public advancer::node_t, public noncopyable {
public:
    process_advancer_t(CProcess* process, bool advances_script) : process(process), advances_script(advances_script) {}
    void advance(const advancer::input_gate_t& gate) override;

    CProcess* process;
    std::uint8_t advances_script;
};

// Held by the system while its system-menu listener is registered; dropping it unregisters.
class sysmenu_care_t {
public:
    explicit sysmenu_care_t(system_t* system);
    ~sysmenu_care_t();
    sysmenu_care_t(const sysmenu_care_t&) = delete;
    sysmenu_care_t& operator=(const sysmenu_care_t&) = delete;

    std::uint8_t registered;

private:
    system_t* system_;
};

// The system-menu listener: after the last system menu closed normally, the camp goes back on
// top (under "SystemMenu") and its topmost menu describes its focused row again.
void on_system_menu_closed(bool opening, bool abandoned, void* user, std::intptr_t value);

} // namespace halvex::camp
