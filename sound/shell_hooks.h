#pragma once
// Puts the sound module into the shell's start-up and exit steps and its window services.

namespace halvex::sound {
void register_with_shell();
} // namespace halvex::sound
