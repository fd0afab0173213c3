#pragma once
// Screenshots: the graphics layer hands over the back buffer's pixels, the shell writes PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace halvex::app {

struct back_buffer_t {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom, 4 bytes a pixel
};

// Provided by the graphics layer: the pixels of the last presented frame.
extern std::function<bool(back_buffer_t&)> read_back_buffer;

// Provided by the graphics layer for runs no one watches: true drops the drawing of the frames
// into the back buffer from now on, false draws them again.
extern std::function<void(bool)> drop_frame_drawing;
// Code that will read this frame's picture from the back buffer (a save's snapshot) calls this
// before the frame is drawn: a run that skips drawing then draws the rest of the frame, and the
// next one (for a call made between frames).
void keep_frame_drawn();
// True once after a keep_frame_drawn call.
bool take_kept_frame();
// How often a picture was read from the back buffer while it held a frame that was not drawn.
extern std::function<unsigned()> stale_frame_reads;

// Writes the last frame as PNG to `path` (the program's path form, or a native absolute
// path); an empty path picks the next free "screenshot\ssNNNN.png" in the user data folder.
// False, after a log line, when there is no picture or the file cannot be written.
bool save_screenshot(const std::wstring& path = {});

} // namespace halvex::app
