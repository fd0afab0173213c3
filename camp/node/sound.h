#pragma once
// The camp's sound effects by name ("se001" accepted, "se002" cancel, "se003" refused).
#include <functional>

namespace halvex::camp {

// Tests replace it to hear what the menus play; empty plays nothing.
std::function<void(const char* name)>& sound_player();
void play_sound(const char* name);

} // namespace halvex::camp
