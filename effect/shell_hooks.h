#pragma once
// Puts the effect module into the shell: the effect table and the dispatcher behind the frame
// core's effect port,
// and the effect test behind the scripts' EFFTEST_ functions.
namespace halvex::effect {
// Registers once; later calls do nothing.
void register_with_shell();
} // namespace halvex::effect
