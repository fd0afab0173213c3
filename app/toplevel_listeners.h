#pragma once
// Listeners of the system-menu layer: told when a run of the layer begins (its first menu
// opens) and when it ends (its last menu goes). The layer lives in a later module (system); it
// calls `toplevel_notify`, and the modules beneath it (the camp) register here.
#include <cstdint>

namespace halvex::app {

// (opening, changed: the run ended with something done, such as a load, user data, value 0)
using toplevel_listener_t = void (*)(bool opening, bool changed, void* user, std::intptr_t value);

// Appends the listener; the same pair is held once (false when it already is).
bool toplevel_add_listener(toplevel_listener_t listener, void* user);
// Removes the pair; false when it was not there.
bool toplevel_remove_listener(toplevel_listener_t listener, void* user);
// Calls the listeners, oldest first when opening and newest first when closing. One
// notification calls each listener at most once: one added meanwhile waits for the next, and
// one removed meanwhile is not called.
void toplevel_notify(bool opening, bool changed, std::intptr_t value);

} // namespace halvex::app
