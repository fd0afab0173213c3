#pragma once
// Notice and question boxes until the interface's message boxes replace them: a recorded
// command shows the box, and a blocking input node answers it, the confirm key (Return) with
// yes and the menu key (Escape) with no. The battle core's suicider container owns a box
// until it is answered, and its input stack serves the box first; callers hold it weakly.
#include "battle/system/interface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::battle {

class system_t;

// A notice; either key closes it.
std::weak_ptr<void> notice_box(system_t& system, const std::string& text);
// A window the input opens (the log, the guide), recorded as `kind` with its values and held
// open until either key closes it.
std::weak_ptr<void> window_box(system_t& system, const char* kind, std::vector<double> values);
// A yes/no box; `answer` gets true for yes.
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
Interface::node_ptr join_leaves(Interface::interface_t& iface, Interface::container_t& container);

} // namespace halvex::battle
