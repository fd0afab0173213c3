#pragma once
// Puts the effect module into the shell: the effect table, the dispatcher and the scene
// particles behind the frame core's effect port, the effect test behind the scripts' EFFTEST_
// functions, and the scene particles behind their scene functions.
namespace halvex::effect {
// Registers once; later calls do nothing.
void register_with_shell();
} // namespace halvex::effect
