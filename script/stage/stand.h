#pragma once
// Standing portraits: picture layers of kind 1 placed in numbered slots across the canvas.
#include <optional>

namespace halvex::script {

struct stand_slot_t {
    float x, y, scale;
    int priority;
};
// The slot's row (2..10; 1 is read as 3); none outside 1..10.
std::optional<stand_slot_t> stand_slot(int slot);

void ScriptCmdStand(const char* file, int slot, double fade, int easing);
void StandPortrait(const char* file, int slot, double fade, int easing, const char* layer);

} // namespace halvex::script
