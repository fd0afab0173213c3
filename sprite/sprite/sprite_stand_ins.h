#pragma once
// Services that stand in for the texture and sound layers without touching a device: every
// texture and sound "loads" as a placeholder that must never be dereferenced. For reading
// sprite files where nothing is drawn or heard (fuzzing, benchmarks, inspection tools).
namespace halvex::sprite {
void install_stand_in_services();
}
