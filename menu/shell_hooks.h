#pragma once
// Puts the menu2 widget layer and the text balloons into the shell's frame slots.

namespace halvex::menu {
void register_with_shell();
} // namespace halvex::menu
