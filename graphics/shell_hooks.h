#pragma once
// Puts the graphics layer into the shell: the device at start-up, the per-frame device check,
// scene, overlay and present slots, the screenshot read-back and the device's window services.

namespace halvex::graphic {
void register_with_shell();
// Draws the overlay's frame-rate line each frame; null draws nothing.
extern void (*draw_overlay_text)(const char* text);
} // namespace halvex::graphic
