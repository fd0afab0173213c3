#pragma once
// Puts the classic menus, the menu2 widget layer, the text balloons and the top-level draw list
// into the shell's frame slots and window hooks.

namespace halvex::menu {
void register_with_shell();
} // namespace halvex::menu
