#pragma once
// Listeners of the system-menu layer: told when the first system menu opens and when the last
// one closes. The layer itself is built later (the title and system menus); it calls
// `toplevel_notify`, and the modules beneath it (the camp) register here.
#include <cstdint>

namespace halvex::app {

// (opening, abandoned: the closing menu's own flag, user data, value)
using toplevel_listener_t = void (*)(bool opening, bool abandoned, void* user, std::intptr_t value);

// Answers whether the listener was added; the same pair is added once.
bool toplevel_add_listener(toplevel_listener_t listener, void* user);
void toplevel_remove_listener(toplevel_listener_t listener, void* user);
// Calls every listener in the order added; a listener may remove itself meanwhile.
void toplevel_notify(bool opening, bool abandoned, std::intptr_t value);

} // namespace halvex::app
