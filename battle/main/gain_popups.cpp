#include "battle/main/gain_popups.h"

#include "battle/data/dungeon_run.h"
#include "battle/floor/geometry.h"
#include "battle/main/main_node.h"
#include "battle/main/turn_driver.h"
#include "battle/system/interface.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace halvex::battle {

namespace {

// Battle texts of the log group.
constexpr int kotodama_line = 262, one_youkon_line = 263, youkon_line = 264;
constexpr double log_delay = 0.25; // seconds between a pop-up and its log line

// The batch's counter, shared by every event of the batch. A command may outlive its run (the
// tests' recording keeps them), so an event lets go of the counter once it has run rather than
// when it is destroyed.
using batch_hold_t = std::shared_ptr<std::shared_ptr<int>>;

class batch_t {
public:
    explicit batch_t(system_t& system) : system_(system), iface_(*system.interface)
    {
        current_ = iface_.secondary_container.push(iface_.wait_time(0.0));
    }

    // Queues one named event after the previous one; `wait_first` gives it a zero wait of its
    // own.
    void add(const char* name, std::function<void()> body, bool wait_first = false)
    {
        ++decision_serial;
        auto& c = iface_.secondary_container;
        if (wait_first) current_ = c.push(iface_.wait_time(0.0));
        std::function<void()> first = [hold = hold_, body = std::move(body)] {
            body();
            hold->reset();
        };
        current_ = c.push(iface_.queue_script_event(name, std::move(first), {}));
    }

    // The main node waits for the batch.
    void finish()
    {
        if (const auto node = system_.main.lock()) node->blocking_nodes.push_back(std::weak_ptr<void>(*hold_));
    }

private:
    system_t& system_;
    Interface::interface_t& iface_;
    batch_hold_t hold_ = std::make_shared<std::shared_ptr<int>>(std::make_shared<int>(0));
    Interface::node_ptr current_;
};

void log_line(system_t& system, const std::string& text)
{
    auto& iface = *system.interface;
    iface.secondary_container.push(iface.wait_time(log_delay));
    iface.secondary_container.push(iface.dynamic_log(battle_event_serial, text));
}

// Takes the first entry and every later one equal to it out of the vector.
template <class T> T take_distinct(std::vector<T>& list)
{
    const T first = list.front();
    list.erase(std::remove(list.begin(), list.end(), first), list.end());
    return first;
}

// One event per distinct pair of the list, which ends up empty; `body` runs with the pair's
// two values when the event is carried out.
template <class T, class U, class Body>
bool present_pairs(system_t& system, std::vector<std::pair<T, U>>& list, const char* name, bool wait_first, Body body)
{
    if (list.empty()) return false;
    batch_t batch(system);
    while (!list.empty()) {
        const std::pair<T, U> taken = take_distinct(list);
        batch.add(
            name, [body, taken] { body(taken.first, taken.second); }, wait_first);
    }
    batch.finish();
    return true;
}

} // namespace

bool play_capture_popups(system_t& system)
{
    return present_pairs(system, data::battle_state_record()->captures, "capture", true,
                         [&system](std::int32_t kind, std::uint32_t cell) {
                             auto& iface = *system.interface;
                             iface.secondary_container.push(iface.pop_unit(kind, stratum::cell_point(cell)));
                             set_script_variable("BtlArg0", std::uint32_t(kind));
                         });
}

bool play_youkon_popups(system_t& system)
{
    auto& gains = data::battle_state_record()->youkon_gains;
    if (gains.empty()) return false;
    batch_t batch(system);
    while (!gains.empty()) {
        const std::uint32_t cell = gains.front();
        const auto before = gains.size();
        gains.erase(std::remove(gains.begin(), gains.end(), cell), gains.end());
        const auto count = std::uint32_t(before - gains.size());
        batch.add("youkon", [&system, cell, count] {
            const std::string text =
                count == 1 ? log_line_t(bt_text_plain(one_youkon_line)).to_string().str()
                           : log_line_t(bt_text_plain(youkon_line)).add_number(int(count)).to_string().str();
            log_line(system, text);
            auto& iface = *system.interface;
            iface.secondary_container.push(iface.pop_plain_image(stratum::cell_point(cell)));
            set_script_variable("BtlArg1", count);
        });
    }
    batch.finish();
    return true;
}

bool play_kotodama_popups(system_t& system)
{
    return present_pairs(system, data::battle_state_record()->kotodama_gains, "kotodama", false,
                         [&system](std::uint32_t id, std::uint32_t cell) {
                             log_line(system,
                                      log_line_t(bt_text_plain(kotodama_line)).add_game_id(id).to_string().str());
                             auto& iface = *system.interface;
                             iface.secondary_container.push(iface.pop_image(id, stratum::cell_point(cell)));
                             set_script_variable("BtlArg0", id & 0xFFFFu);
                             set_script_variable("BtlArg1", (id >> 20) & 15u);
                         });
}

void play_gain_popups(main_node_t& node, inputter::state_t& state)
{
    system_t& system = *node.system;
    for (bool (*present)(system_t&) : {play_capture_popups, play_youkon_popups, play_kotodama_popups})
        if (present(system) && !node.accepts_input(state)) break;
}

} // namespace halvex::battle
