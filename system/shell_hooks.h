#pragma once
// Puts the system into the program: its modal message box behind MessageBoxA; the save data:
// the script side's save points, loads, memory variables and thumbnails, and the interrupt
// save's return at start-up; the system menu layer: F6 and the message window's menu button,
// the window's save and load commands with their questions and notices, back to the title
// and the quit question; the boss key's disguises behind F1.

namespace halvex::system {
void register_with_shell();
// The save data into the script side alone (a test of scenes that save and load), with the
// records forgotten and the slot table read afresh; `remove_save_seams` takes it out again.
void install_save_seams();
void remove_save_seams();
// The system menu layer into the scenario (its message buttons, its menu toggle); off puts the
// absent layer back.
void install_system_menu_layer(bool on);
} // namespace halvex::system
