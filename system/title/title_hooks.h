#pragma once
// Puts the title screen behind the title script's functions.

namespace halvex::system {
// The title's interface into the script side; off takes it out again (no title).
void install_title(bool on);
} // namespace halvex::system
