#pragma once
// The notice and question boxes and the battle log's window that the battle opens. The facade's
// boxes show them when the interface module serves it; a battle without a presentation (the
// tests, the benches) gets stand-ins: the facade's stand-in command shows the box, and a blocking input
// node answers it, the confirm key (Return) or a left click with yes, the menu key (Escape) or a
// right click with no. The battle core's suicider container owns a stand-in until it is
// answered, and its input stack serves it first. Callers hold every box weakly.
#include "battle/system/interface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace halvex::battle {

class system_t;

// A notice; either key closes it.
std::weak_ptr<void> notice_box(system_t& system, const std::string& text);
// The key manual, held open until a key closes it.
std::weak_ptr<void> manual_box(system_t& system);
// The battle log's window, at its first line for a positive offset, else at the newest (the
// stand-in records "log_click_wait" with the offset).
std::weak_ptr<void> log_window_box(system_t& system, std::int32_t offset);
// A yes/no box, the cursor on yes; `caption` names the yes answer (empty: the default words);
// `answer` gets true for yes.
std::weak_ptr<void> query_box(system_t& system, const std::string& question, const std::string& caption,
                              std::function<void(bool)> answer);

// A question whose answer is handed on as a node: a yes first shows the battle log (recorded
// as "log_click_wait"), then both answers call `on_answer` with the secondary container's new
// node. `while_open` hears of the open box at once, and after a yes of the log's wait.
using answer_hook_t = std::function<void(const Interface::node_ptr&)>;
using open_hook_t = std::function<void(const Interface::node_ptr&, std::weak_ptr<void>)>;
std::weak_ptr<void> ask_with_hooks(system_t& system, const Interface::node_ptr& node, const std::string& question,
                                   const std::string& caption, answer_hook_t on_answer, open_hook_t while_open);

// A node that runs after everything the container holds now.
Interface::node_ptr join_leaves(Interface::interface_t& iface, Interface::lane_t& container);

} // namespace halvex::battle
