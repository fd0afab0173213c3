#pragma once
// Puts the effect module into the shell: the effect test behind the scripts' EFFTEST_
// functions.
namespace halvex::effect {
// Registers once; later calls do nothing.
void register_with_shell();
} // namespace halvex::effect
