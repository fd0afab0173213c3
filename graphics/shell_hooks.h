#pragma once
// Puts the graphics layer into the shell: the device at start-up, the per-frame device check,
// scene, overlay and present slots, the screenshot read-back and the device's window services.

namespace halvex::graphic {
void register_with_shell();
// Draws the overlay's frame-rate line each frame: the overlay font unless a test installs its
// own.
class overlay_text_drawer_t {
public:
    virtual void draw(const char* text) = 0;

protected:
    ~overlay_text_drawer_t() = default;
};
// The caller keeps it alive; null puts the overlay font back.
void set_overlay_text_drawer(overlay_text_drawer_t* drawer);
} // namespace halvex::graphic
